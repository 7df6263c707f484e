// Several archives layered into one: searched in the order added, written to the first directory.
#include "util/fs/compound_archive.h"

#include <algorithm>
#include <iterator>

#include <boost/make_shared.hpp>

#include "util/exception.h"
#include "util/fs/dir_archive.h"
#include "util/fs/res_archive.h"

namespace morvane {
namespace fs {

bool compound_archive::add_res_archive(const std::string& path) {
    const boost::shared_ptr<res_archive> packed = boost::make_shared<res_archive>(path);
    // A packed archive that fails to open is not kept; it is released when this function returns.
    if (!packed->is_open()) {
        return false;
    }
    members_.push_back(packed);
    return true;
}

void compound_archive::add_dir_archive(const std::string& directory) {
    const boost::shared_ptr<archive> dir = boost::make_shared<dir_archive>(directory);
    members_.push_back(dir);
    // Only the first directory becomes the write target; later ones are searched for reads only.
    if (!write_target_) {
        write_target_ = dir;
    }
}

void compound_archive::read(const std::string& name, std::string& out) {
    for (const boost::shared_ptr<archive>& member : members_) {
        try {
            member->read(name, out);
            return;
        } catch (const file_not_found&) {
            // The next member may have it.
        }
    }
    // Reached when no member has the name, and at once when there are no members.
    throw_at(file_not_found(name), BOOST_CURRENT_FUNCTION, "util/fs/compound_archive.cpp", 20);
}

void compound_archive::write(const std::string& name, const std::string& data) {
    if (!write_target_) {
        // Without a directory member the base class logs the refusal and stores nothing.
        archive::write(name, data);
        return;
    }
    write_target_->write(name, data);
}

bool compound_archive::exists(const std::string& name) {
    for (const boost::shared_ptr<archive>& member : members_) {
        if (member->exists(name)) {
            return true;
        }
    }
    return false;
}

name_list compound_archive::list_prefix(const std::string& prefix) {
    name_list result;
    for (const boost::shared_ptr<archive>& member : members_) {
        const name_list names = member->list_prefix(prefix);
        name_list merged;
        merged.reserve(result.size() + names.size());
        // std::merge needs both ranges sorted, so each member's list_prefix must answer in
        // bytewise order; result then stays sorted after each round.
        std::merge(names.begin(), names.end(), result.begin(), result.end(),
                   std::back_inserter(merged));
        result.swap(merged);
    }
    // Names held by several members are adjacent after merging, so unique keeps one: {a, c} merged
    // with {b, c} gives {a, b, c, c}, then {a, b, c}.
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

}  // namespace fs
}  // namespace morvane
