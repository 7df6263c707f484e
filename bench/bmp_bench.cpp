// BMP decoding of a 1024 x 1024 file from memory, 24-bit and 8-bit with a palette, beside
// stb_image reading the same bytes into four bytes a pixel, as decode_bmp gives them.
#include "util/image/bmp.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#include <stb/stb_image.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

#include "tests/support/byte_strings.h"

namespace {

using morvane::test_support::le16;
using morvane::test_support::le32;

// Width and height of both test images; with the 24-bit stride below, each row is 3072 bytes and
// the pixel data is 3072 x 1024 bytes.
constexpr int side = 1024;

// A bottom-up file with the 40-byte header: random pixels, and for 8 bits a palette of 256
// random colours.
std::string bmp_file(int bits)
{
    // A fixed seed makes the palette and pixels the same on every run, so results stay comparable
    // across runs and between the two decoders.
    std::mt19937 random(7);
    std::string palette;
    if (bits == 8) {
        // Each entry is masked to its low three bytes, so the fourth byte of every palette entry
        // is zero.
        for (int i = 0; i < 256; ++i)
            palette += le32(random() & 0xFFFFFF);
    }
    // Pixel data starts after the 14-byte file header, the 40-byte info header and the palette: 54
    // for 24 bits, 54 + 256 * 4 = 1078 for 8 bits.
    const std::uint32_t offset = 14 + 40 + static_cast<std::uint32_t>(palette.size());
    // Rows are padded to a multiple of four bytes: 24 bits gives (3072 + 3) / 4 * 4 = 3072, 8 bits
    // gives (1024 + 3) / 4 * 4 = 1024, so neither case has padding.
    const std::uint32_t stride = (side * bits / 8 + 3) / 4 * 4;
    std::string rows(std::size_t{stride} * side, '\0');
    // For 8 bits every random byte is an index below 256, so each one names a palette entry.
    for (char& c : rows)
        c = static_cast<char>(random());
    const std::uint32_t size = offset + static_cast<std::uint32_t>(rows.size());
    // The six zero fields after the bit count leave the image uncompressed and the colour counts
    // unset; the positive height is what makes the file bottom-up.
    return "BM" + le32(size) + le32(0) + le32(offset) + le32(40) + le32(side) + le32(side) +
           le16(1) + le16(bits) + le32(0) + le32(0) + le32(0) + le32(0) + le32(0) +
           le32(0) + palette + rows;
}

const std::string& file_of(int bits)
{
    // Both files are built once, on the first call, and then reused by every benchmark run.
    static const std::string rgb = bmp_file(24);
    static const std::string indexed = bmp_file(8);
    // Any bit count other than 24 selects the 8-bit file.
    return bits == 24 ? rgb : indexed;
}

void decode_bmp_1024(benchmark::State& state)
{
    // The benchmark argument, registered as "bits", picks which file is decoded.
    const std::string& file = file_of(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(morvane::decode_bmp(file));
    // Throughput is counted in file bytes, headers and palette included, so both decoders are
    // measured against the same input size.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.size()));
}
BENCHMARK(decode_bmp_1024)->ArgName("bits")->Arg(24)->Arg(8);

void stb_image_1024(benchmark::State& state)
{
    const std::string& file = file_of(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        int width = 0, height = 0, channels = 0;
        // Asking for four channels makes stb_image expand both the 24-bit and the indexed file to
        // the same output layout.
        stbi_uc* pixels =
            stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(file.data()),
                                  static_cast<int>(file.size()), &width, &height, &channels, 4);
        // Aborting here keeps a failed decode, which would return quickly, from being reported as
        // a fast result.
        if (pixels == nullptr)
            std::abort();
        benchmark::DoNotOptimize(pixels);
        // Freeing inside the loop means allocation and release of the output are timed in every
        // iteration.
        stbi_image_free(pixels);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.size()));
}
BENCHMARK(stb_image_1024)->ArgName("bits")->Arg(24)->Arg(8);

}  // namespace
