// Fuzzes the Duskveil bitmap reader: any bytes either decode or throw parse_error or
// std::length_error, and whatever decodes encodes back to the very same bytes.
// Seeds: encode_bitmap of a 0 x 0 and a 3 x 2 bitmap.
#include "util/image/bitmap_file.h"

#include "util/exception.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    try {
        if (morvane::encode_bitmap(morvane::decode_bitmap(bytes)) != bytes)
            std::abort();
    } catch (const morvane::parse_error&) {
    } catch (const std::length_error&) {
    }
    return 0;
}
