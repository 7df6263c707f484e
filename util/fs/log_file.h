// A log sink that copies the engine's log lines at or above a level into a file.
#pragma once

#include "util/fs/file_stream.h"
#include "util/fs/path.h"
#include "util/log.h"

#include <boost/filesystem/path.hpp>

#include <string>

namespace morvane {

// While it lives, writes every line logged at min_level or above to its file (created anew or
// truncated), flushing after each, so lines from any thread arrive whole and in logging order.
// A file that cannot be opened (the open logs a warning) leaves the sink registered but writing
// nothing. The sink joins the registry only once its stream is set up and leaves it before the
// stream closes, so lines logged by other threads meanwhile are not written to it.
class log_file : public logger {
public:
    // A file name of the operating system (UTF-8), absolute or relative to the initial current
    // directory.
    log_file(const std::string& file_name, int min_level);
    log_file(const char* file_name, int min_level);
    log_file(const boost::filesystem::path& file, int min_level);
    // The first alternative of the path.
    log_file(const fs::path& file, int min_level);
    // Leaves the registry, then closes the file. Like every logger's, never throws: destroyed
    // inside a write_line it ends the process (std::terminate).
    ~log_file() override;

    void write_line(int level, const std::string& line) override;

private:
    fs::file_ostream stream;
    int min_level;
};

}  // namespace morvane
