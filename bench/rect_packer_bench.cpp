// Packing a few thousand random rectangles into one area, beside stb_rect_pack packing the same
// sizes into the same area; and packing with releases in between, which stb_rect_pack cannot do.
#include "util/rect_packer.h"

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// Width and height of one requested rectangle.
struct size {
    int32_t width;
    int32_t height;
};

std::vector<size> random_sizes(int count)
{
    // A fixed seed gives every packer the same list of sizes.
    std::mt19937 random(3);
    // Each side is drawn uniformly from 4 to 64, both ends included.
    std::uniform_int_distribution<int32_t> side(4, 64);
    std::vector<size> sizes(static_cast<std::size_t>(count));
    for (size& s : sizes)
        s = size{side(random), side(random)};
    return sizes;
}

void rect_packer_allocate(benchmark::State& state)
{
    const std::vector<size> sizes = random_sizes(static_cast<int>(state.range(0)));
    int64_t placed = 0;
    for (auto _ : state) {
        // A fresh packer in every iteration, so each one starts from an empty 4096 x 4096 area.
        morvane::rect_packer packer(4096, 4096);
        for (const size& s : sizes)
            placed += packer.allocate(s.width, s.height).x1 != 0;
        benchmark::DoNotOptimize(packer.free_area());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // placed accumulates over all iterations; kAvgIterations divides it by the iteration count,
    // which gives the number placed in one pack.
    state.counters["placed"] = benchmark::Counter(static_cast<double>(placed), benchmark::Counter::kAvgIterations);
}
BENCHMARK(rect_packer_allocate)->Arg(1000)->Arg(4000);

// The peer: a skyline packer that takes the whole list at once and may place it in another order,
// where ours answers each request as it comes.
void stb_rect_pack_all(benchmark::State& state)
{
    constexpr int side = 4096;
    const std::vector<size> sizes = random_sizes(static_cast<int>(state.range(0)));
    std::vector<stbrp_rect> rects(sizes.size());
    // One node for each of the 4096 columns of the target width.
    std::vector<stbrp_node> nodes(side);
    int64_t placed = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            // The rectangles are reset every iteration because packing writes positions and
            // was_packed back into them.
            rects[i] = stbrp_rect{};
            rects[i].id = static_cast<int>(i);
            rects[i].w = sizes[i].width;
            rects[i].h = sizes[i].height;
        }
        stbrp_context context;
        // The context is initialised afresh each iteration, so every pack starts from an empty
        // area.
        stbrp_init_target(&context, side, side, nodes.data(), side);
        stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size()));
        for (const stbrp_rect& r : rects)
            placed += r.was_packed != 0;
        benchmark::DoNotOptimize(rects.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["placed"] = benchmark::Counter(static_cast<double>(placed), benchmark::Counter::kAvgIterations);
}
BENCHMARK(stb_rect_pack_all)->Arg(1000)->Arg(4000);

void rect_packer_allocate_and_release(benchmark::State& state)
{
    const std::vector<size> sizes = random_sizes(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A 2048 x 2048 area, smaller than in the other benchmarks.
        morvane::rect_packer packer(2048, 2048);
        std::vector<morvane::packer_rect> held;
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            held.push_back(packer.allocate(sizes[i].width, sizes[i].height));
            // After every third request (i = 2, 5, 8, 11) the rectangle at i / 2 is released (1,
            // 2, 4, 5), so held[3] and others like it are never released. Resetting the entry to
            // empty keeps it from being released a second time.
            if (i % 3 == 2 && held[i / 2] != morvane::packer_rect{}) {
                packer.release(held[i / 2]);
                held[i / 2] = morvane::packer_rect{};
            }
        }
        benchmark::DoNotOptimize(packer.free_area());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(rect_packer_allocate_and_release)->Arg(3000);

}  // namespace
