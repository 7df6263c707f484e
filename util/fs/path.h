// Paths of alternatives: an ordered list of nodes where one file may be found.
#pragma once

#include <cstdint>
#include <string>

#include <boost/container/vector.hpp>
#include <boost/filesystem/path.hpp>
#include <boost/shared_ptr.hpp>

#include "util/fs/archive.h"
#include "util/fs/node.h"

namespace morvane {
namespace fs {

// The file name engine code passes around: alternative nodes in order of preference, written
// joined with "|". Reading takes the first alternative that has the file, writing goes to the
// first alternative, listing merges them all. Every change ends by merging neighbouring
// alternatives that are the same node.
//
// An alternative whose archive refuses its name (file_not_found, for example for a name that
// would leave the archive's root), or whose name the operating system refuses (too long, a file
// used as a directory, bytes or characters the file system does not take), holds no file:
// reading, opening, exists and list pass over it as over a missing file. Other failures of the
// operating system pass out.
//
// An alternative may be empty: a piece of the text that names no node (a single name that is no
// mount). It is kept as a place in the list: it shows as the empty text in to_string, stays empty
// under += and /=, and is passed over by every file operation, as a node without a file would be.
//
// No lock of its own: the node layer's rules apply (callers serialise first uses).
class path {
public:
    path() = default;
    // Splits at every "|"; each non-empty piece becomes the node of that name (verbatim).
    explicit path(const std::string& text);

    // "ROOT" followed by the absolute form (against the initial current directory) of a path of
    // the operating system, for example ROOT//home/x.cfg for /home/x.cfg.
    static path from_os_path(const boost::filesystem::path& os_path);
    // The same for a UTF-8 name of the operating system.
    static path from_os_path(const std::string& name);

    std::string to_string() const;
    // Of the first alternative's leaf, the text after its last "." (none when that is its first
    // character).
    std::string extension() const;
    bool empty() const { return alternatives_.empty(); }
    bool exists() const;
    // Removes the file at every alternative.
    void remove() const;
    // The first buffer an alternative gives (only the first alternative for a mode with the write
    // bit); null, after a level-2 line for each alternative that had no such file, when none does.
    // Owned by the caller. Exceptions other than file_not_found pass out.
    std::streambuf* open_streambuf(std::uint8_t mode) const;
    // Every alternative replaced by its parent; alternatives without one dropped.
    path parent() const;

    path& operator|=(const path& other);
    // Every alternative's full name followed by the suffix.
    path& operator+=(const std::string& suffix);
    // Every alternative's full name followed by "/" and the name.
    path& operator/=(const std::string& name);

    // Bytes of the first alternative that has the file; file_not_found naming every alternative
    // (to_string) when none has.
    std::string read() const;
    // decode_text of read().
    std::string read_text() const;
    // Writes to the first alternative only; file_not_found when there is none.
    void write(const std::string& data) const;
    // One alternative: its listing as it is; several: the union, sorted bytewise.
    name_list list() const;

    const boost::container::vector<boost::shared_ptr<node>>& alternatives() const {
        return alternatives_;
    }

private:
    void unique();

    boost::container::vector<boost::shared_ptr<node>> alternatives_;
};

}  // namespace fs
}  // namespace morvane
