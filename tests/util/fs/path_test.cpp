// Tests of paths of alternatives: parsing, the duplicate rule, reading, writing and listing.
#include "util/fs/path.h"

#include <gtest/gtest.h>

#include <boost/exception/get_error_info.hpp>
#include <boost/filesystem/exception.hpp>
#include <boost/filesystem/operations.hpp>
#include <boost/make_shared.hpp>
#include <memory>

#include "tests/support/file_contents.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"
#include "util/exception.h"
#include "util/fs/dir_archive.h"
#include "util/fs/generic_stream.h"

namespace morvane {
namespace {

using namespace test_support;
using fs::path;

// Two mounts over fresh directories, A and B, named for the test.
class PathTest : public testing::Test {
protected:
    // Mount names come from the test name, such as "PA_ParentAndAppending", so every test has two
    // distinct mounts.
    void SetUp() override {
        const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
        a = "PA_" + test;
        b = "PB_" + test;
        fs::node::mount(a, boost::make_shared<fs::dir_archive>(dir_a.path().string()));
        fs::node::mount(b, boost::make_shared<fs::dir_archive>(dir_b.path().string()));
    }

    // For example, both("f") is "<a>/f|<b>/f".
    std::string both(const std::string& name) const { return a + "/" + name + "|" + b + "/" + name; }

    temp_dir dir_a, dir_b;
    std::string a, b;
};

// Returns the file name of the thrown file_not_found, or a marker text if the read succeeded.
std::string missing_name(const path& p) {
    try {
        p.read();
    } catch (const file_not_found& e) {
        return *boost::get_error_info<file_name_info>(e);
    }
    return "<read did not throw>";
}

TEST_F(PathTest, TextIsSplitAtBarsAndNeighbouringTwinsMerge) {
    // Empty pieces between bars are dropped.
    EXPECT_EQ(path(a + "/x||" + b + "/y|").to_string(), a + "/x|" + b + "/y");
    // Neighbouring twins merge into one, but a repeat separated by another alternative stays,
    // giving three.
    EXPECT_EQ(path(a + "/x|" + a + "/x").alternatives().size(), 1u);
    EXPECT_EQ(path(a + "/x|" + b + "/x|" + a + "/x").alternatives().size(), 3u);
    EXPECT_EQ(path("").to_string(), "");
    EXPECT_TRUE(path("").empty());
}

// With no alternatives, read throws with an empty name, write throws, open returns null instead of
// throwing, and nothing is logged.
TEST_F(PathTest, APathWithoutAlternativesHasNothing) {
    const path none("");
    log_capture log;
    EXPECT_EQ(missing_name(none), "");
    EXPECT_THROW(none.write("x"), file_not_found);
    EXPECT_EQ(none.open_streambuf(fs::open_mode::read), nullptr);
    EXPECT_FALSE(none.exists());
    EXPECT_TRUE(none.list().empty());
    EXPECT_EQ(none.extension(), "");
    EXPECT_EQ(log.size(), 0u);
}

// Only the first alternative's leaf counts, and the extension is the text after its last dot. A
// name starting with a dot, a trailing dot or a dot only in a directory name gives nothing, and
// "/y.txt" in the second alternative is never used.
TEST_F(PathTest, ExtensionOfTheFirstLeaf) {
    const std::pair<std::string, std::string> cases[] = {
        {"/x.tar.gz", "gz"}, {"/.cfg", ""}, {"/x.", ""}, {"/plain", ""}, {"/d.d/plain", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(path(a + c.first + "|" + b + "/y.txt").extension(), c.second) << c.first;
    }
}

TEST_F(PathTest, ParentAndAppending) {
    // Both parents are "<a>/d" and merge into one. BASE has no parent, so the result is empty.
    EXPECT_EQ(path(a + "/d/x|" + a + "/d/y").parent().to_string(), a + "/d");
    EXPECT_TRUE(path("BASE").parent().empty());
    path p(a + "/x|" + b + "/x");
    // += adds text to every leaf, /= adds a part, and |= appends alternatives, merging
    // neighbouring twins.
    p += ".bak";
    EXPECT_EQ(p.to_string(), a + "/x.bak|" + b + "/x.bak");
    path base("BASE");
    base /= "x";
    EXPECT_EQ(base.to_string(), "BASE/x");
    path merged(a + "/x");
    merged |= path(a + "/x|" + b + "/x");
    EXPECT_EQ(merged.to_string(), a + "/x|" + b + "/x");
}

TEST_F(PathTest, ReadTakesTheFirstAlternativeThatHasTheFile) {
    write_file(dir_b.file("f"), "from b");
    const path p(both("f"));
    log_capture log;
    // Read finds the file in the second alternative without logging.
    EXPECT_EQ(p.read(), "from b");
    EXPECT_TRUE(p.exists());
    EXPECT_EQ(log.size(), 0u);
    std::unique_ptr<std::streambuf> buffer(p.open_streambuf(fs::open_mode::read));
    ASSERT_NE(buffer, nullptr);
    // Open logs one level 2 "file not found" for the missing first alternative before succeeding
    // on the second.
    EXPECT_EQ(log.count(2, "file not found"), 1);
    EXPECT_EQ(log.size(), 1u);

    // When no alternative has the file, the whole path text is reported. Together the two failed
    // lookups add two more log lines.
    EXPECT_EQ(missing_name(path(both("none"))), both("none"));
    EXPECT_EQ(path(both("none")).open_streambuf(fs::open_mode::read), nullptr);
    EXPECT_EQ(log.count(2, "file not found"), 3);
}

TEST_F(PathTest, WritesGoToTheFirstAlternativeOnly) {
    write_file(dir_b.file("f"), "b's");
    const path p(both("f"));
    p.write("new");
    // The write is pushed to the disk by flushing the node of the parent's first alternative.
    p.parent().alternatives()[0]->flush();
    EXPECT_EQ(read_file(dir_a.file("f")), "new");
    EXPECT_EQ(read_file(dir_b.file("f")), "b's");
    {
        fs::generic_stream<std::ostream> out(path(both("g")).open_streambuf(fs::open_mode::write));
        out << "direct";
    }
    EXPECT_EQ(read_file(dir_a.file("g")), "direct");
    EXPECT_FALSE(boost::filesystem::exists(dir_b.file("g")));
    // A first alternative that cannot be opened for writing ends the search.
    boost::filesystem::create_directory(dir_a.file("d"));
    log_capture log;
    // The first alternative is a directory, so opening for writing fails and logs once, and the
    // second is never tried.
    EXPECT_EQ(path(both("d")).open_streambuf(fs::open_mode::write), nullptr);
    EXPECT_EQ(log.count(2, "file not found"), 1);
    EXPECT_FALSE(boost::filesystem::exists(dir_b.file("d")));
    // exists is true when any alternative has the file, so it turning false shows that b's file
    // was removed too.
    p.remove();
    EXPECT_FALSE(p.exists());
}

TEST_F(PathTest, ListingMergesAlternatives) {
    write_file(dir_a.file("d/z"), "");
    write_file(dir_a.file("d/m"), "");
    write_file(dir_b.file("d/m"), "");
    write_file(dir_b.file("d/a"), "");
    // The listing merges the alternatives into one sorted list, with "m" given once.
    EXPECT_EQ(path(a + "/d").list(), (fs::name_list{"m", "z"}));
    EXPECT_EQ(path(both("d")).list(), (fs::name_list{"a", "m", "z"}));
}

TEST_F(PathTest, ReadTextDecodes) {
    // read_text drops the leading byte-order mark and turns "\r\n" into "\n".
    write_file(dir_a.file("t"), "\xEF\xBB\xBFline\r\n");
    EXPECT_EQ(path(both("t")).read_text(), "line\n");
}

TEST_F(PathTest, EmptyAlternativesArePassedOver) {
    write_file(dir_a.file("x"), "x");
    // "NOPE" alone has no node, so it stays as an empty alternative. It is printed as empty text
    // before the bar and skipped by read and exists.
    path p("NOPE|" + a + "/x");
    EXPECT_EQ(p.alternatives().size(), 2u);
    EXPECT_EQ(p.to_string(), "|" + a + "/x");
    EXPECT_EQ(p.read(), "x");
    EXPECT_TRUE(p.exists());
    // The first alternative is the empty one, so extension gives nothing and write throws, since
    // writes only go to the first.
    EXPECT_EQ(p.extension(), "");
    EXPECT_THROW(p.write("y"), file_not_found);
    p /= "sub";
    EXPECT_EQ(p.to_string(), "|" + a + "/x/sub");
    EXPECT_EQ(p.parent().to_string(), a + "/x");
}

TEST_F(PathTest, AlternativesThatWouldLeaveTheirMountHoldNothing) {
    write_file(dir_b.file("d/f"), "inside");
    // An alternative that climbs out of its mount with ".." holds nothing, so listing and reading
    // fall to the second.
    const path p(a + "/../escape|" + b + "/d");
    EXPECT_EQ(p.list(), fs::name_list{"f"});
    path file = p;
    file /= "f";
    EXPECT_TRUE(file.exists());
    EXPECT_EQ(file.read(), "inside");
    EXPECT_FALSE(path(a + "/../escape").exists());
    EXPECT_TRUE(path(a + "/../escape").list().empty());
}

TEST_F(PathTest, NamesTheSystemRefusesHoldNothing) {
    write_file(dir_b.file("d/f"), "inside");
    write_file(dir_a.file("plain"), "a file, not a directory");
    // Twenty parts of 251 characters each make about 5000 characters after the mount name, more
    // than the OS allows in a path.
    std::string deep = a;
    for (int part = 0; part < 20; ++part) {
        deep += "/" + std::string(250, 'p');
    }
    const std::pair<std::string, std::string> refused[] = {
        {"a part longer than any file name", a + "/" + std::string(300, 'n')},
        {"a name longer than any path", deep},
        {"a file used as a directory", a + "/plain/below"},
    };
    for (const auto& c : refused) {
        const path dir(c.second + "|" + b + "/d");
        EXPECT_EQ(dir.list(), fs::name_list{"f"}) << c.first;
        path file = dir;
        file /= "f";
        EXPECT_TRUE(file.exists()) << c.first;
        EXPECT_EQ(file.read(), "inside") << c.first;
        std::unique_ptr<std::streambuf> buffer(file.open_streambuf(fs::open_mode::read));
        EXPECT_NE(buffer, nullptr) << c.first;
    }
    // A fault of the tree itself is no refused name: it still passes out.
    boost::filesystem::create_symlink("loop", dir_a.file("loop"));
    EXPECT_THROW(path(a + "/loop|" + b + "/d/f").exists(), boost::filesystem::filesystem_error);
}

// from_os_path prefixes "ROOT/" to the name and keeps the UTF-8 characters unchanged.
TEST(PathFromOs, AbsoluteNamesOpenTheSameFile) {
    temp_dir dir;
    write_file(dir.file("caf\xC3\xA9.cfg"), "os file");
    const path p = path::from_os_path(dir.file("caf\xC3\xA9.cfg"));
    EXPECT_EQ(p.to_string(), "ROOT/" + dir.file("caf\xC3\xA9.cfg"));
    EXPECT_EQ(p.read(), "os file");
    EXPECT_EQ(p.extension(), "cfg");
    const path relative = path::from_os_path(boost::filesystem::path("some/rel"));
    // A relative OS name is joined to the initial working directory before "ROOT/" is prefixed.
    EXPECT_EQ(relative.to_string(), "ROOT/" + (boost::filesystem::initial_path() / "some/rel").string());
}

}  // namespace
}  // namespace morvane
