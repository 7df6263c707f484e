// Benchmarks of packed-archive member reads (raw and .xz, with digests) and of the xz wrapper.
//
// The fresh-process pair reads one 8 MiB .xz member the way a program does once after start-up,
// with a heap that has never held a large block, and compares it with liblzma decoding the same
// stored bytes into a buffer of the known size. Each measured iteration forks a child that does
// the one read, times it, and reports the time (and its page faults) through a pipe; the files
// are written by a child of their own, so that the benchmark's process itself never holds a large
// block that its forked readers would inherit.
#include <benchmark/benchmark.h>

#include <lzma.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "tests/support/file_contents.h"
#include "tests/support/other_process.h"
#include "tests/support/temp_dir.h"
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

// --- One read in a fresh process ---

constexpr std::size_t fresh_member_size = 8 << 20;

// What a forked reader reports.
struct child_report {
    bool ok = false;
    double seconds = 0;
    long page_faults = 0;
};

long page_faults_so_far() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// Runs work once and answers its time and page faults.
template <class Work>
child_report measure(Work work) {
    child_report report;
    const long faults_before = page_faults_so_far();
    const auto start = std::chrono::steady_clock::now();
    work();
    report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    report.page_faults = page_faults_so_far() - faults_before;
    report.ok = true;
    return report;
}

// Runs job in a forked child and answers the report that job answered there.
template <class Job>
child_report run_in_child(Job job) {
    child_report report;
    if (!morvane::test_support::answer_in_child<child_report>(job, report))
        report.ok = false;
    return report;
}

// The packed archive with the one .xz member, and that member's stored bytes alone, as files
// written once by a child process.
class fresh_files {
public:
    fresh_files() {
        const std::string pack = dir_.file("pack");
        const std::string stored = dir_.file("member.xz");
        ok_ = run_in_child([&pack, &stored] {
                  const morvane::fs_test::pack_member m =
                      morvane::fs_test::member("member", sample_content(fresh_member_size), true);
                  morvane::test_support::write_file(pack, morvane::fs_test::make_pack({m}));
                  morvane::test_support::write_file(stored, morvane::fs_test::stored_form(m));
                  child_report report;
                  report.ok = true;
                  return report;
              }).ok;
    }
    bool ok() const { return ok_; }
    std::string pack() const { return dir_.file("pack"); }
    std::string stored() const { return dir_.file("member.xz"); }

private:
    morvane::test_support::temp_dir dir_;
    bool ok_ = false;
};

const fresh_files& files() {
    static const fresh_files made;
    return made;
}

template <class Job>
void run_fresh(benchmark::State& state, Job job) {
    if (!files().ok()) {
        state.SkipWithError("could not write the archive");
        return;
    }
    double faults = 0;
    for (auto _ : state) {
        const child_report report = run_in_child(job);
        if (!report.ok) {
            state.SkipWithError("the child's read failed");
            return;
        }
        state.SetIterationTime(report.seconds);
        faults += static_cast<double>(report.page_faults);
    }
    state.counters["page_faults"] = benchmark::Counter(faults, benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * fresh_member_size);
}

// The archive is opened before the clock starts; the read is timed.
void BM_FreshProcess_ArchiveReadXzMember(benchmark::State& state) {
    run_fresh(state, [] {
        morvane::fs::res_archive archive(files().pack());
        std::string content;
        const child_report report = measure([&] { archive.read("member", content); });
        if (content.size() != fresh_member_size) {
            throw std::runtime_error("wrong size");
        }
        return report;
    });
}
BENCHMARK(BM_FreshProcess_ArchiveReadXzMember)
    ->UseManualTime()
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);

// The stored bytes are in memory before the clock starts; allocating the output and decoding
// are timed.
void BM_FreshProcess_LiblzmaDecode(benchmark::State& state) {
    run_fresh(state, [] {
        const std::string stored = morvane::test_support::read_file(files().stored());
        std::unique_ptr<std::uint8_t[]> content;
        lzma_ret ret = LZMA_OK;
        std::size_t left = 0;
        const child_report report = measure([&] {
            content.reset(new std::uint8_t[fresh_member_size]);
            lzma_stream strm = LZMA_STREAM_INIT;
            ret = lzma_stream_decoder(&strm, UINT64_MAX, LZMA_CONCATENATED);
            strm.next_in = reinterpret_cast<const std::uint8_t*>(stored.data());
            strm.avail_in = stored.size();
            strm.next_out = content.get();
            strm.avail_out = fresh_member_size;
            while (ret == LZMA_OK) {
                ret = lzma_code(&strm, LZMA_FINISH);
            }
            left = strm.avail_out;
            lzma_end(&strm);
        });
        if (ret != LZMA_STREAM_END || left != 0) {
            throw std::runtime_error("decoding failed");
        }
        return report;
    });
}
BENCHMARK(BM_FreshProcess_LiblzmaDecode)
    ->UseManualTime()
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);

}  // namespace
