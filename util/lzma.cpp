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
    case LZMA_MEMLIMIT_ERROR:
        throw_at(data_error("Compressed file needs more than 1 GiB of memory to decode"), function,
                 source_name, 40);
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

// Far above what any preset needs (-9e about 65 MiB), so that only a stream made to exhaust
// memory, such as one whose block asks for a 4 GiB dictionary, is refused.
constexpr std::uint64_t memory_limit = std::uint64_t{1} << 30;

// Enough for the index of any real stream (some bytes per block); a larger one is not read.
constexpr std::uint64_t index_memory_limit = std::uint64_t{1} << 20;

// Output capacity grows by at least this much when it has to grow.
constexpr std::size_t min_growth = 4096;

// At most this much room is zeroed ahead of what the coder has produced, so memory is touched
// only as the stream really yields.
constexpr std::size_t max_step = 64 << 10;

// The most room reserved at once on the word of a stream's index: what reading a damaged input
// may cost anyway, four times the input and 16 MiB. A lying index reserves no more; longer content
// gets its room as it comes.
std::uint64_t most_believed_room(std::size_t input_size) {
    return 4 * std::uint64_t{input_size} + (std::uint64_t{16} << 20);
}

// Lengthens result by up to max_step zeros, never past limit; the capacity doubles (up to limit)
// when it runs out, so the content is copied only that often.
void grow(std::string& result, std::size_t limit) {
    if (result.size() == result.capacity()) {
        result.reserve(std::min(limit, std::max(2 * result.capacity(), min_growth)));
    }
    result.resize(std::min({result.capacity(), limit, result.size() + max_step}));
}

// Runs the prepared coder over all of `in` and replaces out with what came out. The output is
// written straight into its string, which starts with room reserved for `room` bytes and grows
// by grow(), up to `limit` bytes: coding stops once it has filled `limit` bytes. The whole input
// is there from the start, so the coder is told to finish at once, and a truncated input ends in
// LZMA_BUF_ERROR rather than a wait for more. out keeps its old contents when this throws.
void lzma_pump(lzma_stream& strm, const std::string& in, std::string& out, std::size_t room,
               std::size_t limit) {
    const lzma_stream_guard guard(strm);
    strm.next_in = reinterpret_cast<const std::uint8_t*>(in.data());
    strm.avail_in = in.size();
    std::string result;
    result.reserve(std::min(room, limit));
    std::size_t produced = 0;
    for (;;) {
        if (produced == result.size()) {
            if (produced == limit) {
                break;
            }
            grow(result, limit);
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

// The content size that the .xz streams in `in` record in their indexes, or 0 when they do not
// tell it (not .xz, damaged, cut short). Only the headers, indexes and footers are read.
std::uint64_t recorded_size(const std::string& in) {
    lzma_stream strm = LZMA_STREAM_INIT;
    lzma_index* index = nullptr;
    if (lzma_file_info_decoder(&strm, &index, index_memory_limit, in.size()) != LZMA_OK) {
        lzma_end(&strm);
        return 0;
    }
    const lzma_stream_guard guard(strm);
    strm.next_in = reinterpret_cast<const std::uint8_t*>(in.data());
    strm.avail_in = in.size();
    // With the whole input at hand the decoder never asks to seek, and input that ends too early
    // ends the loop at once.
    lzma_ret ret = LZMA_OK;
    while (ret == LZMA_OK) {
        ret = lzma_code(&strm, LZMA_FINISH);
    }
    if (ret != LZMA_STREAM_END) {
        return 0;
    }
    const std::uint64_t size = lzma_index_uncompressed_size(index);
    lzma_index_end(index, nullptr);
    return size;
}

// Decodes all of `in` into out, stopping once out holds `limit` bytes. Room for the content that
// the streams record (and the byte past it that shows their end) is reserved at once, so a right
// record costs one allocation and no copy; the record is believed up to most_believed_room.
// Memory is touched only as the coder writes, so neither a wrong record nor a wrong limit
// costs memory that the stream does not fill.
void decompress(const std::string& in, std::string& out, std::size_t limit) {
    const std::uint64_t recorded = recorded_size(in);
    const std::size_t room =
        recorded == 0 ? in.size()
                      : static_cast<std::size_t>(std::min(recorded + 1, most_believed_room(in.size())));
    lzma_stream strm = LZMA_STREAM_INIT;
    const lzma_ret ret = lzma_stream_decoder(&strm, memory_limit, LZMA_CONCATENATED);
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
    decompress(in, out, std::numeric_limits<std::size_t>::max());
}

std::string lzma_decompress(const std::string& in) {
    std::string out;
    lzma_decompress(in, out);
    return out;
}

void lzma_decompress(const std::string& in, std::string& out, std::uint64_t max_size) {
    // One byte past max_size shows that the content is longer.
    const std::size_t limit = max_size >= std::numeric_limits<std::size_t>::max()
                                  ? std::numeric_limits<std::size_t>::max()
                                  : static_cast<std::size_t>(max_size) + 1;
    decompress(in, out, limit);
}

}  // namespace morvane
