// Tests of the project search path built from a project's data, dependencies and archive.
#include "util/fs/project_path.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include "tests/support/file_contents.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"
#include "tests/util/fs/pack_writer.h"
#include "util/fs/dir_archive.h"

namespace morvane {
namespace {

using namespace test_support;

// Mounts "BASE" on a fresh directory for the test.
class ProjectPathTest : public testing::Test {
protected:
    // Each test mounts its own empty temporary directory as "BASE", so every expected path below
    // starts with that mount name and every file written through base.file lands under it.
    void SetUp() override { fs::node::mount("BASE", boost::make_shared<fs::dir_archive>(base.path().string())); }

    // Holds the directory mounted in SetUp; it lives as long as the fixture.
    temp_dir base;
};

TEST_F(ProjectPathTest, DependenciesComeBetweenTheDataAndTheArchive) {
    // The dependencies file here sits only in the intermediate data directory, and its lines may
    // end in CRLF: "a\r\nb" gives the dependencies a and b, with no carriage return kept on a.
    write_file(base.file("intermediate/data/p/dependencies.txt"), "a\r\nb");
    log_capture log;
    const fs::path p = fs::init_project_path("p");
    EXPECT_EQ(p.to_string(),
              "BASE/data/p|BASE/intermediate/data/p|BASE/data/a|BASE/intermediate/data/a|"
              "BASE/data/b|BASE/intermediate/data/b|BASE/res/p.duskveil");
    // Level 1 gets the start message and then one line per dependency, in the order the file lists
    // them.
    EXPECT_EQ(log.messages(1), (std::vector<std::string>{"Initializing project path: p",
                                                         "Adding to project path: a",
                                                         "Adding to project path: b"}));
    // When a dependencies file is found, nothing is logged at level 2.
    EXPECT_EQ(log.messages(2).size(), 0u);
}

TEST_F(ProjectPathTest, WithoutDependenciesOneWarning) {
    log_capture log;
    EXPECT_EQ(fs::init_project_path("p").to_string(),
              "BASE/data/p|BASE/intermediate/data/p|BASE/res/p.duskveil");
    // With no dependencies.txt in either data directory, the path keeps only the project's two
    // data directories and its archive, and exactly one level 2 warning is logged.
    EXPECT_EQ(log.messages(2), std::vector<std::string>{"No dependencies.txt."});
}

TEST_F(ProjectPathTest, EmptyLinesAddNothingAndSpacesStay) {
    write_file(base.file("data/p/dependencies.txt"), "\n\n");
    // The file in data/p takes precedence: the intermediate file's "ignored" never shows up as a
    // dependency.
    write_file(base.file("intermediate/data/p/dependencies.txt"), "ignored");
    log_capture log;
    EXPECT_EQ(fs::init_project_path("p").to_string(),
              "BASE/data/p|BASE/intermediate/data/p|BASE/res/p.duskveil");
    // Blank lines give no dependency and no "Adding" message.
    EXPECT_EQ(log.count(1, "Adding"), 0);
    EXPECT_EQ(log.messages(2).size(), 0u);

    // Spaces around a name are kept as part of it, and a dependency with the project's own name is
    // added again rather than dropped as a duplicate.
    write_file(base.file("data/p/dependencies.txt"), " s \np\n");
    EXPECT_EQ(fs::init_project_path("p").to_string(),
              "BASE/data/p|BASE/intermediate/data/p|BASE/data/ s |BASE/intermediate/data/ s |"
              "BASE/data/p|BASE/intermediate/data/p|BASE/res/p.duskveil");
}

TEST_F(ProjectPathTest, NamesCannotInjectAlternatives) {
    write_file(base.file("data/p/dependencies.txt"), "x|ROOT//etc\n");
    const fs::path p = fs::init_project_path("p");
    // A '|' inside a dependency name does not split it: 2 project entries + 2 for the one
    // dependency + the archive = 5 alternatives.
    EXPECT_EQ(p.alternatives().size(), 5u);
    // The same holds for the project name: its two data directories plus its archive give 3.
    EXPECT_EQ(fs::init_project_path("q|ROOT//etc").alternatives().size(), 3u);
}

TEST_F(ProjectPathTest, FilesAreFoundInTheFirstPlaceThatHasThem) {
    write_file(base.file("data/p/dependencies.txt"), "dep\n");
    write_file(base.file("data/dep/shared.txt"), "from dep");
    write_file(base.file("intermediate/data/p/shared.txt"), "from p");
    write_file(base.file("res/p.duskveil"),
               fs_test::make_pack({fs_test::member("packed.txt", "from the archive")}));
    fs::path p = fs::init_project_path("p");
    fs::path shared = p;
    shared /= "shared.txt";
    // shared.txt exists under both intermediate/data/p and data/dep; the project's own directories
    // come first, so its copy is read.
    EXPECT_EQ(shared.read(), "from p");
    fs::path packed = p;
    packed /= "packed.txt";
    // packed.txt exists only in the archive, the last alternative, so the lookup falls through to
    // it.
    EXPECT_EQ(packed.read(), "from the archive");
}

}  // namespace
}  // namespace morvane
