// Nodes of the virtual file system: full names resolved to the archive that holds them, the node
// cache and the mount table.
#include "util/fs/node.h"

#include <SDL.h>
#include <boost/make_shared.hpp>
#include <boost/throw_exception.hpp>

#include "util/exception.h"
#include "util/fs/dir_archive.h"
#include "util/fs/res_archive.h"
#include "util/log.h"

namespace morvane {
namespace fs {

namespace {

// Longer than any name a file on the disk can have. Every part of a name becomes a node holding
// its full name, so a hostile name of many thousands of parts would exhaust the stack and memory.
constexpr std::size_t max_name_length = 8192;

// Set once by fill_mount_table and never cleared, so the default mounts are made once per process.
bool mount_table_filled = false;

mount_map& mount_storage() {
    static mount_map table;
    return table;
}

// SDL's text is copied, then released with SDL_free; without one the empty text comes back, which
// dir_archive takes as the current directory at each operation.
std::string base_directory_text() {
    char* const base = SDL_GetBasePath();
    if (base == nullptr) {
        log_formatted(2, "Unknown program directory, using the current directory: %s",
                      SDL_GetError());
        return std::string();
    }
    const std::string text(base);
    SDL_free(base);
    return text;
}

void fill_mount_table() {
    // Set first: every mount below asks for the table again.
    mount_table_filled = true;
    node::mount("ROOT", boost::make_shared<dir_archive>("/"));
    node::mount("PWD", boost::make_shared<dir_archive>(std::string()));
    node::mount("BASE", make_base_archive(base_directory_text()));
}

[[noreturn]] void throw_not_found(const std::string& name) {
    BOOST_THROW_EXCEPTION(file_not_found(name));
}

}  // namespace

// The redirect file is read through an archive of the program directory. Only one final LF goes:
// "../data\n" gives "../data", relative to the current directory, and "../data\n\n" keeps one LF;
// empty content means the current directory.
boost::shared_ptr<archive> make_base_archive(const std::string& program_directory) {
    boost::shared_ptr<archive> base = boost::make_shared<dir_archive>(program_directory);
    if (!base->exists("base_dir.txt")) {
        return base;
    }
    std::string moved = base->read_text("base_dir.txt");
    if (!moved.empty() && moved.back() == '\n') {
        moved.pop_back();
    }
    return boost::make_shared<dir_archive>(moved);
}

node_cache_map& node_cache() {
    static node_cache_map cache;
    return cache;
}

mount_map& mount_table() {
    if (!mount_table_filled) {
        fill_mount_table();
    }
    return mount_storage();
}

// Live nodes come from the weak cache; otherwise a single name is looked up in the mount table
// only, and any other is built on the node of what precedes its last "/", so "BASE/data/a.txt"
// recurses to the mount "BASE". The node just below an unknown first part has no parent and never
// finds an archive.
boost::shared_ptr<node> node::get(const std::string& full_name) {
    if (full_name.empty() || full_name.size() > max_name_length) {
        return boost::shared_ptr<node>();
    }
    boost::weak_ptr<node>& entry = node_cache()[full_name];
    boost::shared_ptr<node> result = entry.lock();
    if (result) {
        return result;
    }
    const std::size_t slash = full_name.rfind('/');
    if (slash == std::string::npos) {
        const mount_map& table = mount_table();
        const auto found = table.find(full_name);
        if (found != table.end()) {
            result = found->second;
        }
    } else {
        boost::shared_ptr<node> parent = get(full_name.substr(0, slash));
        result = boost::make_shared<node>();
        result->parent_ = std::move(parent);
        result->leaf_ = full_name.substr(slash + 1);
        result->full_name_ = full_name;
    }
    // The recursive lookup may have grown the cache, so the entry is looked up again.
    node_cache()[full_name] = result;
    return result;
}

// Marked resolved and probed, the node keeps its archive through locate and probe_archive, and
// having no parent it survives reset; the table holds it strongly.
void node::mount(const std::string& name, boost::shared_ptr<archive> archive) {
    mount_map& table = mount_table();
    boost::shared_ptr<node> mounted = boost::make_shared<node>();
    mounted->leaf_ = name;
    mounted->full_name_ = name;
    mounted->resolved_ = true;
    mounted->probed_ = true;
    mounted->own_archive_ = std::move(archive);
    table[name] = mounted;
}

// Only nodes alive in the cache are seen, so a mount never fetched through get is skipped.
void node::flush_all() {
    for (const auto& entry : node_cache()) {
        const boost::shared_ptr<node> live = entry.second.lock();
        if (live && live->own_archive_) {
            live->own_archive_->flush();
        }
    }
}

// Probing the parent locates it, and so each ancestor in turn. Under an archive, mounted or
// packed, the inner name restarts at the leaf, otherwise it extends the parent's: under BASE,
// data/a.txt is "data/a.txt", but if data were a packed file it would be "a.txt".
void node::locate() {
    if (resolved_) {
        return;
    }
    if (parent_) {
        parent_->probe_archive();
        if (parent_->own_archive_) {
            containing_archive_ = parent_->own_archive_;
            inner_path_ = leaf_;
        } else {
            containing_archive_ = parent_->containing_archive_;
            inner_path_ = parent_->inner_path_ + "/" + leaf_;
        }
    }
    resolved_ = true;
}

// The node's own file is opened read-only through its holder; no holder or no file ends as
// file_not_found, and data res_archive cannot open leaves a plain file.
void node::probe_archive() {
    if (probed_) {
        return;
    }
    locate();
    try {
        boost::shared_ptr<res_archive> packed = boost::make_shared<res_archive>();
        packed->open(open_streambuf(open_mode::read));
        if (packed->is_open()) {
            own_archive_ = packed;
        }
    } catch (const file_not_found&) {
        // No file here (or a directory): this node is no archive.
    }
    probed_ = true;
}

std::string node::read() {
    locate();
    if (!containing_archive_) {
        throw_not_found(full_name_);
    }
    return containing_archive_->read(inner_path_);
}

void node::write(const std::string& data) {
    locate();
    if (!containing_archive_) {
        throw_not_found(full_name_);
    }
    containing_archive_->write(inner_path_, data);
}

bool node::exists() {
    locate();
    return containing_archive_ && containing_archive_->exists(inner_path_);
}

void node::remove() {
    locate();
    if (containing_archive_) {
        containing_archive_->remove(inner_path_);
    }
}

std::streambuf* node::open_streambuf(std::uint8_t mode) {
    locate();
    if (!containing_archive_) {
        throw_not_found(full_name_);
    }
    return containing_archive_->open_streambuf(inner_path_, mode);
}

// Probing first makes a packed file list its contents rather than its holder's directory.
name_list node::list() {
    probe_archive();
    if (own_archive_) {
        return own_archive_->list(std::string());
    }
    if (containing_archive_) {
        return containing_archive_->list(inner_path_);
    }
    return name_list();
}

// Children already located keep the archive and inner name they copied from this node, so they
// need their own reset to see a change.
void node::reset() {
    if (!parent_) {
        return;
    }
    resolved_ = false;
    probed_ = false;
    inner_path_.clear();
    containing_archive_.reset();
    own_archive_.reset();
}

void node::flush() {
    if (own_archive_) {
        own_archive_->flush();
    }
}

}  // namespace fs
}  // namespace morvane
