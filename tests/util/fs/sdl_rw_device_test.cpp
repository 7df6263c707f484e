// Tests of the media-layer stream device and of the stream that owns its buffer.
#include "util/fs/sdl_rw_device.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <sstream>
#include <vector>

#include "tests/support/file_contents.h"
#include "tests/support/temp_dir.h"
#include "util/fs/generic_stream.h"

namespace morvane {
namespace {

using namespace test_support;

// Records the size of every read the device asks of the media layer.
std::vector<std::size_t> read_requests;
// The media layer's own read function, saved before it is swapped out so that counting_read can
// forward to it.
size_t (*original_read)(SDL_RWops*, void*, size_t, size_t) = nullptr;

// Records the total bytes requested, size × count, and then performs the real read.
size_t counting_read(SDL_RWops* ops, void* ptr, size_t size, size_t count) {
    read_requests.push_back(size * count);
    return original_read(ops, ptr, size, count);
}

// Opens the file through SDL and wraps it in a stream buffer; rwops_close is the shared_ptr
// deleter, so the handle is closed when the last owner lets go.
fs::sdl_rw_streambuf* open_device(const std::string& name, const char* mode) {
    SDL_RWops* const ops = SDL_RWFromFile(name.c_str(), mode);
    EXPECT_NE(ops, nullptr) << SDL_GetError();
    return new fs::sdl_rw_streambuf(fs::sdl_rw_device(boost::shared_ptr<SDL_RWops>(ops, fs::rwops_close)));
}

TEST(SdlRwDevice, ReadsInBlocksOfTheBufferSizeUntilTheEnd) {
    temp_dir dir;
    std::string content(10000, '\0');
    for (std::size_t i = 0; i < content.size(); ++i) {
        // i * 7 wraps modulo 256, giving a varied byte pattern, so blocks delivered out of order
        // or dropped would fail the comparison.
        content[i] = static_cast<char>(i * 7);
    }
    test_support::write_file(dir.file("f"), content);
    SDL_RWops* const ops = SDL_RWFromFile(dir.file("f").c_str(), "rb");
    ASSERT_NE(ops, nullptr);
    original_read = ops->read;
    // The read function is replaced on the handle before it is wrapped, so every read the device
    // makes goes through counting_read.
    ops->read = counting_read;
    read_requests.clear();
    fs::generic_stream<std::istream> in(
        new fs::sdl_rw_streambuf(fs::sdl_rw_device(boost::shared_ptr<SDL_RWops>(ops, fs::rwops_close))));
    std::ostringstream out;
    out << in.rdbuf();
    EXPECT_EQ(out.str(), content);
    ASSERT_FALSE(read_requests.empty());
    for (const std::size_t request : read_requests) {
        // No request exceeds 4096 bytes, so the 10000-byte file takes at least three reads.
        EXPECT_LE(request, 4096u);
    }
    // Once the whole file has been copied, one more get hits the end and sets eofbit.
    EXPECT_EQ(in.get(), EOF);
    EXPECT_TRUE(in.eof());
}

TEST(SdlRwDevice, WritesAreFlushedWhenTheBufferGoesAndSeeksWork) {
    temp_dir dir;
    {
        fs::generic_stream<std::ostream> out(open_device(dir.file("w"), "wb"));
        out << "hello, world";
        // Seeking back to 7 inside the pending output makes "there" overwrite "world".
        out.seekp(7);
        out << "there";
    }
    EXPECT_EQ(test_support::read_file(dir.file("w")), "hello, there");

    fs::generic_stream<std::istream> in(open_device(dir.file("w"), "rb"));
    // Five bytes back from the end is the start of "there".
    in.seekg(-5, std::ios_base::end);
    std::string tail;
    in >> tail;
    EXPECT_EQ(tail, "there");
}

TEST(SdlRwDevice, ClosingNullDoesNothing) {
    // rwops_close accepts null and does nothing.
    fs::rwops_close(nullptr);
}

TEST(GenericStream, ANullBufferMakesEveryOperationFail) {
    // A null buffer sets badbit at construction, and later output leaves it set.
    fs::generic_stream<std::ostream> out(nullptr);
    EXPECT_TRUE(out.bad());
    out << "dropped";
    EXPECT_TRUE(out.bad());
}

TEST(GenericStream, ResetReplacesAndOwnsTheBuffer) {
    fs::generic_stream<std::istream> in(new std::stringbuf("first"));
    std::string word;
    in >> word;
    EXPECT_EQ(word, "first");
    EXPECT_TRUE(in.eof());
    // reset installs the new buffer and clears the eofbit left by the last read; reset(nullptr)
    // makes the stream bad again.
    in.reset(new std::stringbuf("second"));
    EXPECT_TRUE(in.good());
    in >> word;
    EXPECT_EQ(word, "second");
    in.reset(nullptr);
    EXPECT_TRUE(in.bad());
}

}  // namespace
}  // namespace morvane
