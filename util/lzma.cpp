// Whole-string .xz compression and decompression through liblzma.
#include "util/lzma.h"

#include <lzma.h>

#include <limits>
#include <new>
#include <sstream>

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

constexpr std::size_t pump_buffer_size = 1024;

// Runs the prepared coder from in to out until the end of the stream. Reads only while `in` is
// good; the first short read switches to LZMA_FINISH for good, so a truncated input ends in
// LZMA_BUF_ERROR rather than a loop. Returns early once more than max_output bytes came out.
void lzma_pump(lzma_stream& strm, std::istream& in, std::ostream& out, std::uint64_t max_output) {
    std::uint8_t in_buffer[pump_buffer_size];
    std::uint8_t out_buffer[pump_buffer_size];
    std::uint64_t produced = 0;
    lzma_action action = LZMA_RUN;
    strm.next_in = nullptr;
    strm.avail_in = 0;
    strm.next_out = out_buffer;
    strm.avail_out = pump_buffer_size;
    for (;;) {
        if (strm.avail_in == 0 && in) {
            strm.next_in = in_buffer;
            in.read(reinterpret_cast<char*>(in_buffer), pump_buffer_size);
            strm.avail_in = static_cast<std::size_t>(in.gcount());
            if (!in) {
                action = LZMA_FINISH;
            }
        }
        const lzma_ret ret = lzma_code(&strm, action);
        if (ret == LZMA_STREAM_END || strm.avail_out == 0) {
            const std::size_t count = pump_buffer_size - strm.avail_out;
            out.write(reinterpret_cast<const char*>(out_buffer), static_cast<std::streamsize>(count));
            strm.next_out = out_buffer;
            strm.avail_out = pump_buffer_size;
            produced += count;
            if (produced > max_output) {
                return;
            }
        }
        if (handle_lzma_return_code(ret)) {
            return;
        }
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

void run_coder(lzma_stream& strm, const std::string& in, std::string& out,
               std::uint64_t max_output) {
    lzma_stream_guard guard(strm);
    std::istringstream source(in);
    std::ostringstream sink;
    lzma_pump(strm, source, sink, max_output);
    out = sink.str();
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
