// Whole-string .xz compression and decompression through liblzma.
#include "util/lzma.h"

#include <lzma.h>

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

constexpr std::size_t output_chunk_size = 1024;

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

// Runs the prepared coder over the whole input and then replaces out with what came out. All of
// the input is there from the start, so the coder is told to finish at once: a truncated input
// ends in LZMA_BUF_ERROR rather than a wait for more. Output is taken in chunks, and decoding stops
// after the first whole chunk that brings it past max_output.
void run_coder(lzma_stream& strm, const std::string& in, std::string& out,
               std::uint64_t max_output) {
    const lzma_stream_guard guard(strm);
    strm.next_in = reinterpret_cast<const std::uint8_t*>(in.data());
    strm.avail_in = in.size();
    std::uint8_t chunk[output_chunk_size];
    std::string result;
    for (;;) {
        strm.next_out = chunk;
        strm.avail_out = output_chunk_size;
        const lzma_ret ret = lzma_code(&strm, LZMA_FINISH);
        result.append(reinterpret_cast<const char*>(chunk), output_chunk_size - strm.avail_out);
        if (strm.avail_out == 0 && result.size() > max_output)
            break;
        if (handle_lzma_return_code(ret))
            break;
    }
    out.swap(result);
}

void decompress(const std::string& in, std::string& out, std::uint64_t max_output) {
    lzma_stream strm = LZMA_STREAM_INIT;
    const lzma_ret ret = lzma_stream_decoder(&strm, UINT64_MAX, LZMA_CONCATENATED);
    if (ret != LZMA_OK) {
        lzma_end(&strm);
        handle_lzma_return_code(ret);
    }
    run_coder(strm, in, out, max_output);
}

}  // namespace

void lzma_compress(const std::string& in, std::string& out) {
    lzma_stream strm = LZMA_STREAM_INIT;
    const lzma_ret ret = lzma_easy_encoder(&strm, 3, LZMA_CHECK_CRC64);
    if (ret != LZMA_OK) {
        lzma_end(&strm);
        handle_lzma_return_code(ret);
    }
    run_coder(strm, in, out, std::numeric_limits<std::uint64_t>::max());
}

std::string lzma_compress(const std::string& in) {
    std::string out;
    lzma_compress(in, out);
    return out;
}

void lzma_decompress(const std::string& in, std::string& out) {
    decompress(in, out, std::numeric_limits<std::uint64_t>::max());
}

std::string lzma_decompress(const std::string& in) {
    std::string out;
    lzma_decompress(in, out);
    return out;
}

void lzma_decompress(const std::string& in, std::string& out, std::uint64_t max_size) {
    decompress(in, out, max_size);
}

}  // namespace morvane
