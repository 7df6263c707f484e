// Each writer's own names for files in the making, and who made one.
#include "util/temporary_name.h"

#include <unistd.h>

#include <atomic>
#include <limits>

namespace morvane {

namespace {

// Answers whether text is a number as std::to_string writes it, above 0, and sets value.
bool read_count(const std::string& text, unsigned long long& value) {
    if (text.empty() || text.size() > 19 || text[0] == '0') {
        return false;
    }
    for (const char digit : text) {
        if (digit < '0' || digit > '9') {
            return false;
        }
    }
    value = std::stoull(text);
    return true;
}

}  // namespace

std::string temporary_name(const std::string& path) {
    static std::atomic<unsigned long> count{0};
    return path + ".new." + std::to_string(::getpid()) + "." + std::to_string(++count);
}

pid_t temporary_name_owner(const std::string& name, const std::string& path) {
    const std::string stem = path + ".new.";
    if (name.compare(0, stem.size(), stem) != 0) {
        return 0;
    }
    const std::size_t dot = name.find('.', stem.size());
    if (dot == std::string::npos) {
        return 0;
    }
    unsigned long long id = 0;
    unsigned long long count = 0;
    if (!read_count(name.substr(stem.size(), dot - stem.size()), id) ||
        !read_count(name.substr(dot + 1), count) ||
        id > static_cast<unsigned long long>(std::numeric_limits<pid_t>::max())) {
        return 0;
    }
    return static_cast<pid_t>(id);
}

}  // namespace morvane
