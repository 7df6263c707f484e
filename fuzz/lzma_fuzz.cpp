// Fuzz target: the .xz decoder wrapper on arbitrary input, bounded and unbounded. Every failure is
// one of the mapped engine errors; the bounded result stays within its limit and a chunk, and is
// what the unbounded decoder gives, or its beginning when the limit cut it short.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "util/exception.h"
#include "util/lzma.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t limit = 1 << 16;
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::string bounded;
    try {
        morvane::lzma_decompress(input, bounded, limit);
    } catch (const morvane::error&) {
        return 0;
    }
    if (bounded.size() > limit + 1024)
        std::abort();
    std::string whole;
    try {
        morvane::lzma_decompress(input, whole);
    } catch (const morvane::error&) {
        // Only data past the limit, which the bounded decoder never reached, may be damaged.
        if (bounded.size() <= limit)
            std::abort();
        return 0;
    }
    if (whole.compare(0, bounded.size(), bounded) != 0)
        std::abort();
    if (bounded.size() <= limit && whole != bounded)
        std::abort();
    return 0;
}
