// Tests of streams opened on file system paths.
#include "util/fs/file_stream.h"

#include "tests/support/file_contents.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

#include <boost/filesystem.hpp>

#include <gtest/gtest.h>

#include <string>

namespace morvane {
namespace {

using namespace test_support;


// The path has two alternatives, joined with |=. The stream writes only to the first one. Its text
// replaces the longer old content entirely, so no tail of "old content that is longer" is left,
// and the second file is never created.
TEST(FileStream, WritesTheFirstAlternativeWhenDestroyed) {
    temp_dir dir;
    fs::path both = fs::path::from_os_path(dir.file("first.txt"));
    both |= fs::path::from_os_path(dir.file("second.txt"));
    write_file(dir.file("first.txt"), "old content that is longer");
    {
        fs::file_ostream out(both);
        EXPECT_TRUE(out.good());
        // This text is shorter than a buffer, so it can only reach the file through the flush done
        // when out is destroyed at the closing brace.
        out << "less than a buffer";
    }
    EXPECT_EQ(read_file(dir.file("first.txt")), "less than a buffer");
    EXPECT_FALSE(boost::filesystem::exists(dir.file("second.txt")));
}

TEST(FileStream, PathWithoutAlternativesIsBad) {
    log_capture log;
    // A default path has no alternatives. The stream goes bad and logs nothing, unlike the
    // unopenable file below, which logs one line.
    fs::file_ostream out{fs::path()};
    out << "dropped";
    EXPECT_TRUE(out.bad());
    EXPECT_EQ(log.size(), 0u);
}

TEST(FileStream, UnopenableFileIsBadAndCreatesNothing) {
    temp_dir dir;
    const std::string taken = dir.file("taken");
    boost::filesystem::create_directories(taken);  // a directory stands where the file would go
    log_capture log;
    // Opening a directory for writing fails. The stream goes bad, the directory is left as it was,
    // and exactly one log line is recorded.
    fs::file_ostream out(fs::path::from_os_path(taken));
    out << "dropped";
    EXPECT_TRUE(out.bad());
    EXPECT_TRUE(boost::filesystem::is_directory(taken));
    ASSERT_EQ(log.size(), 1u);
    // The single line is at level 2, the same level the path tests count for "file not found".
    EXPECT_EQ(log.lines()[0].first, 2);
}

}  // namespace
}  // namespace morvane
