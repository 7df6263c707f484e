// A standard stream opened on a file system path, owning the stream buffer the path gives.
#pragma once

#include "util/fs/archive.h"
#include "util/fs/generic_stream.h"
#include "util/fs/path.h"

#include <cstdint>
#include <ostream>

namespace morvane {
namespace fs {

// S is the owning stream type (generic_stream of std::istream or std::ostream), M the open-mode
// byte. Construction opens the path with M (for a write mode its first alternative only,
// directly and not through a writer queue); when the path gives no buffer (no alternatives, or
// an open that failed and logged its warning) the stream stays bad and drops what is written.
// Destruction flushes and closes the file.
template <class S, std::uint8_t M>
class file_stream : public S {
public:
    explicit file_stream(const path& file) : S(nullptr) { this->reset(file.open_streambuf(M)); }
};

// The one form in use: writing a file.
typedef file_stream<generic_stream<std::ostream>, open_mode::write> file_ostream;

extern template class file_stream<generic_stream<std::ostream>, open_mode::write>;

}  // namespace fs
}  // namespace morvane
