// Checks that image readers make on their input before trusting sizes read from a header.
#pragma once

#include "util/bin_istream.h"

#include <cstdint>
#include <istream>
#include <string>

namespace morvane {

// Bytes from the stream's current position to its end; 0 once the stream has failed. Leaves
// the position where it was.
std::uint64_t remaining_input(std::istream& in);

// Reports input that ends before the data its header announces: throws parse_error (through
// bin_istream::fail) with the message and the position of the end of the input.
[[noreturn]] void fail_at_end(const bin_istream& input, const std::string& message);

// Reports bytes after the data: unless the input is at its end, throws parse_error (through
// bin_istream::fail) with the message and the position of the first byte left.
void expect_end_of_input(const bin_istream& input, const std::string& message);

}  // namespace morvane
