// The search path of an engine program's project: its data, its dependencies' data, its archive.
#pragma once

#include <string>

#include "util/fs/path.h"

namespace morvane {
namespace fs {

// The alternatives, in order: BASE/data/<project>, BASE/intermediate/data/<project>, the same two
// for each non-empty line of the project's "dependencies.txt" (read from the first of its data
// directories that has it), then BASE/res/<project>.duskveil. Names are appended as single
// alternatives, so a "|" in the project name or a line adds no alternative of its own. Logs
// its progress; a missing "dependencies.txt" draws one warning. Throws only what reading
// "dependencies.txt" throws other than file_not_found.
path init_project_path(const std::string& project);

}  // namespace fs
}  // namespace morvane
