// The file stream forms in use, instantiated once.
#include "util/fs/file_stream.h"

namespace morvane {
namespace fs {

template class file_stream<generic_stream<std::ostream>, open_mode::write>;

}  // namespace fs
}  // namespace morvane
