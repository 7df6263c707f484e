// Fuzzes the w2k reader: any bytes either decode, exactly filling the input with header and
// pixels, or throw parse_error or std::length_error.
// Seeds: small w2k files made by hand (a 2 x 2 image of every kind of pixel, an empty one).
#include "util/image/w2k.h"

#include "util/exception.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    try {
        const morvane::bitmap image =
            morvane::decode_w2k(std::string(reinterpret_cast<const char*>(data), size));
        if (16 + 2 * image.pixels.size() != size)
            std::abort();
    } catch (const morvane::parse_error&) {
    } catch (const std::length_error&) {
    }
    return 0;
}
