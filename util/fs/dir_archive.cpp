// The archive of a directory on disk, read directly and written safely by a background thread.
#include "util/fs/dir_archive.h"

#include <cerrno>
#include <fcntl.h>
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
#include "util/temporary_file.h"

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

// The reason of a failed call: its name and the operating system's text for the error.
std::string failed_call(const char* call, int error_number) {
    const boost::system::error_code code(error_number, boost::system::system_category());
    return std::string(call) + ": " + code.message();
}

// Writes all the data. Answers 0 or why it stopped short (an errno; EIO when write wrote nothing).
int write_all(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return errno;
        }
        if (n == 0) {
            return EIO;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// Gives the new file the permission bits of the target (of the file it links to) when there is
// one, so that a private file stays private. A file system that keeps no such bits refuses, which
// is logged and passed over: the content matters more than its mode. Answers false, with the
// failure logged, when the write must stop.
bool give_permissions(int fd, const path_t& target, const path_t& fresh) {
    const int error = take_permissions(fd, target.native());
    if (error == 0) {
        return true;
    }
    if (permissions_refused(error)) {
        log_message(2, "Permissions of '" + target.string() + "' not kept: " +
                           failed_call("fchmod", error));
        return true;
    }
    log_error("Failed to set the permissions of '%s': %s", fresh.string(),
              failed_call("fchmod", error).c_str());
    return false;
}

// Writes the data to a new file of its own beside the target, with the target's permission bits,
// and syncs and closes it, each step checked. Answers whether that worked; when not, the failure
// is logged with its reason and the caller removes the file.
bool fill_new_file(int fd, const path_t& target, const path_t& fresh, const std::string& data) {
    if (!give_permissions(fd, target, fresh)) {
        ::close(fd);
        return false;
    }
    int error = write_all(fd, data);
    if (error != 0) {
        // The usual line as readers of the log know it, then the reason.
        log_message(3, "Failed to write " + std::to_string(data.size()) + " bytes to '" +
                           fresh.string() + "'. " + failed_call("write", error));
        ::close(fd);
        return false;
    }
    if (::fsync(fd) != 0) {
        error = errno;
        log_error("Failed to sync '%s': %s", fresh.string(), failed_call("fsync", error).c_str());
        ::close(fd);
        return false;
    }
    if (::close(fd) != 0) {
        error = errno;
        log_error("Failed to close '%s': %s", fresh.string(), failed_call("close", error).c_str());
        return false;
    }
    return true;
}

// Keeps the old content under the backup name while the target itself stays in place, so the
// target never vanishes, whatever fails later. The backup is made under the new file's companion
// name and renamed over the old backup, so writers of the same file in other archives do not
// collide.
void back_up(const path_t& target, const path_t& backup, const path_t& copy) {
    struct stat info;
    if (::lstat(target.c_str(), &info) != 0) {
        return;  // the first write of a file has nothing to keep
    }
    // The companion is this writer's while its new file is locked: one left by a writer of an
    // earlier process with the same id and count goes.
    ::unlink(copy.c_str());
    const char* operation = "link";
    int error = ::link(target.c_str(), copy.c_str()) == 0 ? 0 : errno;
    if (error != 0 && error != ENOENT) {
        // No hard links on this file system (or for this kind of file): copy instead.
        operation = "copy_file";
        boost::system::error_code code;
        bfs::copy_file(target, copy, bfs::copy_options::none, code);
        error = code.value();
        if (error != 0) {
            ::unlink(copy.c_str());  // a copy that broke off half-way
        }
    }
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
    // moment ago), rename leaves both names as they are: the companion goes here.
    ::unlink(copy.c_str());
}

// Answers whether the new file is in place. When it is not, the failure is logged with its reason
// (also when the new file vanished, so the write is never lost without a word) and the new file
// is removed.
bool move_into_place(const path_t& fresh, const path_t& target) {
    if (::rename(fresh.c_str(), target.c_str()) == 0) {
        return true;
    }
    const int error_number = errno;
    log_error("Error renaming '%s': %s", fresh.string(),
              error_text("rename", fresh, target, error_number).c_str());
    bfs::remove(fresh);
    return false;
}

// Forces the folder's entries to the disk, so that the file just renamed into it keeps its new
// content after a power cut. A failure is logged; the file is in place all the same.
void sync_folder(const path_t& target) {
    const int error_number = sync_folder_of(target.native());
    if (error_number != 0) {
        log_error("Error syncing the folder of '%s': %s", target.string(),
                  error_text("fsync", path_t(folder_of(target.native())), path_t(), error_number).c_str());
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
    // Locked until the new file is in place or removed, so no other writer takes it for a
    // leftover meanwhile.
    temporary_file fresh_file(target.native());
    const path_t fresh(fresh_file.name());
    if (fresh_file.error() != 0) {
        log_formatted(3, "Failed to open file '%s' for writing.", fresh.string());
        return;
    }
    if (!fill_new_file(fresh_file.release_descriptor(), target, fresh, data)) {
        bfs::remove(fresh);
        return;
    }
    back_up(target, backup, path_t(fresh_file.companion_name()));
    if (move_into_place(fresh, target)) {
        sync_folder(target);
        remove_stale_temporaries(target.native());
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
