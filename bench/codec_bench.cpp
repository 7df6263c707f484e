// Throughput of the Base64 and hex codecs on 1 MiB, beside memcpy of the same buffer (how far
// each codec is from the memory bandwidth limit) and beside OpenSSL's Base64 block functions.
#include "util/base64.h"
#include "util/hex.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace {

// Builds 1 << 20 = 1048576 pseudo-random bytes once from seed 42 and returns the same buffer on
// every later call.
const std::string& one_mebibyte()
{
    static const std::string bytes = [] {
        std::mt19937 random(42);
        std::string b(1 << 20, '\0');
        for (char& c : b)
            c = static_cast<char>(random());
        return b;
    }();
    return bytes;
}

void memcpy_1mib(benchmark::State& state)
{
    const std::string& source = one_mebibyte();
    // The target is allocated before timing starts, so only the copy itself is measured.
    std::string target(source.size(), '\0');
    for (auto _ : state) {
        std::memcpy(&target[0], source.data(), source.size());
        // Without these two calls the compiler could drop a copy whose result is never read.
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    // Every codec benchmark reports the raw 1 MiB input, so their rates line up with this copy
    // rate.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.size()));
}
BENCHMARK(memcpy_1mib);

void base64_encode_1mib(benchmark::State& state)
{
    const std::string& source = one_mebibyte();
    for (auto _ : state)
        benchmark::DoNotOptimize(morvane::base64_encode(source));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.size()));
}
BENCHMARK(base64_encode_1mib);

void base64_decode_1mib(benchmark::State& state)
{
    const std::string& source = one_mebibyte();
    // The input text is encoded once, outside the timed loop.
    const std::string text = morvane::base64_encode(source);
    for (auto _ : state)
        benchmark::DoNotOptimize(morvane::base64_decode(text));
    // Decoding is also credited with binary bytes rather than text bytes, so its rate can be set
    // against the encode rate.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.size()));
}
BENCHMARK(base64_decode_1mib);

// OpenSSL's encoder writes one line without breaks into a buffer the caller sizes; the buffer is
// made once, so only the coding is timed.
void openssl_encode_1mib(benchmark::State& state)
{
    const std::string& source = one_mebibyte();
    // Four characters for every started group of three bytes, plus one byte for the NUL that
    // EVP_EncodeBlock writes: (1048576 + 2) / 3 * 4 + 1 = 1398105.
    std::string text((source.size() + 2) / 3 * 4 + 1, '\0');
    for (auto _ : state) {
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(&text[0]),
                        reinterpret_cast<const unsigned char*>(source.data()),
                        static_cast<int>(source.size()));
        benchmark::DoNotOptimize(text.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.size()));
}
BENCHMARK(openssl_encode_1mib);

void openssl_decode_1mib(benchmark::State& state)
{
    const std::string& source = one_mebibyte();
    std::string text((source.size() + 2) / 3 * 4 + 1, '\0');
    // The returned length leaves out the NUL, so only the 1398104 Base64 characters are passed to
    // the decoder.
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(&text[0]),
                                       reinterpret_cast<const unsigned char*>(source.data()),
                                       static_cast<int>(source.size()));
    // EVP_DecodeBlock writes three bytes for every four characters, padding included: 1398105 / 4
    // * 3 = 1048578, two more than the source because 1048576 leaves one byte over a multiple of
    // three.
    std::string bytes(text.size() / 4 * 3, '\0');
    for (auto _ : state) {
        // A negative result means the input was rejected; aborting keeps a failed run from being
        // reported as a fast one.
        if (EVP_DecodeBlock(reinterpret_cast<unsigned char*>(&bytes[0]),
                            reinterpret_cast<const unsigned char*>(text.data()), length) < 0)
            std::abort();
        benchmark::DoNotOptimize(bytes.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.size()));
}
BENCHMARK(openssl_decode_1mib);

void hex_encode_1mib(benchmark::State& state)
{
    const std::string& source = one_mebibyte();
    // The hex output is built inside the loop, so its allocation is timed along with the encoding.
    for (auto _ : state)
        benchmark::DoNotOptimize(morvane::hex_encode(source));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.size()));
}
BENCHMARK(hex_encode_1mib);

}  // namespace
