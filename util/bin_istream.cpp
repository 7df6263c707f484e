// Little-endian readers and writers of the engine's binary formats, and the parse-error reporter.
#include "util/bin_istream.h"

#include <algorithm>

#include "util/exception.h"

namespace morvane {

namespace {

// Fills bytes from the stream; bytes past the end of the input stay zero.
template <std::size_t N>
void read_bytes(std::istream& in, unsigned char (&bytes)[N]) {
    // The bytes are zeroed first so a short read leaves the missing bytes at zero. For example,
    // one byte 0x34 left before the end yields 0x34 from read_u32.
    std::fill(bytes, bytes + N, 0);
    // At the end of input, read() sets the stream's fail and eof bits; nothing here checks them.
    in.read(reinterpret_cast<char*>(bytes), N);
}

std::uint32_t read_u32(std::istream& in) {
    unsigned char bytes[4];
    read_bytes(in, bytes);
    // The first byte is least significant: bytes 78 56 34 12 give 0x12345678.
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

std::uint16_t read_u16(std::istream& in) {
    unsigned char bytes[2];
    read_bytes(in, bytes);
    // The bytes are promoted to int before the shift, so bytes[1] << 8 keeps its bits.
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

void put_u32(std::ostream& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.put(static_cast<char>((value >> shift) & 0xFF));
    }
}

}  // namespace

void bin_istream::fail(const std::string& message) const {
    parse_error e;
    e << stream_pos_info(static_cast<int>(stream->tellg()))
      << error_description_info(message);
    // The recorded location is part of the error's diagnostic text, so it is fixed here.
    throw_at(e, BOOST_CURRENT_FUNCTION, "util/bin_istream.cpp", 107);
}

void bin_read(std::istream& in, unsigned char& value) {
    // At the end of input, get() returns EOF, which is negative; masking keeps only its low byte.
    value = static_cast<unsigned char>(in.get() & 0xFF);
}

void bin_read(std::istream& in, signed char& value) {
    value = static_cast<signed char>(in.get() & 0xFF);
}

void bin_read(std::istream& in, char& value) {
    value = static_cast<char>(in.get() & 0xFF);
}

void bin_read(std::istream& in, bool& value) {
    value = in.get() != 0;
}

void bin_read(std::istream& in, std::uint16_t& value) {
    value = read_u16(in);
}

void bin_read(std::istream& in, std::int16_t& value) {
    // Values from 0x8000 up come out negative; for example, 0xFFFF gives -1.
    value = static_cast<std::int16_t>(read_u16(in));
}

void bin_read(std::istream& in, std::uint32_t& value) {
    value = read_u32(in);
}

void bin_read(std::istream& in, std::int32_t& value) {
    value = static_cast<std::int32_t>(read_u32(in));
}

void bin_read_string(std::istream& in, std::string& out) {
    std::uint32_t remaining = read_u32(in);
    out.clear();
    // Read in bounded chunks and grow only by what arrived: the length may be damaged.
    char chunk[4096];
    while (remaining > 0) {
        // The chunk size is capped at 4096, so a huge stored length never causes a huge allocation
        // up front.
        const std::streamsize wanted = std::min<std::uint32_t>(remaining, sizeof chunk);
        in.read(chunk, wanted);
        const std::streamsize got = in.gcount();
        out.append(chunk, static_cast<std::size_t>(got));
        // A short chunk means the input ended; the bytes already appended are kept.
        if (got < wanted) {
            return;
        }
        remaining -= static_cast<std::uint32_t>(got);
    }
}

void bin_write(std::ostream& out, unsigned char value) {
    out.put(static_cast<char>(value));
}

void bin_write(std::ostream& out, signed char value) {
    out.put(static_cast<char>(value));
}

void bin_write(std::ostream& out, char value) {
    out.put(value);
}

void bin_write(std::ostream& out, std::uint16_t value) {
    // The low byte is written first: 0x1234 becomes 34 12.
    out.put(static_cast<char>(value & 0xFF));
    out.put(static_cast<char>(value >> 8));
}

void bin_write(std::ostream& out, std::int16_t value) {
    bin_write(out, static_cast<std::uint16_t>(value));
}

void bin_write(std::ostream& out, std::uint32_t value) {
    put_u32(out, value);
}

void bin_write(std::ostream& out, std::int32_t value) {
    put_u32(out, static_cast<std::uint32_t>(value));
}

void bin_write_string(std::ostream& out, const std::string& text) {
    put_u32(out, static_cast<std::uint32_t>(text.size()));
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace morvane
