// Fuzzes text decoding of loaded bytes: the result has no CR, is never longer than UTF-16 input
// could make it, and only an unpaired surrogate behind a UTF-16 mark throws.
#include "util/text.h"

#include <utf8cpp/utf8.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string text;
    try {
        text = morvane::decode_text(bytes);
    } catch (const utf8::invalid_utf16&) {
        const bool utf16 = size >= 2 && ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF));
        if (!utf16)
            std::abort();
        return 0;
    }
    if (text.find('\r') != std::string::npos)
        std::abort();
    // Two bytes of UTF-16 give at most three of UTF-8.
    if (text.size() > size * 3 / 2)
        std::abort();
    return 0;
}
