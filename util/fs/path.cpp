// Paths of alternatives: an ordered list of nodes where one file may be found.
#include "util/fs/path.h"

#include <algorithm>

#include <boost/filesystem/exception.hpp>
#include <boost/filesystem/operations.hpp>
#include <boost/throw_exception.hpp>

#include "util/exception.h"
#include "util/text.h"

namespace morvane {
namespace fs {

namespace {

[[noreturn]] void throw_not_found(const std::string& name) {
    BOOST_THROW_EXCEPTION(file_not_found(name));
}

// Errors by which the operating system refuses a name itself, not a file that is there: a part or
// the whole longer than names may be, a file used as a directory, bytes or characters the file
// system does not take in a name.
bool is_refused_name(const boost::system::error_code& code) {
    namespace errc = boost::system::errc;
    return code == errc::filename_too_long || code == errc::not_a_directory ||
           code == errc::illegal_byte_sequence || code == errc::invalid_argument;
}

// Runs an operation on one alternative. A name the operating system refuses holds no file, so
// it is reported as the file_not_found of a missing file, naming the alternative.
template <typename Operation>
auto on_alternative(node& alternative, Operation operation) -> decltype(operation(alternative)) {
    try {
        return operation(alternative);
    } catch (const boost::filesystem::filesystem_error& e) {
        if (!is_refused_name(e.code())) {
            throw;
        }
    }
    throw_not_found(alternative.full_name());
}

// A name that an archive refuses to resolve (one that would leave its root, say) or that the
// operating system refuses holds no file, as for reading: the answer is "not there", not an
// exception.
bool alternative_exists(node& alternative) {
    try {
        return on_alternative(alternative, [](node& n) { return n.exists(); });
    } catch (const file_not_found&) {
        return false;
    }
}

name_list alternative_list(node& alternative) {
    try {
        return on_alternative(alternative, [](node& n) { return n.list(); });
    } catch (const file_not_found&) {
        return name_list();
    }
}

}  // namespace

path::path(const std::string& text) {
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('|', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        if (end > start) {
            alternatives_.push_back(node::get(text.substr(start, end - start)));
        }
        start = end + 1;
    }
    unique();
}

path path::from_os_path(const boost::filesystem::path& os_path) {
    // Linux paths are already "/"-separated bytes, so nothing is rewritten.
    const boost::filesystem::path absolute =
        boost::filesystem::absolute(os_path, boost::filesystem::initial_path());
    path result("ROOT");
    result /= absolute.string();
    return result;
}

path path::from_os_path(const std::string& name) {
    return from_os_path(boost::filesystem::path(name));
}

std::string path::to_string() const {
    std::string text;
    for (std::size_t i = 0; i < alternatives_.size(); ++i) {
        if (i > 0) {
            text += '|';
        }
        if (alternatives_[i]) {
            text += alternatives_[i]->full_name();
        }
    }
    return text;
}

std::string path::extension() const {
    if (alternatives_.empty() || !alternatives_.front()) {
        return std::string();
    }
    const std::string& leaf = alternatives_.front()->leaf();
    const std::size_t dot = leaf.rfind('.');
    if (dot == std::string::npos || dot == 0) {
        return std::string();
    }
    return leaf.substr(dot + 1);
}

bool path::exists() const {
    for (const boost::shared_ptr<node>& alternative : alternatives_) {
        if (alternative && alternative_exists(*alternative)) {
            return true;
        }
    }
    return false;
}

void path::remove() const {
    for (const boost::shared_ptr<node>& alternative : alternatives_) {
        if (alternative) {
            alternative->remove();
        }
    }
}

std::streambuf* path::open_streambuf(std::uint8_t mode) const {
    const std::size_t count = (mode & open_mode::write) ? std::min<std::size_t>(alternatives_.size(), 1)
                                                        : alternatives_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (!alternatives_[i]) {
            continue;
        }
        try {
            return on_alternative(*alternatives_[i], [mode](node& n) { return n.open_streambuf(mode); });
        } catch (const file_not_found& e) {
            e.log_exception(2);
        }
    }
    return nullptr;
}

path path::parent() const {
    path result;
    for (const boost::shared_ptr<node>& alternative : alternatives_) {
        if (alternative && alternative->parent()) {
            result.alternatives_.push_back(alternative->parent());
        }
    }
    result.unique();
    return result;
}

path& path::operator|=(const path& other) {
    alternatives_.insert(alternatives_.end(), other.alternatives_.begin(), other.alternatives_.end());
    unique();
    return *this;
}

path& path::operator+=(const std::string& suffix) {
    for (boost::shared_ptr<node>& alternative : alternatives_) {
        if (alternative) {
            alternative = node::get(alternative->full_name() + suffix);
        }
    }
    unique();
    return *this;
}

path& path::operator/=(const std::string& name) {
    for (boost::shared_ptr<node>& alternative : alternatives_) {
        if (alternative) {
            alternative = node::get(alternative->full_name() + "/" + name);
        }
    }
    unique();
    return *this;
}

std::string path::read() const {
    for (const boost::shared_ptr<node>& alternative : alternatives_) {
        if (!alternative) {
            continue;
        }
        try {
            return on_alternative(*alternative, [](node& n) { return n.read(); });
        } catch (const file_not_found&) {
            // The next alternative may have it.
        }
    }
    throw_not_found(to_string());
}

std::string path::read_text() const {
    return decode_text(read());
}

void path::write(const std::string& data) const {
    if (alternatives_.empty() || !alternatives_.front()) {
        throw_not_found(to_string());
    }
    alternatives_.front()->write(data);
}

name_list path::list() const {
    if (alternatives_.size() == 1) {
        return alternatives_.front() ? alternative_list(*alternatives_.front()) : name_list();
    }
    name_list merged;
    for (const boost::shared_ptr<node>& alternative : alternatives_) {
        if (alternative) {
            const name_list names = alternative_list(*alternative);
            merged.insert(merged.end(), names.begin(), names.end());
        }
    }
    std::sort(merged.begin(), merged.end());
    merged.erase(std::unique(merged.begin(), merged.end()), merged.end());
    return merged;
}

void path::unique() {
    alternatives_.erase(std::unique(alternatives_.begin(), alternatives_.end()), alternatives_.end());
}

}  // namespace fs
}  // namespace morvane
