// Fuzzes the Base64 decoder: any text either decodes or throws data_error, and decoded bytes
// survive a round trip through the encoder.
#include "util/base64.h"

#include "util/exception.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string bytes;
    try {
        bytes = morvane::base64_decode(text);
    } catch (const morvane::data_error&) {
        return 0;
    }
    if (bytes.size() > size)
        std::abort();
    if (morvane::base64_decode(morvane::base64_encode(bytes)) != bytes)
        std::abort();
    return 0;
}
