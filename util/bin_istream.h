// Little-endian readers and writers of the engine's binary formats, and the parse-error reporter.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

namespace morvane {

// A handle on an input stream that it does not own; copies share the stream.
class bin_istream {
public:
    explicit bin_istream(std::istream& in) : stream(&in) {}

    // Throws parse_error carrying the stream's tellg() (as int; -1 once the stream has failed) and
    // the message, and no file name. Never returns.
    [[noreturn]] void fail(const std::string& message) const;

    std::istream* stream;
};

// Readers. None looks at the stream's state or reports anything: at the end of the input the
// stream is left failed, a one-byte reader yields 0xFF, the bool reader true, and the wider
// readers take the missing bytes as zero. Callers that must tell a short input from a good one
// check the stream.
void bin_read(std::istream& in, unsigned char& value);
void bin_read(std::istream& in, signed char& value);
void bin_read(std::istream& in, char& value);
void bin_read(std::istream& in, bool& value);
void bin_read(std::istream& in, std::uint16_t& value);
void bin_read(std::istream& in, std::int16_t& value);
void bin_read(std::istream& in, std::uint32_t& value);
void bin_read(std::istream& in, std::int32_t& value);

// Reads a 32-bit length and then that many bytes into out (emptied first). Stops at the end of
// the input, keeping the bytes that arrived, so a damaged length never allocates more than the
// input holds; the stream is then left failed.
void bin_read_string(std::istream& in, std::string& out);

// A handle on an output stream that it does not own, for the writers below.
struct bin_ostream {
    explicit bin_ostream(std::ostream& out) : stream(&out) {}

    std::ostream* stream;
};

// Writers: the same forms, least significant byte first. They report nothing; a failed stream
// simply takes no more bytes.
void bin_write(std::ostream& out, unsigned char value);
void bin_write(std::ostream& out, signed char value);
void bin_write(std::ostream& out, char value);
void bin_write(std::ostream& out, std::uint16_t value);
void bin_write(std::ostream& out, std::int16_t value);
void bin_write(std::ostream& out, std::uint32_t value);
void bin_write(std::ostream& out, std::int32_t value);
// No wire form for bool is written; this keeps a bool from silently becoming four bytes.
void bin_write(std::ostream& out, bool value) = delete;

// Writes the 32-bit length and then the bytes. Texts of 4 GiB or more do not fit the length field.
void bin_write_string(std::ostream& out, const std::string& text);

}  // namespace morvane
