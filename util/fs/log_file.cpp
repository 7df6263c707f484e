// Logging to files.
#include "util/fs/log_file.h"

#include <string>

namespace morvane {

// Each constructor here turns the name into ROOT followed by its absolute form, resolved against
// the initial current directory, and delegates to the fs::path one.
log_file::log_file(const std::string& file_name, int min_level)
    : log_file(fs::path::from_os_path(file_name), min_level) {}

log_file::log_file(const char* file_name, int min_level)
    : log_file(fs::path::from_os_path(std::string(file_name)), min_level) {}

log_file::log_file(const boost::filesystem::path& file, int min_level)
    : log_file(fs::path::from_os_path(file), min_level) {}

log_file::log_file(const fs::path& file, int min_level)
    : logger(deferred_registration{}), stream(file), min_level(min_level) {
    // Registration happens only here, after the stream member is built, so no line reaches a
    // half-made sink.
    attach();
}

log_file::~log_file() {
    detach();
}

void log_file::write_line(int level, const std::string& line) {
    if (level < min_level)
        return;
    stream.write(line.data(), static_cast<std::streamsize>(line.size()));
    stream.flush();
}

}  // namespace morvane
