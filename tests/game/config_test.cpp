// The high-score and statistics file: layouts of every version, short,
// missing and unreadable files, and saving that never loses the previous file.
#include "game/config.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "game/title.h"
#include "tests/support/file_contents.h"
#include "tests/support/other_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/watched_calls.h"

namespace morvane::kelm {
namespace {

using namespace test_support;
using Bytes = std::vector<unsigned char>;

class ConfigFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("XDG_DATA_HOME", home_.path().c_str(), 1);
        clear_state();
        path_ = preference_directory() + "/config";
    }

    static void clear_state()
    {
        std::memset(high_scores, 0, sizeof high_scores);
        std::memset(level_stats, 0, sizeof level_stats);
        std::memset(config_reserved, 0, sizeof config_reserved);
        highest_map = 0;
    }

    // Something in every field, as a run that played before a load would have.
    static void fill_state()
    {
        std::memset(high_scores, 'x', sizeof high_scores);
        std::memset(level_stats, 1, sizeof level_stats);
        std::memset(config_reserved, 1, sizeof config_reserved);
        highest_map = 9;
    }

    static void expect_empty_state()
    {
        EXPECT_EQ(high_scores[0].name[0], 0);
        EXPECT_EQ(high_scores[19].score, 0);
        EXPECT_EQ(level_stats[0].deaths, 0);
        EXPECT_EQ(level_stats[49].points, 0);
        EXPECT_EQ(highest_map, 0);
        EXPECT_EQ(config_reserved[15], 0);
    }

    const test_support::temp_dir home_;
    std::string path_;
};

// A full version-3 image with distinct values in every field, including bytes
// after a name's terminator.
Bytes sample_file()
{
    Bytes bytes(config_file_size);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(i * 7 + 1);
    bytes[0] = 3;
    std::memcpy(&bytes[1], "Ann\0garbage", 12);
    return bytes;
}

std::int32_t le32(const Bytes& bytes, std::size_t offset)
{
    return std::int32_t(std::uint32_t(bytes[offset]) | std::uint32_t(bytes[offset + 1]) << 8 |
                        std::uint32_t(bytes[offset + 2]) << 16 |
                        std::uint32_t(bytes[offset + 3]) << 24);
}

TEST_F(ConfigFile, MissingFileLeavesEverythingZero)
{
    fill_state();
    ::testing::internal::CaptureStderr();
    load_config();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    expect_empty_state();
}

TEST_F(ConfigFile, Version3RoundTripsByteForByte)
{
    const Bytes original = sample_file();
    write_file(path_, original);
    load_config();
    EXPECT_STREQ(high_scores[0].name, "Ann");
    EXPECT_EQ(high_scores[0].score, le32(original, 17));
    EXPECT_EQ(level_stats[0].deaths, le32(original, 401));
    EXPECT_EQ(level_stats[0].completions, le32(original, 405));
    EXPECT_EQ(level_stats[0].points, le32(original, 409));
    EXPECT_EQ(highest_map, le32(original, 1001));

    save_config();
    EXPECT_EQ(read_bytes(path_), original);
}

// The version byte decides which fields are read, whatever the file's length:
// an older version reads a prefix of the layout, what it lacks stays zero and
// is written back as zero; every version from 3 up reads the whole layout.
TEST_F(ConfigFile, TheVersionByteDecidesWhichFieldsAreRead)
{
    struct Case {
        unsigned char version;
        std::size_t size;
        bool stats;
        bool highest;
        bool reserved;
    };
    const Case cases[] = {
        {0, 401, false, false, false},  {0, 1021, false, false, false},
        {1, 1001, true, false, false},  {1, 1021, true, false, false},
        {2, 1005, true, true, false},   {2, 1021, true, true, false},
        {3, 1021, true, true, true},    {200, 1021, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "version " << int(c.version) << ", " << c.size
                                          << " bytes");
        clear_state();
        Bytes file = sample_file();
        file.resize(c.size);
        file[0] = c.version;
        write_file(path_, file);
        load_config();
        EXPECT_STREQ(high_scores[0].name, "Ann");
        EXPECT_EQ(high_scores[19].score, le32(file, 397));
        EXPECT_EQ(level_stats[0].deaths, c.stats ? le32(file, 401) : 0);
        EXPECT_EQ(level_stats[49].points, c.stats ? le32(file, 997) : 0);
        EXPECT_EQ(highest_map, c.highest ? le32(file, 1001) : 0);

        save_config();
        const Bytes saved = read_bytes(path_);
        ASSERT_EQ(saved.size(), std::size_t(config_file_size));
        EXPECT_EQ(saved[0], 3);
        EXPECT_EQ(Bytes(saved.begin() + 1, saved.begin() + 401),
                  Bytes(file.begin() + 1, file.begin() + 401));
        EXPECT_EQ(Bytes(saved.begin() + 1005, saved.end()),
                  c.reserved ? Bytes(file.begin() + 1005, file.end()) : Bytes(16, 0));
    }
}

// A damaged highest map below zero would leave the section menu nothing but
// "Cancel", so no game could start to mend the file: it reads as 0. Above the
// last map it stays, as the menu already stops there.
TEST_F(ConfigFile, AHighestMapBelowZeroReadsAsZero)
{
    struct Case {
        std::int32_t stored;
        std::int32_t loaded;
    };
    const Case cases[] = {
        {-1, 0}, {std::numeric_limits<std::int32_t>::min(), 0}, {0, 0}, {12, 12}, {1000, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Bytes file = sample_file();
        for (int i = 0; i < 4; ++i)
            file[1001 + i] = static_cast<unsigned char>(std::uint32_t(c.stored) >> (8 * i));
        write_file(path_, file);
        load_config();
        EXPECT_EQ(highest_map, c.loaded);
        Menu sections{};
        build_section_menu(sections, highest_map);
        EXPECT_STREQ(sections.items[0], "Start in section  1 (level  1)");
    }
}

TEST_F(ConfigFile, ShortFileReadsMissingFieldsAsZero)
{
    Bytes file = sample_file();
    file.resize(19);  // the first score is cut after two of its bytes
    write_file(path_, file);
    load_config();
    EXPECT_STREQ(high_scores[0].name, "Ann");
    EXPECT_EQ(high_scores[0].score, file[17] | file[18] << 8);
    EXPECT_EQ(high_scores[1].score, 0);
    EXPECT_EQ(level_stats[0].deaths, 0);
    EXPECT_EQ(highest_map, 0);
}

TEST_F(ConfigFile, EmptyFileReadsAsZero)
{
    write_file(path_, Bytes{});
    fill_state();
    load_config();
    expect_empty_state();
}

// Only a missing file is a fresh start. Whatever else stands in the file's
// place is reported, never waited on (a FIFO would block a plain open), and
// never replaced by a save of this run's nearly empty table.
TEST_F(ConfigFile, AFileThatCannotBeReadIsReportedAndNeverSavedOver)
{
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"a directory", [](const std::string& path) { ASSERT_EQ(mkdir(path.c_str(), 0700), 0); },
         "not a regular file"},
        {"a FIFO", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
         "not a regular file"},
        {"a file it may not read",
         [](const std::string& path) {
             write_file(path, sample_file());
             ASSERT_EQ(chmod(path.c_str(), 0), 0);
         },
         "Permission denied"},
        // An open that the system refuses even for root.
        {"a link round in a circle",
         [](const std::string& path) { ASSERT_EQ(symlink("config", path.c_str()), 0); },
         "Too many levels of symbolic links"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Root reads a file whatever its mode says.
        if (geteuid() == 0 && std::string(c.reason) == "Permission denied")
            continue;
        c.make(path_);
        struct stat before;
        ASSERT_EQ(lstat(path_.c_str(), &before), 0);
        fill_state();
        ::testing::internal::CaptureStderr();
        alarm(10);  // a start-up that hangs ends the test program
        load_config();
        alarm(0);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "Error reading config file '" + path_ + "': " + c.reason + "\n");
        expect_empty_state();

        high_scores[0].score = 100;
        ::testing::internal::CaptureStderr();
        save_config();
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "Error saving config file '" + path_ +
                      "': kept as it was, since it could not be read\n");
        struct stat after;
        ASSERT_EQ(lstat(path_.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_size, before.st_size);

        // Once the file is gone, the next load starts afresh and saving works again.
        std::filesystem::remove(path_);
        load_config();
        save_config();
        EXPECT_EQ(read_bytes(path_).size(), std::size_t(config_file_size));
        ASSERT_EQ(unlink(path_.c_str()), 0);
    }
}

TEST_F(ConfigFile, FailedSaveKeepsThePreviousFile)
{
    const Bytes original = sample_file();
    write_file(path_, original);
    load_config();
    high_scores[0].score = 123456;
    const bool reported = in_child([&] {
        // The new file cannot grow to its size.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{100, 100};
        setrlimit(RLIMIT_FSIZE, &limit);
        ::testing::internal::CaptureStderr();
        save_config();
        return ::testing::internal::GetCapturedStderr() ==
               "Error saving config file '" + path_ + "': File too large\n";
    });
    EXPECT_TRUE(reported);
    EXPECT_EQ(read_bytes(path_), original);
    EXPECT_EQ(entry_names(preference_directory()), std::vector<std::string>{"config"});
}

TEST_F(ConfigFile, FailedRenameLeavesNoTemporaryFile)
{
    load_config();
    // A directory that is not empty cannot be renamed over.
    write_file(path_ + "/inside", "kept");
    ::testing::internal::CaptureStderr();
    save_config();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Error saving config file '" + path_ + "': Is a directory\n");
    EXPECT_EQ(read_file(path_ + "/inside"), "kept");
    EXPECT_EQ(entry_names(preference_directory()), std::vector<std::string>{"config"});
}

// Two games sharing the folder may end at once: another process's save, made
// while this one's new file is written but not yet in place, must not take
// that file from under it.
TEST_F(ConfigFile, SavesOfTwoProcessesAtOnceBothLand)
{
    load_config();
    bool other_saved = false;
    ::testing::internal::CaptureStderr();
    {
        const test_support::watched_fsync watch([&](int) {
            if (other_saved)
                return 0;
            other_saved = true;
            const pid_t other = fork();
            if (other == 0) {
                save_config();
                _exit(0);
            }
            int status = 0;
            waitpid(other, &status, 0);
            return 0;
        });
        save_config();
    }
    EXPECT_TRUE(other_saved);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(read_bytes(path_).size(), std::size_t(config_file_size));
    EXPECT_EQ(entry_names(preference_directory()), std::vector<std::string>{"config"});
}

// The new name is forced to the disk too: after the rename, the folder
// holding it is synced.
TEST_F(ConfigFile, SaveSyncsTheFolderAfterTheRename)
{
    struct stat folder;
    ASSERT_EQ(stat(preference_directory().c_str(), &folder), 0);
    bool folder_synced = false;
    bool renamed_first = false;
    {
        const test_support::watched_fsync watch([&](int descriptor) {
            struct stat synced;
            if (fstat(descriptor, &synced) != 0 || synced.st_ino != folder.st_ino ||
                synced.st_dev != folder.st_dev)
                return 0;
            folder_synced = true;
            renamed_first = read_bytes(path_).size() == std::size_t(config_file_size) &&
                            entry_names(preference_directory()) == std::vector<std::string>{"config"};
            return 0;
        });
        save_config();
    }
    EXPECT_TRUE(folder_synced);
    EXPECT_TRUE(renamed_first);
}

TEST_F(ConfigFile, SaveLeavesNoTemporaryFile)
{
    save_config();
    struct stat info;
    EXPECT_EQ(stat(path_.c_str(), &info), 0);
    EXPECT_EQ(info.st_size, config_file_size);
    EXPECT_EQ(entry_names(preference_directory()), std::vector<std::string>{"config"});
}

// A save killed before its rename leaves its temporary file; the next save
// removes those that no one holds locked, and only names of its own scheme.
TEST_F(ConfigFile, ASaveRemovesOnlyTheUnlockedTemporariesOfEarlierSaves)
{
    const std::string ended = std::to_string(ended_process_id());
    const std::string ours = "config.new.morvane-tmp.";
    write_file(path_ + ".new.morvane-tmp." + ended + ".1", "left by a killed save");
    // A save of a game in another container: its process id looks ended here.
    write_file(path_ + ".new.morvane-tmp." + ended + ".2", "in the making");
    // A user's own file, named as an earlier scheme named temporary files.
    write_file(path_ + ".new." + ended + ".1", "the user's");
    load_config();
    {
        const lock_held_elsewhere live_save(path_ + ".new.morvane-tmp." + ended + ".2");
        ::testing::internal::CaptureStderr();
        save_config();
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    }
    EXPECT_EQ(entry_names(preference_directory()), (std::vector<std::string>{"config", "config.new." + ended + ".1",
                                                           ours + ended + ".2"}));
}

// A save keeps the old file's permission bits, where the file system keeps
// them at all: one that refuses (vfat) still gets the scores.
TEST_F(ConfigFile, ASaveKeepsTheOldFilesMode)
{
    struct Case {
        mode_t before;
        int refusal;  // what fchmod answers, 0 for the real call
        mode_t after;
    };
    const Case cases[] = {
        {0600, 0, 0600}, {0640, 0, 0640}, {0600, EPERM, 0644}, {0600, ENOTSUP, 0644}};
    const mode_t usual_mask = umask(022);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::oct << c.before << " refused " << std::dec
                                          << c.refusal);
        write_file(path_, sample_file());
        ASSERT_EQ(chmod(path_.c_str(), c.before), 0);
        load_config();
        ::testing::internal::CaptureStderr();
        {
            const test_support::watched_fchmod refuse([&](int, mode_t) { return c.refusal; });
            save_config();
        }
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        struct stat info;
        ASSERT_EQ(lstat(path_.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.after);
        EXPECT_EQ(read_bytes(path_), sample_file());
        ASSERT_EQ(unlink(path_.c_str()), 0);
    }
    umask(usual_mask);
}

// A config that is a symbolic link keeps being one: the save replaces the file
// at the end of its links, beside that file, and a dangling link gets its
// file. Relative links lead from their own folders.
TEST_F(ConfigFile, ASaveWritesThroughSymbolicLinks)
{
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links;  // name in the home folder, target
        std::string file;  // the file written, in the home folder
        bool exists;
    };
    const std::string home = home_.path().string();
    const std::string config = "Morvane/Kelm/config";
    const Case cases[] = {
        {"relative link", {{config, "../../kept/config"}}, "kept/config", true},
        {"absolute link to a relative link",
         {{config, home + "/links/one"}, {"links/one", "../kept/deeper/config"}},
         "kept/deeper/config", true},
        {"dangling link", {{config, "../../kept/new-config"}}, "kept/new-config", false},
    };
    const mode_t usual_mask = umask(022);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(home_.file("kept"));
        std::filesystem::remove_all(home_.file("links"));
        std::filesystem::create_directories(home_.file("kept/deeper"));
        std::filesystem::create_directories(home_.file("links"));
        if (c.exists) {
            write_file(home_.file(c.file), sample_file());
            ASSERT_EQ(chmod(home_.file(c.file).c_str(), 0600), 0);
        }
        for (const auto& link : c.links) {
            std::filesystem::remove(home_.file(link.first));
            ASSERT_EQ(symlink(link.second.c_str(), home_.file(link.first).c_str()), 0);
        }
        load_config();
        high_scores[0].score = 4242;
        ::testing::internal::CaptureStderr();
        save_config();
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        for (const auto& link : c.links) {
            std::error_code ignored;
            EXPECT_EQ(std::filesystem::read_symlink(home_.file(link.first), ignored), link.second);
        }
        const Bytes saved = read_bytes(home_.file(c.file));
        ASSERT_EQ(saved.size(), std::size_t(config_file_size));
        EXPECT_EQ(le32(saved, 17), 4242);
        struct stat info;
        ASSERT_EQ(stat(home_.file(c.file).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.exists ? 0600u : 0644u);
        // No temporary file stays beside the link or beside the file.
        EXPECT_EQ(entry_names(preference_directory()), std::vector<std::string>{"config"});
        const std::filesystem::path written(home_.file(c.file));
        std::vector<std::string> beside;
        for (const auto& entry : std::filesystem::directory_iterator(written.parent_path())) {
            if (entry.path().filename().string().rfind(written.filename().string() + ".", 0) == 0)
                beside.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(beside, std::vector<std::string>());
    }
    umask(usual_mask);
}

// Links that lead round in a circle are not followed for ever: the save fails
// and says why.
TEST_F(ConfigFile, ALinkLoopIsReportedNotFollowed)
{
    load_config();
    ASSERT_EQ(symlink("loop", path_.c_str()), 0);
    ASSERT_EQ(symlink("config", (preference_directory() + "/loop").c_str()), 0);
    ::testing::internal::CaptureStderr();
    alarm(10);  // a save that hangs ends the test program
    save_config();
    alarm(0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Error saving config file '" + path_ + "': Too many levels of symbolic links\n");
    EXPECT_EQ(std::filesystem::read_symlink(path_), "loop");
}

TEST_F(ConfigFile, WithoutPreferenceDirectoryNothingIsReadOrWritten)
{
    // A data home below a plain file cannot be created, so there is no
    // preference directory.
    const std::string blocker = home_.file("file");
    write_file(blocker, "x");
    setenv("XDG_DATA_HOME", (blocker + "/below").c_str(), 1);
    EXPECT_EQ(preference_directory(), "");
    high_scores[0].score = 7;
    save_config();
    load_config();
    EXPECT_EQ(high_scores[0].score, 7);
}

TEST(ConfigIntegers, LittleEndianRoundTrip)
{
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    write_int32_le(-2, file);
    write_int32_le(0x01020304, file);
    std::rewind(file);
    unsigned char bytes[8];
    ASSERT_EQ(std::fread(bytes, 1, 8, file), 8u);
    EXPECT_EQ(Bytes(bytes, bytes + 8), (Bytes{0xFE, 0xFF, 0xFF, 0xFF, 4, 3, 2, 1}));
    std::rewind(file);
    EXPECT_EQ(read_int32(file), -2);
    EXPECT_EQ(read_int32(file), 0x01020304);
    EXPECT_EQ(read_int32(file), 0);  // past the end
    std::fclose(file);
}

}  // namespace
}  // namespace morvane::kelm
