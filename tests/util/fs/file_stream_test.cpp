// Tests of streams opened on file system paths.
#include "util/fs/file_stream.h"

#include "tests/util/image/scratch_dir.h"
#include "util/log.h"

#include <boost/filesystem.hpp>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace morvane {
namespace {

using morvane::test_tools::read_file;
using morvane::test_tools::scratch_dir;
using morvane::test_tools::write_file;

// Collects the lines logged while it lives.
class captured_log : public logger {
public:
    void write_line(int level, const std::string& line) override {
        lines.emplace_back(level, line);
    }
    std::vector<std::pair<int, std::string>> lines;
};

TEST(FileStream, WritesTheFirstAlternativeWhenDestroyed) {
    scratch_dir dir;
    fs::path both = fs::path::from_os_path(dir.file("first.txt"));
    both |= fs::path::from_os_path(dir.file("second.txt"));
    write_file(dir.file("first.txt"), "old content that is longer");
    {
        fs::file_ostream out(both);
        EXPECT_TRUE(out.good());
        out << "less than a buffer";
    }
    EXPECT_EQ(read_file(dir.file("first.txt")), "less than a buffer");
    EXPECT_FALSE(boost::filesystem::exists(dir.file("second.txt")));
}

TEST(FileStream, PathWithoutAlternativesIsBad) {
    captured_log log;
    fs::file_ostream out{fs::path()};
    out << "dropped";
    EXPECT_TRUE(out.bad());
    EXPECT_TRUE(log.lines.empty());
}

TEST(FileStream, UnopenableFileIsBadAndCreatesNothing) {
    scratch_dir dir;
    const std::string taken = dir.file("taken");
    boost::filesystem::create_directories(taken);  // a directory stands where the file would go
    captured_log log;
    fs::file_ostream out(fs::path::from_os_path(taken));
    out << "dropped";
    EXPECT_TRUE(out.bad());
    EXPECT_TRUE(boost::filesystem::is_directory(taken));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].first, 2);
}

}  // namespace
}  // namespace morvane
