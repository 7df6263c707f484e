// Logging to files.
#include "util/fs/log_file.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace morvane {

log_file::log_file(const std::string& file_name, int min_level)
    : log_file(fs::path::from_os_path(file_name), min_level) {}

log_file::log_file(const char* file_name, int min_level)
    : log_file(fs::path::from_os_path(std::string(file_name)), min_level) {}

log_file::log_file(const boost::filesystem::path& file, int min_level)
    : log_file(fs::path::from_os_path(file), min_level) {}

log_file::log_file(const fs::path& file, int min_level) : stream(file), min_level(min_level) {
    // The logger base registered this sink before the stream was opened (whose failure logs a
    // warning, on this thread too); lines reach it only from here on.
    std::lock_guard<log_mutex_type> lock(log_mutex());
    ready = true;
}

log_file::~log_file() {
    // Leave the registry before the stream closes, so no thread can reach a closing stream; the
    // logger base then finds nothing left to remove.
    std::lock_guard<log_mutex_type> lock(log_mutex());
    ready = false;
    std::vector<logger*>& registry = logger_registry();
    registry.erase(std::remove(registry.begin(), registry.end(), static_cast<logger*>(this)),
                   registry.end());
}

void log_file::write_line(int level, const std::string& line) {
    if (!ready || level < min_level)
        return;
    stream.write(line.data(), static_cast<std::streamsize>(line.size()));
    stream.flush();
}

}  // namespace morvane
