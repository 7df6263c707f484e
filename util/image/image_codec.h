// Image codecs chosen by file extension, with the Duskveil bitmap format as the fallback.
#pragma once

#include "util/image/bitmap.h"

#include <boost/functional/hash.hpp>
#include <boost/unordered_map.hpp>

#include <string>

namespace morvane {

// One format's writer and reader; either may be null.
struct image_codec {
    std::string (*encode)(const bitmap& image) = nullptr;
    bitmap (*decode)(const std::string& data) = nullptr;
};

// The codecs by extension (the text after the dot, case-sensitive): "bmp", "bitmap" and "w2k"
// (read only). Filled on the first call, which must not run concurrently with another; after
// that the map is only read.
boost::unordered_map<std::string, image_codec, boost::hash<std::string>>& image_codecs();

// Whether the extension is registered, whatever its codec can do.
bool has_image_codec(const std::string& extension);

// The bytes of the image in the extension's format. An extension without a writer logs the
// warning "Unrecognized image file extension: '<extension>'." and writes a Duskveil bitmap.
// The codec's exceptions pass unchanged.
std::string encode_image(const bitmap& image, const std::string& extension);

// The image that the bytes hold in the extension's format. An extension without a reader logs
// the same warning and reads the bytes as a Duskveil bitmap. The codec's exceptions
// (parse_error, std::length_error) pass unchanged.
bitmap decode_image(const std::string& data, const std::string& extension);

}  // namespace morvane
