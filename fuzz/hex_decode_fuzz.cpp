// Fuzzes the hex decoder: any text decodes, throws data_error or throws one of utfcpp's
// exceptions; decoded bytes survive a round trip through the encoder.
#include "util/hex.h"

#include "util/exception.h"

#include <utf8cpp/utf8.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string bytes;
    try {
        bytes = morvane::hex_decode(text);
    } catch (const morvane::data_error&) {
        return 0;
    } catch (const utf8::exception&) {
        return 0;
    }
    if (bytes.size() * 2 > size)
        std::abort();
    if (morvane::hex_decode(morvane::hex_encode(bytes)) != bytes)
        std::abort();
    return 0;
}
