// The abstract storage of the virtual file system: named files relative to an archive's root.
#pragma once

#include <cstdint>
#include <streambuf>
#include <string>

#include <boost/container/vector.hpp>

namespace morvane {
namespace fs {

// Bits of the mode byte that every open_streambuf of the file system takes.
namespace open_mode {
constexpr std::uint8_t read = 1;
constexpr std::uint8_t write = 2;
// Deliver the content as UTF-8 text with LF line ends.
constexpr std::uint8_t text = 8;
}  // namespace open_mode

typedef boost::container::vector<std::string> name_list;

// Storage of files under UTF-8 names with "/" between the parts, relative to the archive's root.
// Shared through boost::shared_ptr. Holds no lock of its own: each implementation states what it
// guards.
class archive {
public:
    archive() = default;
    virtual ~archive() = default;
    archive(const archive&) = delete;
    archive& operator=(const archive&) = delete;

    // Replaces out with the file's bytes, unchanged. Throws file_not_found when there is none.
    virtual void read(const std::string& name, std::string& out) = 0;

    // Default: refuses with the level-3 line "Cannot write file '%s': archive not configured for
    // writing."; stores nothing, throws nothing.
    virtual void write(const std::string& name, const std::string& data);

    // Default: refuses with "Cannot remove file '%s': archive not configured for writing.".
    virtual void remove(const std::string& name);

    // Default: refuses with "Cannot rename file '%s' to '%s': archive not configured for
    // writing.".
    virtual void rename(const std::string& from, const std::string& to);

    virtual bool exists(const std::string& name) = 0;

    // Names of the files that begin with prefix (a directory part ending in "/" followed by the
    // start of a name); each implementation states the order.
    virtual name_list list_prefix(const std::string& prefix) = 0;

    // Names below dir, relative to it, in the order of list_prefix(dir + "/"). The empty dir
    // names the archive's root and gives every file.
    virtual name_list list(const std::string& dir);

    // Default: does nothing.
    virtual void flush();

    // A buffer that the caller owns and deletes. Default: the whole file, read through `read`
    // (decoded as text when the mode has open_mode::text), in a std::stringbuf open for input and
    // output; a mode with open_mode::write draws the refusal line "Cannot open file '%s' for
    // writing: archive not configured for writing." but is not refused, and what is written into
    // the buffer is stored nowhere. Lets read's file_not_found through, allocating nothing.
    virtual std::streambuf* open_streambuf(const std::string& name, std::uint8_t mode);

    // The file's bytes, through the virtual read (whose exceptions pass unchanged).
    std::string read(const std::string& name);
    // decode_text of the file's bytes.
    std::string read_text(const std::string& name);
    void read_text(const std::string& name, std::string& out);
};

}  // namespace fs
}  // namespace morvane
