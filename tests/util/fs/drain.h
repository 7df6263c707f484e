// Reading what an archive's stream buffer holds, for the file-system tests.
#pragma once

#include <istream>
#include <sstream>
#include <streambuf>
#include <string>

#include "util/fs/generic_stream.h"

namespace morvane::fs_test {

// Everything the buffer gives from its position to its end. Takes ownership of the buffer, as
// generic_stream does.
inline std::string drain(std::streambuf* buffer) {
    fs::generic_stream<std::istream> in(buffer);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace morvane::fs_test
