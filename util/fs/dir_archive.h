// The archive of a directory on disk, read directly and written safely by a background thread.
#pragma once

#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

#include <boost/filesystem/path.hpp>

#include "util/fs/archive.h"

namespace morvane {
namespace fs {

// File-system paths hold the UTF-8 bytes of the engine's names as they are: Linux names are bytes.
typedef boost::filesystem::path path_t;

// One queued write: the inner name given to `write` and the bytes to store.
struct pending_write {
    std::string name;
    std::string data;
};

// Reads straight from the disk; `write` only queues, and one writer thread per archive stores the
// queue oldest first, each file by a safe replace: the data goes to a new file of its own beside
// it, "name.new.morvane-tmp.<process id>.<count>" (see temporary_file), locked until it is in place
// or removed, given the permission bits of the file it replaces, if any, before the data (a file
// system that keeps no such bits refuses, which is logged at level 2 and passed over), written,
// synced and closed, each step checked; "name.bak" is replaced by a hard link to (or, failing
// that, a copy of) the old file, made under the new file's companion name, and the new file is
// renamed over the file; the folder is then synced, so the new name survives a power cut (a failed
// sync is logged, the file is in place all the same). So the old content never vanishes, a failed
// write leaves it untouched, and readers, also those of other archives over the same folder, only
// ever see a whole old or new file. A write that fails at any step, the final rename included
// (also when its new file vanished), is logged at level 3 with the failed call and the system's
// reason, and its new file is removed. When a write lands, the files in the making of that name
// that their writers have left (killed half-way, say) are removed: only those of the scheme that
// no one holds locked, so those of live writers, in any process or container, and a user's own
// files stay. Until a queued write lands, exists, read and read-mode opens answer from the queue.
// remove, rename, list, list_prefix, flush, write-mode opens and the destructor first wait until
// everything queued is written.
//
// Inner names resolve against the directory; a name that is absolute, holds a ".." part or a
// zero byte cannot leave it and throws file_not_found. An archive made with "/" is absolute:
// its inner names must be absolute paths (they begin with "/") and are used as they are.
//
// Any thread may call it. Failures of queued writes are logged at level 3, never reported to
// the writer's caller; failures in the caller's thread pass out as
// boost::filesystem::filesystem_error or file_not_found.
class dir_archive : public archive {
public:
    // "/" selects absolute mode; the empty text means the current directory at each disk
    // operation; any other text is the directory (UTF-8, relative ones to the current directory).
    explicit dir_archive(const std::string& directory);
    // Waits until every queued write is on the disk.
    ~dir_archive() override;

    using archive::read;
    // Throws file_not_found for a name that is neither queued nor a regular file.
    void read(const std::string& name, std::string& out) override;
    // Queues a copy of name and data and returns; the writer thread does the rest.
    void write(const std::string& name, const std::string& data) override;
    // A missing file is no error; a directory that is not empty throws filesystem_error.
    void remove(const std::string& name) override;
    // Replaces an existing target; throws filesystem_error when from is missing.
    void rename(const std::string& from, const std::string& to) override;
    // True for a queued name or a regular file.
    bool exists(const std::string& name) override;
    // Files (not directories) whose names begin with prefix, with prefix's directory part in front,
    // in bytewise order; names beginning with "." are skipped at every level. Empty when the
    // directory part is no directory.
    name_list list_prefix(const std::string& prefix) override;
    // Every file below dir, relative to it, in bytewise order; empty when dir is no directory.
    name_list list(const std::string& dir) override;
    void flush() override;
    // Read mode (open_mode::read without write): a queued name gives an input-only copy of its
    // newest data. Otherwise the file on the disk through the media layer, raw bytes whatever
    // the text bit: mode bits 1 open it for reading, 2 create or truncate it for writing (after
    // creating its directories and waiting for the queue, so no queued write lands over it
    // later), both or neither throw file_not_found. Throws file_not_found for a directory or
    // another non-regular path and when the file cannot be opened.
    std::streambuf* open_streambuf(const std::string& name, std::uint8_t mode) override;

    // The disk path of an inner name; throws file_not_found for a name that may not be used.
    path_t resolve(const std::string& name) const;

    // The safe replace, run by the writer thread. Logs its failures at level 3; throws when the
    // directories cannot be created or a failed new file cannot be removed.
    void write_now(const std::string& name, const std::string& data);

    // Files below directory, each as prefix + its relative name, sorted bytewise; filter keeps only
    // the top-level names that begin with it. Throws filesystem_error when a directory cannot be
    // read.
    name_list list_directory(const path_t& directory, const std::string& prefix,
                             const std::string& filter);

private:
    struct dir_id {
        unsigned long long device;
        unsigned long long inode;
    };

    void list_into(const path_t& directory, const std::string& prefix, const std::string& filter,
                   std::vector<dir_id>& open_dirs, name_list& names);
    bool find_queued(const std::string& name, std::string* data);

    void writer_start();
    void writer_stop();
    void writer_loop();
    static void writer_thread_main(dir_archive* self);

    path_t base_directory_;
    bool absolute_;

    // Serialises starting and stopping (joining) the writer thread; guards writer_.
    std::mutex control_mutex_;
    std::thread writer_;

    // Guards queue_, stop_ and running_. No other lock is taken while it is held.
    std::mutex mutex_;
    std::list<pending_write> queue_;
    bool stop_ = false;
    // The writer thread exists and will look at the queue again before it ends.
    bool running_ = false;
    std::condition_variable wake_;
};

}  // namespace fs
}  // namespace morvane
