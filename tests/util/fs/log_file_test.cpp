// Tests of the file logger.
#include "util/fs/log_file.h"

#include "tests/support/file_contents.h"
#include "tests/support/temp_dir.h"

#include "util/exception.h"

#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace morvane {
namespace {

using namespace test_support;

// The messages of a log file's lines, each checked to be a whole stamped line.
std::vector<std::string> messages_in(const std::string& file) {
    // A line without a leading '[' and a "] " fails the check but is kept whole, so the comparison
    // shows it.
    std::vector<std::string> messages;
    std::istringstream in(read_file(file));
    std::string line;
    while (std::getline(in, line)) {
        const auto end = line.find("] ");
        // Only the text after the first "] " is kept, so a message may itself contain "] ".
        EXPECT_TRUE(line.size() > 0 && line[0] == '[' && end != std::string::npos) << line;
        messages.push_back(end == std::string::npos ? line : line.substr(end + 2));
    }
    return messages;
}

// Levels 0 to 5 inclusive, each message being the prefix followed by its level.
void log_every_level(const std::string& prefix) {
    for (int level = 0; level <= 5; ++level)
        log_message(level, prefix + std::to_string(level));
}

bool registered(const logger* sink) {
    // The registry is read under log_mutex, the same lock that logging holds, so the lookup never
    // meets a registry being changed.
    std::lock_guard<log_mutex_type> lock(log_mutex());
    const std::vector<logger*>& registry = logger_registry();
    return std::find(registry.begin(), registry.end(), sink) != registry.end();
}

// A minimum of 2 gives m2 to m4. Any minimum at or below 0 gives m0 to m4. A minimum of 5 or above
// gives nothing. The level 5 message is absent in every case.
TEST(LogFile, WritesLinesAtOrAboveItsLevel) {
    temp_dir dir;
    struct Case {
        int min_level;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {2, {"m2", "m3", "m4"}},
        {0, {"m0", "m1", "m2", "m3", "m4"}},
        {-7, {"m0", "m1", "m2", "m3", "m4"}},
        {5, {}},
        {9, {}},
    };
    for (const Case& c : cases) {
        // Each case gets its own file, so lines from one case never show up in another.
        const std::string name = dir.file("level" + std::to_string(c.min_level) + ".log");
        {
            // The sink is scoped so it is destroyed, flushing and closing its file, before
            // messages_in reads it.
            log_file sink(name, c.min_level);
            log_every_level("m");
        }
        EXPECT_EQ(messages_in(name), c.expected) << c.min_level;
    }
}

// An archive whose files, opened for writing, record what reaches them and when they are
// flushed.
class recording_archive : public fs::archive {
public:
    // The record is shared between the archive and each buffer, so it can still be checked after
    // the sink has deleted its buffer.
    struct record {
        std::string data;
        std::vector<std::string> flushed;  // the data at each flush
        bool deleted = false;
    };

    // The archive only supports writing: reads throw file_not_found, nothing exists, and listings
    // are empty.
    void read(const std::string& name, std::string&) override { throw file_not_found(name); }
    bool exists(const std::string&) override { return false; }
    fs::name_list list_prefix(const std::string&) override { return {}; }
    // Name and mode are ignored, and each call returns a new buffer over the one shared record.
    // Its deleted flag shows when the owner has deleted it.
    std::streambuf* open_streambuf(const std::string&, std::uint8_t) override {
        return new buffer(file);
    }

    std::shared_ptr<record> file = std::make_shared<record>();

private:
    class buffer : public std::streambuf {
    public:
        explicit buffer(std::shared_ptr<record> file) : file_(std::move(file)) {}
        ~buffer() override { file_->deleted = true; }

    protected:
        // No put area is ever set, so every character written arrives here one at a time and is
        // appended. An eof argument adds nothing.
        int_type overflow(int_type c) override {
            if (!traits_type::eq_int_type(c, traits_type::eof()))
                file_->data += traits_type::to_char_type(c);
            return traits_type::not_eof(c);
        }
        // Each sync stores a copy of all data so far, so flushed[i] shows exactly what had arrived
        // at the i-th flush.
        int sync() override {
            file_->flushed.push_back(file_->data);
            return 0;
        }

    private:
        std::shared_ptr<record> file_;
    };
};

// The sink has minimum level 1. "first" and the two-line message are written, "skipped" at level 0
// is dropped, and there is one flush per written message.
TEST(LogFile, EachLineIsWrittenWholeAndFlushed) {
    const auto archive = boost::make_shared<recording_archive>();
    fs::node::mount("LOGTEST", archive);
    const std::shared_ptr<recording_archive::record> file = archive->file;
    {
        log_file sink(fs::path("LOGTEST/x.log"), 1);
        log_message(1, "first");
        log_message(0, "skipped");
        log_message(3, "second\nwith a line break");
        ASSERT_EQ(file->flushed.size(), 2u);
        // The first flush holds exactly the first line, up to and including its '\n'.
        EXPECT_EQ(file->flushed[0], file->data.substr(0, file->data.find('\n') + 1));
        EXPECT_EQ(file->flushed[1], file->data);
        EXPECT_FALSE(file->deleted);
    }
    // Once the sink is gone its buffer is deleted, and the later "after" leaves the record
    // unchanged.
    EXPECT_TRUE(file->deleted);
    log_message(4, "after");
    EXPECT_EQ(file->flushed.size(), 2u);
    const std::string& data = file->data;
    // "] first\n" is 8 characters, so the first line ends right after "first", with no trailing
    // text.
    EXPECT_EQ(data.find("] first\n") + 8, data.find('\n') + 1);
    EXPECT_EQ(data.find("skipped"), std::string::npos);
    // The line break inside the message is kept as it is, with no stamp before its second part,
    // and one '\n' closes the whole message.
    EXPECT_EQ(data.substr(data.rfind("] second")), "] second\nwith a line break\n");
}

// The sink is still alive when the file is read, so the line was already on disk.
TEST(LogFile, EachLineReachesTheDiskBeforeTheSinkCloses) {
    temp_dir dir;
    const std::string name = dir.file("live.log");
    log_file sink(name, 0);
    log_message(2, "on disk");
    EXPECT_EQ(messages_in(name), std::vector<std::string>{"on disk"});
}

// Each of the four constructors (boost path, fs::path, std::string, const char*) truncates the
// file. Each read shows only the latest message, and "old line" is gone after the first.
TEST(LogFile, EveryConstructorOpensItsFileAnew) {
    temp_dir dir;
    const std::string name = dir.file("sub/dir/anew.log");
    boost::filesystem::create_directories(dir.file("sub/dir"));
    write_file(name, "old line\n");
    {
        log_file sink(boost::filesystem::path(name), 0);
        log_message(2, "boost path");
    }
    EXPECT_EQ(messages_in(name), std::vector<std::string>{"boost path"});
    {
        log_file sink(fs::path::from_os_path(name), 0);
        log_message(2, "engine path");
    }
    EXPECT_EQ(messages_in(name), std::vector<std::string>{"engine path"});
    {
        log_file sink(std::string(name), 0);
        log_message(2, "text");
    }
    EXPECT_EQ(messages_in(name), std::vector<std::string>{"text"});
    {
        log_file sink(name.c_str(), 0);
        log_message(2, "characters");
    }
    EXPECT_EQ(messages_in(name), std::vector<std::string>{"characters"});
}

// Although the file cannot be opened, the sink stays registered. Later messages go nowhere without
// disturbing the directory. A sink on an empty path is registered as well.
TEST(LogFile, UnopenableFileStaysRegisteredAndWritesNothing) {
    temp_dir dir;
    const std::string name = dir.file("taken");
    boost::filesystem::create_directories(name);  // a directory stands where the file would go
    {
        // The failed open logs a warning while the sink is already registered but not set up.
        log_file sink(name, 0);
        EXPECT_TRUE(registered(&sink));
        log_every_level("ignored");
        log_message(3, "still fine");
    }
    EXPECT_TRUE(boost::filesystem::is_directory(name));
    log_file empty(fs::path(), 0);
    log_message(2, "nowhere to go");
    EXPECT_TRUE(registered(&empty));
}

TEST(LogFile, TwoFilesGetTheirOwnLevelsInTheSameOrder) {
    temp_dir dir;
    const std::string all = dir.file("all.log");
    const std::string errors = dir.file("errors.log");
    {
        log_file everything(all, 0);
        log_file worst(errors, 3);
        for (int i = 0; i < 6; ++i)
            log_message(i % 5, "line " + std::to_string(i));
        EXPECT_TRUE(registered(&everything));
    }
    EXPECT_EQ(messages_in(all), (std::vector<std::string>{"line 0", "line 1", "line 2", "line 3",
                                                          "line 4", "line 5"}));
    EXPECT_EQ(messages_in(errors), (std::vector<std::string>{"line 3", "line 4"}));
}

}  // namespace
}  // namespace morvane
