// The archive of a directory on disk, read directly and written safely by a background thread.
#include "util/fs/dir_archive.h"

#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>

#include <SDL.h>
#include <boost/filesystem/directory.hpp>
#include <boost/filesystem/exception.hpp>
#include <boost/filesystem/operations.hpp>
#include <boost/throw_exception.hpp>

#include "util/exception.h"
#include "util/fs/generic_stream.h"
#include "util/fs/sdl_rw_device.h"
#include "util/log.h"
#include "util/temporary_name.h"

namespace morvane {
namespace fs {

namespace {

namespace bfs = boost::filesystem;

[[noreturn]] void throw_not_found(const std::string& name) {
    BOOST_THROW_EXCEPTION(file_not_found(name));
}

bool has_parent_reference(const std::string& name) {
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) {
            end = name.size();
        }
        if (name.compare(start, end - start, "..") == 0) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

bool is_regular(const path_t& path) {
    return bfs::is_regular_file(bfs::status(path));
}

std::string error_text(const char* operation, const path_t& first, const path_t& second,
                       int error_number) {
    const boost::system::error_code code(error_number, boost::system::system_category());
    return bfs::filesystem_error(operation, first, second, code).what();
}

bool write_all(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Gives the open new file the permission bits of the target (of the file it links to) when there
// is one, so that a private file stays private. Answers whether that worked or was not needed.
bool take_permissions(int fd, const path_t& target) {
    struct stat info;
    if (::stat(target.c_str(), &info) != 0) {
        return true;  // a first write keeps the usual permissions
    }
    return ::fchmod(fd, info.st_mode & 0777) == 0;
}

// Writes the data to a new file of its own beside the target, with the target's permission bits,
// completely or not at all: a failed write, sync or close removes it again. Answers its name, or
// the empty path when it failed.
path_t write_new_file(const path_t& target, const std::string& data) {
    std::string name;
    int fd = -1;
    make_temporary(target.native(), name, [&fd](const std::string& tried) {
        fd = ::open(tried.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        return fd < 0 ? errno : 0;
    });
    const path_t fresh(name);
    if (fd < 0) {
        log_formatted(3, "Failed to open file '%s' for writing.", fresh.string());
        return path_t();
    }
    bool ok = take_permissions(fd, target) && write_all(fd, data) && ::fsync(fd) == 0;
    if (::close(fd) != 0) {
        ok = false;
    }
    if (ok) {
        return fresh;
    }
    log_error("Failed to write %s bytes to '%s'.", std::to_string(data.size()), fresh.c_str());
    bfs::remove(fresh);
    return path_t();
}

// Keeps the old content under the backup name while the target itself stays in place, so the
// target never vanishes, whatever fails later. The backup is made under a name of its own and
// renamed over the old backup, so writers of the same file in other archives do not collide.
void back_up(const path_t& target, const path_t& backup) {
    struct stat info;
    if (::lstat(target.c_str(), &info) != 0) {
        return;  // the first write of a file has nothing to keep
    }
    std::string copy_name;
    const char* operation = "link";
    int error = make_temporary(backup.native(), copy_name, [&target](const std::string& tried) {
        return ::link(target.c_str(), tried.c_str()) == 0 ? 0 : errno;
    });
    if (error != 0 && error != ENOENT) {
        // No hard links on this file system (or for this kind of file): copy instead.
        operation = "copy_file";
        error = make_temporary(backup.native(), copy_name, [&target](const std::string& tried) {
            boost::system::error_code code;
            bfs::copy_file(target, path_t(tried), bfs::copy_options::none, code);
            return code.value();
        });
        if (error != 0 && error != EEXIST) {
            ::unlink(copy_name.c_str());  // a copy that broke off half-way
        }
    }
    const path_t copy(copy_name);
    if (error == ENOENT) {
        return;  // the target went away meanwhile: nothing to keep
    }
    if (error != 0) {
        log_error("Error backing up '%s': %s", target.string(),
                  error_text(operation, target, copy, error).c_str());
        return;
    }
    // rename never replaces a directory standing where the backup should go.
    if (::rename(copy.c_str(), backup.c_str()) != 0) {
        log_error("Error backing up '%s': %s", target.string(),
                  error_text("rename", copy, backup, errno).c_str());
    }
    // When the backup already was another name of the same file (another writer linked it a
    // moment ago), rename leaves both names as they are: the temporary one goes here.
    ::unlink(copy.c_str());
}

// Answers whether the new file is in place.
bool move_into_place(const path_t& fresh, const path_t& target) {
    if (::rename(fresh.c_str(), target.c_str()) == 0) {
        return true;
    }
    const int error_number = errno;
    if (bfs::exists(bfs::symlink_status(fresh))) {
        log_error("Error renaming '%s': %s", fresh.string(),
                  error_text("rename", fresh, target, error_number).c_str());
    }
    return false;
}

// The folder that holds the target.
path_t folder_of(const path_t& target) {
    return target.has_parent_path() ? target.parent_path() : path_t(".");
}

// Forces the folder's entries to the disk, so that the file just renamed into it keeps its new
// content after a power cut.
void sync_folder(const path_t& target) {
    const path_t folder = folder_of(target);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int error_number = fd < 0 ? errno : 0;
    if (fd >= 0) {
        if (::fsync(fd) != 0) {
            error_number = errno;
        }
        ::close(fd);
    }
    if (error_number != 0) {
        log_error("Error syncing the folder of '%s': %s", target.string(),
                  error_text("fsync", folder, path_t(), error_number).c_str());
    }
}

// Removes the temporary files of the target and of its backup left by processes that have ended
// (killed half-way through a write), so they cannot pile up. Those of live processes, this one
// included, may be in use and stay. Best effort: what cannot be listed or removed stays.
void remove_stale_temporaries(const path_t& target, const path_t& backup) {
    const path_t directory = folder_of(target);
    const std::string target_leaf = target.filename().string();
    const std::string backup_leaf = backup.filename().string();
    boost::system::error_code code;
    for (bfs::directory_iterator it(directory, code), end; !code && it != end; it.increment(code)) {
        const std::string leaf = it->path().filename().string();
        pid_t owner = temporary_name_owner(leaf, target_leaf);
        if (owner == 0) {
            owner = temporary_name_owner(leaf, backup_leaf);
        }
        if (owner > 0 && ::kill(owner, 0) != 0 && errno == ESRCH) {
            ::unlink(it->path().c_str());
        }
    }
}

const char* sdl_mode(std::uint8_t mode);

// Files opened for reading go to the media layer as they are. Files opened for writing get an
// unbuffered C stream under the media layer's handle: the media layer has no flush of its own,
// so a flushed stream (a log line at a time) must reach the file with each write.
SDL_RWops* open_rwops(const bfs::path& path, std::uint8_t mode) {
    if ((mode & open_mode::write) == 0) {
        return SDL_RWFromFile(path.c_str(), sdl_mode(mode));
    }
    std::FILE* const file = std::fopen(path.c_str(), sdl_mode(mode));
    if (file == nullptr) {
        return nullptr;
    }
    std::setvbuf(file, nullptr, _IONBF, 0);
    SDL_RWops* const ops = SDL_RWFromFP(file, SDL_TRUE);
    if (ops == nullptr) {
        std::fclose(file);
    }
    return ops;
}

const char* sdl_mode(std::uint8_t mode) {
    switch (mode & (open_mode::read | open_mode::write)) {
    case open_mode::read:
        return "rb";
    case open_mode::write:
        return "wb";
    default:
        return "";  // the media layer refuses it
    }
}

}  // namespace

dir_archive::dir_archive(const std::string& directory) : absolute_(directory == "/") {
    if (!absolute_) {
        base_directory_ = path_t(directory);
    }
}

dir_archive::~dir_archive() {
    try {
        writer_stop();
    } catch (...) {
        handle_current_exception();
    }
}

path_t dir_archive::resolve(const std::string& name) const {
    if (name.find('\0') != std::string::npos) {
        throw_not_found(name);
    }
    if (absolute_) {
        if (name.empty() || name[0] != '/') {
            throw_not_found(name);
        }
        return path_t(name);
    }
    if ((!name.empty() && name[0] == '/') || has_parent_reference(name)) {
        throw_not_found(name);
    }
    if (base_directory_.empty()) {
        // The empty path names no directory, so the root (a listing's directory part) is ".".
        return path_t(name.empty() ? "." : name);
    }
    return base_directory_ / name;
}

void dir_archive::read(const std::string& name, std::string& out) {
    generic_stream<std::istream> in(open_streambuf(name, open_mode::read));
    if (in.rdbuf() == nullptr) {
        throw_not_found(name);
    }
    out.clear();
    char block[4096];
    while (in) {
        in.read(block, sizeof block);
        out.append(block, static_cast<std::size_t>(in.gcount()));
    }
}

void dir_archive::write(const std::string& name, const std::string& data) {
    bool running = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(pending_write{name, data});
        running = running_;
    }
    wake_.notify_one();
    // A running writer looks at the queue again before it ends, so it takes this entry.
    if (!running) {
        writer_start();
    }
}

void dir_archive::remove(const std::string& name) {
    writer_stop();
    bfs::remove(resolve(name));
}

void dir_archive::rename(const std::string& from, const std::string& to) {
    // Queued writes of either name land first, not after the rename under the old name.
    writer_stop();
    bfs::rename(resolve(from), resolve(to));
}

bool dir_archive::exists(const std::string& name) {
    if (find_queued(name, nullptr)) {
        return true;
    }
    return is_regular(resolve(name));
}

name_list dir_archive::list_prefix(const std::string& prefix) {
    writer_stop();
    const std::size_t slash = prefix.rfind('/');
    const std::string dir_part = slash == std::string::npos ? std::string() : prefix.substr(0, slash + 1);
    const std::string filter = prefix.substr(dir_part.size());
    const path_t directory = resolve(dir_part);
    if (!bfs::is_directory(bfs::status(directory))) {
        return name_list();
    }
    return list_directory(directory, dir_part, filter);
}

name_list dir_archive::list(const std::string& dir) {
    writer_stop();
    const path_t directory = resolve(dir);
    if (!bfs::is_directory(bfs::status(directory))) {
        return name_list();
    }
    return list_directory(directory, std::string(), std::string());
}

void dir_archive::flush() {
    writer_stop();
}

std::streambuf* dir_archive::open_streambuf(const std::string& name, std::uint8_t mode) {
    const bool writing = (mode & open_mode::write) != 0;
    std::string queued;
    if (!writing && find_queued(name, &queued)) {
        return new std::stringbuf(queued, std::ios_base::in);
    }
    if (writing) {
        writer_stop();
    }
    const path_t path = resolve(name);
    const bfs::file_status status = bfs::status(path);
    if (bfs::exists(status) && !bfs::is_regular_file(status)) {
        throw_not_found(name);
    }
    if (writing && path.has_parent_path()) {
        bfs::create_directories(path.parent_path());
    }
    SDL_RWops* const ops = open_rwops(path, mode);
    if (ops == nullptr) {
        throw_not_found(name);
    }
    const boost::shared_ptr<SDL_RWops> shared(ops, rwops_close);
    return new sdl_rw_streambuf(sdl_rw_device(shared));
}

void dir_archive::write_now(const std::string& name, const std::string& data) {
    const path_t target = resolve(name);
    const path_t backup = resolve(name + ".bak");
    if (target.has_parent_path()) {
        bfs::create_directories(target.parent_path());
    }
    const path_t fresh = write_new_file(target, data);
    if (fresh.empty()) {
        return;
    }
    back_up(target, backup);
    if (move_into_place(fresh, target)) {
        sync_folder(target);
        remove_stale_temporaries(target, backup);
    }
}

name_list dir_archive::list_directory(const path_t& directory, const std::string& prefix,
                                      const std::string& filter) {
    std::vector<dir_id> open_dirs;
    name_list names;
    list_into(directory, prefix, filter, open_dirs, names);
    std::sort(names.begin(), names.end());
    return names;
}

void dir_archive::list_into(const path_t& directory, const std::string& prefix,
                            const std::string& filter, std::vector<dir_id>& open_dirs,
                            name_list& names) {
    // A directory already being listed further up (a link loop) is not entered again.
    struct stat info;
    if (::stat(directory.c_str(), &info) == 0) {
        const dir_id id{static_cast<unsigned long long>(info.st_dev),
                        static_cast<unsigned long long>(info.st_ino)};
        for (const dir_id& open : open_dirs) {
            if (open.device == id.device && open.inode == id.inode) {
                return;
            }
        }
        open_dirs.push_back(id);
    }
    const std::size_t depth = open_dirs.size();
    for (bfs::directory_iterator it(directory), end; it != end; ++it) {
        const std::string leaf = it->path().filename().string();
        if (leaf[0] == '.') {
            continue;
        }
        if (!filter.empty() && leaf.compare(0, filter.size(), filter) != 0) {
            continue;
        }
        if (bfs::is_directory(bfs::status(it->path()))) {
            list_into(it->path(), prefix + leaf + "/", std::string(), open_dirs, names);
            open_dirs.resize(depth);
        } else {
            names.push_back(prefix + leaf);
        }
    }
}

bool dir_archive::find_queued(const std::string& name, std::string* data) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = queue_.rbegin(); it != queue_.rend(); ++it) {
        if (it->name == name) {
            if (data != nullptr) {
                *data = it->data;
            }
            return true;
        }
    }
    return false;
}

void dir_archive::writer_start() {
    std::lock_guard<std::mutex> control(control_mutex_);
    std::lock_guard<std::mutex> lock(mutex_);
    if (running_) {
        return;
    }
    // Stops join under control_mutex_, so a thread that has ended was joined already. The thread
    // waits for mutex_ before it looks at running_, so it is marked running only once it exists:
    // a thread that cannot be started leaves the entries queued for the next write to start one.
    stop_ = false;
    writer_ = std::thread(&dir_archive::writer_thread_main, this);
    running_ = true;
}

void dir_archive::writer_stop() {
    std::lock_guard<std::mutex> control(control_mutex_);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!writer_.joinable()) {
            return;
        }
        stop_ = true;
    }
    wake_.notify_one();
    writer_.join();
    writer_ = std::thread();
}

void dir_archive::writer_thread_main(dir_archive* self) {
    self->writer_loop();
}

void dir_archive::writer_loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return !queue_.empty() || stop_; });
        if (queue_.empty()) {
            running_ = false;
            return;
        }
        // Only this thread removes the front entry, and the list never moves its elements.
        const pending_write& entry = queue_.front();
        lock.unlock();
        try {
            log_formatted(0, "Writing file (asynchronously): '%s'", entry.name);
            write_now(entry.name, entry.data);
        } catch (...) {
            try {
                log_formatted(3, "Exception occurred while writing to file '%s'", entry.name);
                handle_current_exception();
            } catch (...) {
                // A failure to log must not end the writer with entries still queued.
            }
        }
        lock.lock();
        queue_.pop_front();
    }
}

}  // namespace fs
}  // namespace morvane
