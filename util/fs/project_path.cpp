// The search path of an engine program's project: its data, its dependencies' data, its archive.
#include "util/fs/project_path.h"

#include "util/exception.h"
#include "util/log.h"

namespace morvane {
namespace fs {

namespace {

// Built by appending, never by formatting the name into "|"-separated text, so a name cannot
// bring alternatives of its own.
path data_directories(const std::string& project) {
    path directories("BASE/data|BASE/intermediate/data");
    directories /= project;
    return directories;
}

std::string read_dependencies(const path& project_path) {
    path file = project_path;
    file /= "dependencies.txt";
    try {
        return file.read_text();
    } catch (const file_not_found&) {
        log_message(2, "No dependencies.txt.");
        return std::string();
    }
}

}  // namespace

path init_project_path(const std::string& project) {
    log_formatted(1, "Initializing project path: %s", project);
    path result = data_directories(project);
    const std::string dependencies = read_dependencies(result);
    std::size_t start = 0;
    while (start < dependencies.size()) {
        std::size_t end = dependencies.find('\n', start);
        if (end == std::string::npos) {
            end = dependencies.size();
        }
        const std::string line = dependencies.substr(start, end - start);
        if (!line.empty()) {
            log_formatted(1, "Adding to project path: %s", line);
            result |= data_directories(line);
        }
        start = end + 1;
    }
    path archive_file("BASE/res");
    archive_file /= project + ".duskveil";
    result |= archive_file;
    return result;
}

}  // namespace fs
}  // namespace morvane
