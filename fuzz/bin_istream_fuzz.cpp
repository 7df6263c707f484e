// Fuzz target: the little-endian readers on arbitrary input, driven by the input's own bytes.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "util/bin_istream.h"
#include "util/exception.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    const morvane::bin_istream reader(in);
    // Each selector byte picks the next value to read, so strings and integers interleave.
    while (in) {
        unsigned char selector = 0;
        morvane::bin_read(in, selector);
        switch (selector % 6) {
        case 0: {
            std::string text;
            morvane::bin_read_string(in, text);
            if (text.size() > size) {
                __builtin_trap();  // a string longer than the input came from nowhere
            }
            break;
        }
        case 1: {
            std::uint16_t value;
            morvane::bin_read(in, value);
            break;
        }
        case 2: {
            std::int32_t value;
            morvane::bin_read(in, value);
            break;
        }
        case 3: {
            bool value;
            morvane::bin_read(in, value);
            break;
        }
        case 4: {
            std::uint32_t value;
            morvane::bin_read(in, value);
            break;
        }
        default:
            try {
                reader.fail("fuzz");
            } catch (const morvane::parse_error&) {
            }
        }
    }
    return 0;
}
