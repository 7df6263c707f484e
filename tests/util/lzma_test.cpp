// Tests of the .xz wrapper, against the xz command-line tool in both directions.
#include "util/lzma.h"

#include <gtest/gtest.h>

#include <lzma.h>

#include <boost/exception/get_error_info.hpp>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>

#include "tests/support/external_tools.h"
#include "tests/support/byte_strings.h"
#include "tests/support/file_contents.h"
#include "tests/support/peak_memory.h"
#include "tests/support/temp_dir.h"
#include "tests/support/thrown_at.h"
#include "util/exception.h"

namespace morvane {
namespace {

using namespace test_support;

std::string random_bytes(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (char& c : s) {
        c = static_cast<char>(gen() & 0x0F);  // compressible but not trivial
    }
    return s;
}

// Runs the installed `xz <arguments>` as a filter over input and returns its output.
std::string run_xz(const std::string& arguments, const std::string& input) {
    const temp_dir dir;
    write_file(dir.file("in"), input);
    const std::string command = installed_tool("xz") + " " + arguments + " < " +
                                shell_quote(dir.file("in")) + " > " + shell_quote(dir.file("out"));
    EXPECT_TRUE(run_command(command)) << command;
    return read_file(dir.file("out"));
}

template <class E>
void expect_failure(const std::string& input, const std::string& description, int line) {
    std::string out = "kept";
    try {
        lzma_decompress(input, out);
        FAIL() << "no exception for " << description;
    } catch (const E& e) {
        ASSERT_NE(boost::get_error_info<error_description_info>(e), nullptr);
        EXPECT_EQ(*boost::get_error_info<error_description_info>(e), description);
        EXPECT_TRUE(thrown_at(e, "util/lzma.cpp", line));
    }
    EXPECT_EQ(out, "kept");
}

TEST(Lzma, RoundTripsAndTheXzToolAgrees) {
    const std::string inputs[] = {"", "a", std::string(1024, 'x'), random_bytes(100000, 1)};
    for (const std::string& input : inputs) {
        const std::string packed = lzma_compress(input);
        // One stream whose flags name CRC64 (check id 4).
        ASSERT_GE(packed.size(), 12u);
        EXPECT_EQ(packed.substr(0, 6), std::string("\xFD" "7zXZ\0", 6));
        EXPECT_EQ(packed[7], 0x04);
        // Preset 3: a block (none for no data) with one LZMA2 filter (id 0x21) and a 4 MiB
        // dictionary (property byte 0x14).
        if (!input.empty()) {
            EXPECT_EQ(packed.substr(14, 3), std::string("\x21\x01\x14", 3));
        }
        EXPECT_EQ(lzma_decompress(packed), input);
        EXPECT_EQ(run_xz("-dc", packed), input);
    }
}

TEST(Lzma, DecodesWhatTheXzToolWrites) {
    const std::string input = random_bytes(70000, 2);
    for (const char* arguments : {"-c -0", "-c -9e", "-c --check=sha256", "-c --check=none"}) {
        std::string out = "old";
        lzma_decompress(run_xz(arguments, input), out);
        EXPECT_EQ(out, input) << arguments;
    }
}

TEST(Lzma, ConcatenatedStreamsDecodeAsOne) {
    EXPECT_EQ(lzma_decompress(lzma_compress("first,") + run_xz("-c", "second")), "first,second");
}

TEST(Lzma, BadInputThrowsTheMappedErrors) {
    const std::string packed = lzma_compress(random_bytes(5000, 3));
    expect_failure<data_error>("plain text, not xz", "The input is not in the .xz format", 24);
    expect_failure<data_error>(packed.substr(0, packed.size() / 2),
                               "Compressed file is truncated or otherwise corrupt", 33);
    std::string damaged = packed;
    damaged[damaged.size() / 2] ^= 0x55;
    std::string out;
    EXPECT_THROW(lzma_decompress(damaged, out), data_error);
    expect_failure<data_error>("", "Compressed file is truncated or otherwise corrupt", 33);
}

std::string crc32_of(const std::string& bytes) {
    return le32(lzma_crc32(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), 0));
}

// A valid 52-byte .xz stream (CRC32 check) of one empty block whose one LZMA2 filter has the
// given dictionary property byte: 0 is 4 KiB, 40 is 4 GiB. A nonzero `claimed` is written into
// the index as the block's uncompressed size, which the block then does not have.
std::string empty_block_with_dictionary(std::uint8_t property, std::uint64_t claimed = 0) {
    const std::string flags("\0\1", 2);
    const std::string header = std::string("\xFD" "7zXZ\0", 6) + flags + crc32_of(flags);
    // Header size (3 + 1) * 4, no sizes, one filter: id 0x21, one property byte; then padding.
    std::string block_header = std::string("\x02\x00\x21\x01", 4) + static_cast<char>(property);
    block_header += std::string(3, '\0');
    block_header += crc32_of(block_header);
    // The LZMA2 end marker, padding to four bytes and the CRC32 of nothing.
    const std::string block = block_header + std::string(4, '\0') + crc32_of("");
    // One record: unpadded size 12 + 1 + 4, then the uncompressed size, 7 bits a byte; padding.
    std::string index("\x00\x01\x11", 3);
    for (; claimed >= 0x80; claimed >>= 7)
        index += static_cast<char>(0x80 | (claimed & 0x7F));
    index += static_cast<char>(claimed);
    index.resize((index.size() + 3) / 4 * 4, '\0');
    index += crc32_of(index);
    const std::string footer_fields = le32(index.size() / 4 - 1) + flags;
    return header + block + index + crc32_of(footer_fields) + footer_fields + "YZ";
}

TEST(Lzma, AStreamThatAsksForTooMuchMemoryIsRefused) {
    const std::string greedy = empty_block_with_dictionary(40);
    ASSERT_EQ(greedy.size(), 52u);
    EXPECT_EQ(lzma_decompress(empty_block_with_dictionary(0)), "");
    expect_failure<data_error>(greedy, "Compressed file needs more than 1 GiB of memory to decode", 40);
    std::string out;
    EXPECT_THROW(lzma_decompress(greedy, out, 100), data_error);
}

// Decodes a stream whose index claims more than it holds: the decoder must find it out.
void decode_lie(const std::string& liar) {
    try {
        lzma_decompress(liar);
    } catch (const data_error&) {
        return;
    }
    throw std::runtime_error("the lie was not noticed");
}

TEST(Lzma, AnIndexThatClaimsMoreThanTheStreamHoldsCostsNoMemory) {
    // The index says 64 MiB; with 1 MiB of stream padding the room believed is 20 MiB, which
    // would show were it touched ahead, but the block holds nothing.
    const std::string liar = empty_block_with_dictionary(0, 64 << 20) + std::string(1 << 20, '\0');
    const long long rise = peak_memory_rise([&liar] { decode_lie(liar); });
    ASSERT_GE(rise, 0);
    EXPECT_LE(rise, 16 << 20);
}

TEST(Lzma, AnIndexThatClaimsAGigabyteReservesNoMoreThanADamagedInputMayCost) {
    // 1 GiB in the index of a 256 KiB input: room that large would not even be touched, but a
    // system that does not overcommit refuses it, so none is reserved on that word.
    const std::string liar = empty_block_with_dictionary(0, 1 << 30) + std::string(256 << 10, '\0');
    const long long rise = peak_address_space_rise([&liar] { decode_lie(liar); });
    ASSERT_GE(rise, 0);
    EXPECT_LE(rise, 4 * static_cast<long long>(liar.size()) + (24 << 20));
}

TEST(Lzma, BoundedDecompressionStopsSoonAfterTheLimit) {
    const std::string input(1 << 20, 'z');
    const std::string packed = lzma_compress(input);
    std::string out;
    lzma_decompress(packed, out, input.size());
    EXPECT_EQ(out, input);
    lzma_decompress(packed, out, 4096);
    EXPECT_GT(out.size(), 4096u);
    EXPECT_LE(out.size(), 4096u + 1024u);
    EXPECT_EQ(out.size(), 4097u);
    EXPECT_EQ(out, input.substr(0, out.size()));
    // A limit far beyond what the small input holds gets no room of its size.
    lzma_decompress(packed, out, 0xFFFFFFFFu);
    EXPECT_EQ(out, input);
    EXPECT_LT(out.capacity(), 4 * input.size());
}

}  // namespace
}  // namespace morvane
