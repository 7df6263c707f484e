// Whole-string .xz compression and decompression through liblzma.
#include "util/lzma.h"

#include <lzma.h>

#include <algorithm>
#include <limits>
#include <new>

#include "util/exception.h"

namespace morvane {

namespace {

const char source_name[] = "util/lzma.cpp";

// Maps a liblzma result: false to go on, true at the end of the stream, an exception otherwise.
// The recorded lines are fixed, so they are attached explicitly.
bool handle_lzma_return_code(lzma_ret ret) {
    const char* const function = BOOST_CURRENT_FUNCTION;
    switch (ret) {
    case LZMA_OK:
        return false;
    case LZMA_STREAM_END:
        return true;
    case LZMA_MEM_ERROR:
        throw_at(std::bad_alloc(), function, source_name, 21);
    case LZMA_FORMAT_ERROR:
        throw_at(data_error("The input is not in the .xz format"), function, source_name, 24);
    case LZMA_OPTIONS_ERROR:
        throw_at(data_error("Unsupported compression options"), function, source_name, 27);
    case LZMA_DATA_ERROR:
        throw_at(data_error("Compressed file is corrupt"), function, source_name, 30);
    case LZMA_BUF_ERROR:
        throw_at(data_error("Compressed file is truncated or otherwise corrupt"), function,
                 source_name, 33);
    case LZMA_UNSUPPORTED_CHECK:
        throw_at(error("Specified integrity check is not supported"), function, source_name, 36);
    default:
        throw_at(error("Unknown error, possibly a bug"), function, source_name, 38);
    }
}

// Ends the coder on every way out once it is set up.
class lzma_stream_guard {
public:
    explicit lzma_stream_guard(lzma_stream& strm) : strm_(strm) {}
    ~lzma_stream_guard() { lzma_end(&strm_); }
    lzma_stream_guard(const lzma_stream_guard&) = delete;
    lzma_stream_guard& operator=(const lzma_stream_guard&) = delete;

private:
    lzma_stream& strm_;
};

// Output grows by at least this much when it has to grow.
constexpr std::size_t min_growth = 4096;

// How much shorter than its content an input of the bounded decoder may be for the content's
// whole size to be allocated at once.
constexpr std::size_t max_shrink_factor = 1024;

// Runs the prepared coder over all of `in` and replaces out with what came out. The output is
// written straight into its string, which starts with room for `room` bytes and doubles when full,
// up to `limit` bytes: coding stops once it has filled `limit` bytes. The whole input is there
// from the start, so the coder is told to finish at once, and a truncated input ends in
// LZMA_BUF_ERROR rather than a wait for more. out keeps its old contents when this throws.
void lzma_pump(lzma_stream& strm, const std::string& in, std::string& out, std::size_t room,
               std::size_t limit) {
    const lzma_stream_guard guard(strm);
    strm.next_in = reinterpret_cast<const std::uint8_t*>(in.data());
    strm.avail_in = in.size();
    std::string result(std::min(room, limit), '\0');
    std::size_t produced = 0;
    for (;;) {
        if (produced == result.size()) {
            if (produced == limit) {
                break;
            }
            const std::size_t growth = std::max(result.size(), min_growth);
            result.resize(limit - result.size() < growth ? limit : result.size() + growth);
        }
        strm.next_out = reinterpret_cast<std::uint8_t*>(&result[produced]);
        strm.avail_out = result.size() - produced;
        const lzma_ret ret = lzma_code(&strm, LZMA_FINISH);
        produced = result.size() - strm.avail_out;
        if (handle_lzma_return_code(ret)) {
            break;
        }
    }
    result.resize(produced);
    out.swap(result);
}

void decompress(const std::string& in, std::string& out, std::size_t room, std::size_t limit) {
    lzma_stream strm = LZMA_STREAM_INIT;
    const lzma_ret ret = lzma_stream_decoder(&strm, UINT64_MAX, LZMA_CONCATENATED);
    if (ret != LZMA_OK) {
        lzma_end(&strm);
        handle_lzma_return_code(ret);
    }
    lzma_pump(strm, in, out, room, limit);
}

}  // namespace

void lzma_compress(const std::string& in, std::string& out) {
    lzma_stream strm = LZMA_STREAM_INIT;
    const lzma_ret ret = lzma_easy_encoder(&strm, 3, LZMA_CHECK_CRC64);
    if (ret != LZMA_OK) {
        lzma_end(&strm);
        handle_lzma_return_code(ret);
    }
    lzma_pump(strm, in, out, 0, std::numeric_limits<std::size_t>::max());
}

std::string lzma_compress(const std::string& in) {
    std::string out;
    lzma_compress(in, out);
    return out;
}

void lzma_decompress(const std::string& in, std::string& out) {
    // Content is hardly ever shorter than its .xz form; more room comes by doubling.
    decompress(in, out, in.size(), std::numeric_limits<std::size_t>::max());
}

std::string lzma_decompress(const std::string& in) {
    std::string out;
    lzma_decompress(in, out);
    return out;
}

void lzma_decompress(const std::string& in, std::string& out, std::uint64_t max_size) {
    if (max_size >= std::numeric_limits<std::size_t>::max()) {
        lzma_decompress(in, out);
        return;
    }
    // One byte past max_size shows that the content is longer. The room for that much is made at
    // once, so a caller who knows the size gets one allocation and no copy, unless the input
    // would have to be more than max_shrink_factor times shorter than its content: a wrong size
    // in damaged data must not make a small input allocate hugely.
    const std::size_t limit = static_cast<std::size_t>(max_size) + 1;
    const std::size_t room =
        in.size() <= limit / max_shrink_factor ? in.size() * max_shrink_factor : limit;
    decompress(in, out, room, limit);
}

}  // namespace morvane
