// A standard output stream opened on a file system path, owning the stream buffer the path gives.
#pragma once

#include <ostream>

#include "util/fs/generic_stream.h"
#include "util/fs/path.h"

namespace morvane {
namespace fs {

// Construction opens the path for writing (its first alternative only, directly and not through a
// writer queue); when the path gives no buffer (no alternatives, or an open that failed and
// logged its warning) the stream stays bad and drops what is written. Destruction flushes and
// closes the file.
class file_ostream : public generic_stream<std::ostream> {
public:
    explicit file_ostream(const path& file);
};

}  // namespace fs
}  // namespace morvane
