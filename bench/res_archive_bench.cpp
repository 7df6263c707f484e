// Benchmarks of packed-archive member reads (raw and .xz, with digests) and of the xz wrapper.
#include <benchmark/benchmark.h>

#include <sstream>

#include "tests/util/fs/pack_writer.h"
#include "util/fs/res_archive.h"
#include "util/lzma.h"

namespace {

std::string sample_content(std::size_t size) {
    std::string s;
    while (s.size() < size) {
        s += "row " + std::to_string(s.size()) + ": some text that compresses reasonably\n";
    }
    s.resize(size);
    return s;
}

void read_member(benchmark::State& state, bool compress) {
    morvane::fs_test::pack_member m;
    m.name = "member";
    m.content = sample_content(static_cast<std::size_t>(state.range(0)));
    m.compress = compress;
    morvane::fs::res_archive archive(
        new std::stringbuf(morvane::fs_test::make_pack({m}), std::ios_base::in));
    for (auto _ : state) {
        benchmark::DoNotOptimize(archive.read("member"));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_ReadRawMember(benchmark::State& state) {
    read_member(state, false);
}
BENCHMARK(BM_ReadRawMember)->Arg(4 << 10)->Arg(1 << 20);

void BM_ReadCompressedMember(benchmark::State& state) {
    read_member(state, true);
}
BENCHMARK(BM_ReadCompressedMember)->Arg(4 << 10)->Arg(1 << 20);

void BM_LzmaCompress(benchmark::State& state) {
    const std::string input = sample_content(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(morvane::lzma_compress(input));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_LzmaCompress)->Arg(1 << 20);

}  // namespace
