// Fuzz target: the .xz decoder wrapper on arbitrary input, unbounded and bounded.
#include <cstddef>
#include <cstdint>
#include <string>

#include "util/exception.h"
#include "util/lzma.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::string out;
    try {
        morvane::lzma_decompress(input, out, 1 << 16);
        morvane::lzma_decompress(input, out);
    } catch (const morvane::error&) {
        // Every failure is one of the mapped engine errors.
    }
    return 0;
}
