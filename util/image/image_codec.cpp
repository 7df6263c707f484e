// The image codec registry.
#include "util/image/image_codec.h"

#include "util/image/bitmap_file.h"
#include "util/image/bmp.h"
#include "util/image/w2k.h"
#include "util/log.h"

#include <string>

namespace morvane {
namespace {

// Looks the extension up exactly as given. An unknown one gets a static codec with both pointers
// null, so callers need only test the pointer they want, and the returned reference stays valid
// after the call.
const image_codec& codec_for(const std::string& extension) {
    static const image_codec missing;
    const auto& codecs = image_codecs();
    const auto found = codecs.find(extension);
    return found == codecs.end() ? missing : found->second;
}

void warn_unrecognized(const std::string& extension) {
    log_formatted(2, "Unrecognized image file extension: '%s'.", extension);
}

}  // namespace

boost::unordered_map<std::string, image_codec, boost::hash<std::string>>& image_codecs() {
    static boost::unordered_map<std::string, image_codec, boost::hash<std::string>> codecs;
    // The map is filled only while it is empty. operator[] creates each entry with null pointers,
    // so "w2k" keeps a null encode: it is registered even though it cannot be written.
    if (codecs.empty()) {
        codecs["bmp"].decode = decode_bmp;
        codecs["bmp"].encode = encode_bmp;
        codecs["bitmap"].decode = decode_bitmap;
        codecs["bitmap"].encode = encode_bitmap;
        codecs["w2k"].decode = decode_w2k;
    }
    return codecs;
}

bool has_image_codec(const std::string& extension) {
    return image_codecs().count(extension) != 0;
}

std::string encode_image(const bitmap& image, const std::string& extension) {
    const image_codec& codec = codec_for(extension);
    // A registered extension without a writer, such as "w2k", also falls through to the bitmap
    // format below.
    if (codec.encode)
        return codec.encode(image);
    warn_unrecognized(extension);
    return encode_bitmap(image);
}

bitmap decode_image(const std::string& data, const std::string& extension) {
    const image_codec& codec = codec_for(extension);
    if (codec.decode)
        return codec.decode(data);
    warn_unrecognized(extension);
    return decode_bitmap(data);
}

}  // namespace morvane
