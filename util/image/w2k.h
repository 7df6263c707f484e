// Reader of w2k images: 16-bit 5-5-5 pixels where any value with bit 15 set is transparent.
#pragma once

#include "util/bin_istream.h"
#include "util/image/bitmap.h"

#include <string>

namespace morvane {

// Reads one w2k image from the input's current position into a bitmap with its origin at
// (0, 0). Throws parse_error (through bin_istream::fail) for a wrong magic ("Not an w2k image
// file."), non-zero reserved fields ("Invalid w2k header.") and input that ends before the
// header does or before the pixels it announces ("Unexpected end of w2k file."); a size whose
// pixel count exceeds the bitmap limit throws std::length_error before anything is allocated.
bitmap read_w2k(bin_istream& input);

// The w2k image that data holds, all of it: as read_w2k, and bytes after the last pixel throw
// parse_error "Extra data past end of w2k file." at the first of them.
bitmap decode_w2k(const std::string& data);

}  // namespace morvane
