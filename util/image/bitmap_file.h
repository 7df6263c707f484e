// The Duskveil bitmap file: a lossless dump of a bitmap's 32-bit pixels, written and read.
#pragma once

#include "util/image/bitmap.h"

#include <string>

namespace morvane {

// Largest width or height the format accepts.
constexpr std::int32_t max_bitmap_file_side = 131071;

// The file bytes of the image, pixels in storage order; the origin is not stored. Throws
// `error` ("Cannot encode bitmap: size out of range.") for an image that decode_bitmap would
// refuse: a side below 0 or above max_bitmap_file_side, or a pixel vector whose length is not
// width x height.
std::string encode_bitmap(const bitmap& image);

// The bitmap that data holds, all of it, with its origin at (0, 0). Throws parse_error
// (through bin_istream::fail) for a wrong magic ("Not a duskveil bitmap."), a version other
// than 0 ("Unsupported bitmap version."), a side above max_bitmap_file_side ("Unreasonably
// large bitmap."), input that ends before the header or before the pixels it announces
// ("Unexpected end of bitmap.") and bytes after the last pixel ("Extra data past end of
// bitmap."); a pixel count above the bitmap limit throws std::length_error before anything is
// allocated.
bitmap decode_bitmap(const std::string& data);

}  // namespace morvane
