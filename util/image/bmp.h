// Reader of Windows BMP files (uncompressed and bit-field, 8 to 32 bits per pixel); BMP is not
// written.
#pragma once

#include "util/image/bitmap.h"

#include <string>

namespace morvane {

// The opaque bitmap that data holds, origin (0, 0), from a file with the 12-byte header or the
// 40-byte header and the longer ones that begin like it, stored bottom-up or top-down, with 8
// (palette), 15, 16, 24 or 32 bits per pixel. Other depths give an opaque black image of the
// file's size. Throws parse_error (through bin_istream::fail) for a missing "BM" ("Missing bmp
// file marker."), a compression other than none or bit fields ("Compressed BMP files not
// supported.") and input that ends within the headers or before the pixel rows it announces
// ("Unexpected end of bmp file."); a pixel count above the bitmap limit, or a negative one,
// throws std::length_error before anything is allocated.
bitmap decode_bmp(const std::string& data);

// Always empty: BMP files are not written.
std::string encode_bmp(const bitmap& image);

}  // namespace morvane
