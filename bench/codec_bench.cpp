// Throughput of the Base64 and hex codecs on 1 MiB, beside memcpy of the same buffer: the ratio
// shows how far each codec is from the memory bandwidth limit.
#include "util/base64.h"
#include "util/hex.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>

namespace {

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
    std::string target(source.size(), '\0');
    for (auto _ : state) {
        std::memcpy(&target[0], source.data(), source.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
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
    const std::string text = morvane::base64_encode(source);
    for (auto _ : state)
        benchmark::DoNotOptimize(morvane::base64_decode(text));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.size()));
}
BENCHMARK(base64_decode_1mib);

void hex_encode_1mib(benchmark::State& state)
{
    const std::string& source = one_mebibyte();
    for (auto _ : state)
        benchmark::DoNotOptimize(morvane::hex_encode(source));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.size()));
}
BENCHMARK(hex_encode_1mib);

}  // namespace
