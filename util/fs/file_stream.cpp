// A standard output stream opened on a file system path.
#include "util/fs/file_stream.h"

namespace morvane {
namespace fs {

file_ostream::file_ostream(const path& file)
    : generic_stream<std::ostream>(file.open_streambuf(open_mode::write)) {}

}  // namespace fs
}  // namespace morvane
