// Nodes of the virtual file system: full names resolved to the archive that holds them, the node
// cache and the mount table.
#pragma once

#include <cstdint>
#include <string>

#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/unordered_map.hpp>
#include <boost/weak_ptr.hpp>

#include "util/fs/archive.h"

namespace morvane {
namespace fs {

// One named location, such as BASE/data/maps/a.txt: the first part names a mount. On first use
// it finds the archive that holds its file (the nearest ancestor with an archive mounted there or
// that is itself a packed archive file) and its name inside it. Names are used verbatim.
//
// Nothing here is locked: callers keep lookups, mounts and the first use of a node on one thread
// at a time. The archives guard themselves.
class node {
public:
    // The node of a full name, shared with every live holder of the same name; empty for the empty
    // name, for a single name that is no mount and for a name longer than 8192 bytes. Fills the
    // mount table on first need.
    static boost::shared_ptr<node> get(const std::string& full_name);

    // Makes or replaces the mount of that name (no "/" in it).
    static void mount(const std::string& name, boost::shared_ptr<archive> archive);

    // Flushes the archive of every live cached node that has one.
    static void flush_all();

    // Bytes of the file. Throws file_not_found (with the full name) when no archive holds the
    // node; the archive's own exceptions pass unchanged.
    std::string read();
    // Hands the data to the holding archive's write; throws file_not_found without one.
    void write(const std::string& data);
    bool exists();
    // Does nothing without a holding archive.
    void remove();
    // A buffer owned by the caller; throws file_not_found without a holding archive.
    std::streambuf* open_streambuf(std::uint8_t mode);
    // Names below the node, relative to it: an archive at the node lists its root.
    name_list list();

    // Forgets the location (not for a node without a parent), so the next use finds it again,
    // for example after a packed archive file was created or replaced.
    void reset();
    // Flushes the archive at this node, if any.
    void flush();

    // Works out the holding archive and the inner name, once.
    void locate();
    // Finds out, once, whether this node's own file is a packed archive. Any exception other than
    // file_not_found passes out and leaves the node unprobed.
    void probe_archive();

    const std::string& full_name() const { return full_name_; }
    const std::string& leaf() const { return leaf_; }
    const boost::shared_ptr<node>& parent() const { return parent_; }

    node() = default;
    node(const node&) = delete;
    node& operator=(const node&) = delete;

private:
    boost::shared_ptr<node> parent_;
    std::string leaf_;
    std::string full_name_;
    bool resolved_ = false;
    bool probed_ = false;
    boost::shared_ptr<archive> own_archive_;
    boost::shared_ptr<archive> containing_archive_;
    std::string inner_path_;
};

typedef boost::unordered_map<std::string, boost::weak_ptr<node>> node_cache_map;
typedef boost::unordered_map<std::string, boost::shared_ptr<node>> mount_map;

// The process-wide cache from full name to node; it keeps no node alive.
node_cache_map& node_cache();

// The archive that "BASE" mounts for the program's directory: that directory, or the directory
// named by a "base_dir.txt" in it (read as text, one final LF dropped, relative to the current
// directory; "/" gives an absolute archive).
boost::shared_ptr<archive> make_base_archive(const std::string& program_directory);

// The process-wide mount table, filled on first use with "ROOT" (absolute paths), "PWD" (the
// current directory) and "BASE" (the program's directory, or the directory named by its
// "base_dir.txt"; the current directory when the media layer knows no program directory).
mount_map& mount_table();

}  // namespace fs
}  // namespace morvane
