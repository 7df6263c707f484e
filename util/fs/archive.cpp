// The abstract storage of the virtual file system: default refusals, listing and whole-file buffers.
#include "util/fs/archive.h"

#include <sstream>

#include "util/log.h"
#include "util/text.h"

namespace morvane {
namespace fs {

void archive::write(const std::string& name, const std::string& /*data*/) {
    log_formatted(3, "Cannot write file '%s': archive not configured for writing.", name);
}

void archive::remove(const std::string& name) {
    log_formatted(3, "Cannot remove file '%s': archive not configured for writing.", name);
}

void archive::rename(const std::string& from, const std::string& to) {
    log_error("Cannot rename file '%s' to '%s': archive not configured for writing.", from,
              to.c_str());
}

name_list archive::list(const std::string& dir) {
    // The node layer asks for an archive's root with the empty name; "/" would find nothing.
    if (dir.empty()) {
        return list_prefix(std::string());
    }
    name_list names = list_prefix(dir + "/");
    for (std::string& name : names) {
        name.erase(0, dir.size() + 1);
    }
    return names;
}

void archive::flush() {}

std::streambuf* archive::open_streambuf(const std::string& name, std::uint8_t mode) {
    if (mode & open_mode::write) {
        log_formatted(3, "Cannot open file '%s' for writing: archive not configured for writing.",
                      name);
    }
    const std::string content = (mode & open_mode::text) ? read_text(name) : read(name);
    return new std::stringbuf(content, std::ios_base::in | std::ios_base::out);
}

std::string archive::read(const std::string& name) {
    std::string out;
    read(name, out);
    return out;
}

std::string archive::read_text(const std::string& name) {
    return decode_text(read(name));
}

void archive::read_text(const std::string& name, std::string& out) {
    read(name, out);
    out = decode_text(out);
}

}  // namespace fs
}  // namespace morvane
