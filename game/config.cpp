// The high-score and statistics file.
#include "game/config.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <limits>
#include <memory>

#include "util/temporary_file.h"

namespace morvane::kelm {

HighScoreEntry high_scores[high_score_count];
LevelStats level_stats[50];
std::int32_t highest_map = 0;
unsigned char config_reserved[16];

namespace {

constexpr int level_stats_offset = 1 + high_score_count * 20;
constexpr int highest_map_offset = level_stats_offset + 50 * 12;
constexpr int reserved_offset = highest_map_offset + 4;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Set when the last load found a file it could not read: saving over it would
// replace scores this run never saw.
bool save_forbidden = false;

std::int32_t get_int32(const unsigned char* bytes)
{
    const std::uint32_t value = std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 |
                                std::uint32_t(bytes[2]) << 16 | std::uint32_t(bytes[3]) << 24;
    return std::int32_t(value);
}

void put_int32(unsigned char* bytes, std::int32_t value)
{
    const auto bits = std::uint32_t(value);
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
}

std::string config_path(const std::string& directory)
{
    return directory + "/config";
}

void clear_config()
{
    std::memset(high_scores, 0, sizeof high_scores);
    std::memset(level_stats, 0, sizeof level_stats);
    highest_map = 0;
    std::memset(config_reserved, 0, sizeof config_reserved);
}

enum class ReadResult { read, missing, failed };

// Reads the start of the file into image, up to its size. The file is opened
// without blocking and read only when it is a regular file, so a FIFO or a
// device in its place cannot hang start-up. On failure reason says why.
ReadResult read_image(const std::string& path, unsigned char (&image)[config_file_size],
                      std::size_t& length, std::string& reason)
{
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        if (errno == ENOENT)
            return ReadResult::missing;
        reason = std::strerror(errno);
        return ReadResult::failed;
    }
    struct stat status;
    if (fstat(descriptor, &status) != 0) {
        reason = std::strerror(errno);
        close(descriptor);
        return ReadResult::failed;
    }
    if (!S_ISREG(status.st_mode)) {
        reason = "not a regular file";
        close(descriptor);
        return ReadResult::failed;
    }
    const File file(fdopen(descriptor, "rb"));
    if (!file) {
        reason = std::strerror(errno);
        close(descriptor);
        return ReadResult::failed;
    }
    length = std::fread(image, 1, sizeof image, file.get());
    if (std::ferror(file.get())) {
        reason = std::strerror(errno);
        return ReadResult::failed;
    }
    return ReadResult::read;
}

// Sets target to where the symbolic link path leads and answers true, or
// answers false when path is no link. On a link that cannot be read it
// answers true with an empty target and errno set.
bool follow_link(const std::string& path, std::string& target)
{
    target.clear();
    struct stat status;
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
        return false;
    char text[PATH_MAX];
    const ssize_t length = readlink(path.c_str(), text, sizeof text);
    if (length < 0)
        return true;
    if (std::size_t(length) >= sizeof text) {
        errno = ENAMETOOLONG;
        return true;
    }
    const std::string link(text, std::size_t(length));
    // A relative link leads from the folder that holds it.
    target = !link.empty() && link[0] == '/' ? link : folder_of(path) + "/" + link;
    return true;
}

// The file that writing path replaces: path itself, or for a symbolic link
// the file at the end of its chain of links, which need not exist (a dangling
// link is written through, as opening it for writing would). Answers an empty
// text with errno set when a link cannot be read or the chain is longer than
// the system's own limit.
std::string written_file(const std::string& path)
{
    constexpr int most_links = 40;
    std::string file = path;
    for (int links = 0; links < most_links; ++links) {
        std::string target;
        if (!follow_link(file, target))
            return file;
        if (target.empty())
            return target;
        file = target;
    }
    errno = ELOOP;
    return std::string();
}

// Gives the open file the permission bits of the file it replaces, so a
// private file stays private. A file system that keeps no such bits refuses,
// which is passed over: the scores matter more than the mode. Answers an
// empty text, or why it failed.
std::string keep_permissions(int descriptor, const std::string& file)
{
    const int error = take_permissions(descriptor, file);
    return error == 0 || permissions_refused(error) ? std::string() : std::strerror(error);
}

// Writes the bytes to the temporary file, with the permission bits of file,
// and forces them to the disk. Answers an empty text, or why it failed.
std::string fill_temporary(temporary_file& temporary, const std::string& file,
                           const unsigned char* bytes, std::size_t size)
{
    const int descriptor = temporary.release_descriptor();
    const std::string refused = keep_permissions(descriptor, file);
    if (!refused.empty()) {
        close(descriptor);
        return refused;
    }
    std::FILE* stream = fdopen(descriptor, "wb");
    if (!stream) {
        const int open_error = errno;
        close(descriptor);
        return std::strerror(open_error);
    }
    const bool written = std::fwrite(bytes, 1, size, stream) == size && std::fflush(stream) == 0 &&
                         fsync(fileno(stream)) == 0;
    const int write_error = errno;
    const bool closed = std::fclose(stream) == 0;
    const int close_error = errno;
    if (!written || !closed)
        return std::strerror(written ? close_error : write_error);
    return std::string();
}

// Writes the bytes to a temporary file of its own beside the file that path
// names (through its links), forces them to the disk, renames the file over
// that one, syncs the folder and removes the temporary files of that one
// left by earlier saves. Answers an empty text, or why it failed; the file is
// only ever replaced by the whole new file, and the temporary file does not
// stay behind.
std::string replace_durably(const std::string& path, const unsigned char* bytes, std::size_t size)
{
    const std::string file = written_file(path);
    if (file.empty())
        return std::strerror(errno);
    // Locked until it is renamed or removed, so no other save takes it for a
    // leftover meanwhile.
    temporary_file temporary(file);
    if (temporary.error() != 0)
        return std::strerror(temporary.error());
    const std::string failure = fill_temporary(temporary, file, bytes, size);
    if (!failure.empty()) {
        unlink(temporary.name().c_str());
        return failure;
    }
    if (std::rename(temporary.name().c_str(), file.c_str()) != 0) {
        const int rename_error = errno;
        unlink(temporary.name().c_str());
        return std::strerror(rename_error);
    }
    const int sync_error = sync_folder_of(file);
    remove_stale_temporaries(file);
    return sync_error == 0 ? std::string() : std::strerror(sync_error);
}

// The file image of the version-3 layout, built in memory so it can be
// written in one go.
void encode(unsigned char* out)
{
    out[0] = config_version;
    unsigned char* p = out + 1;
    for (const HighScoreEntry& entry : high_scores) {
        std::memcpy(p, entry.name, sizeof entry.name);
        put_int32(p + 16, entry.score);
        p += 20;
    }
    for (const LevelStats& stats : level_stats) {
        put_int32(p, stats.deaths);
        put_int32(p + 4, stats.completions);
        put_int32(p + 8, stats.points);
        p += 12;
    }
    put_int32(p, highest_map);
    std::memcpy(p + 4, config_reserved, sizeof config_reserved);
}

// Reads the fields the version carries from a file image whose missing tail
// is zero. An empty file (version -1) reads the whole layout, as every
// version from 3 up does.
void decode(const unsigned char* in, int version)
{
    const unsigned char* p = in + 1;
    for (HighScoreEntry& entry : high_scores) {
        std::memcpy(entry.name, p, sizeof entry.name);
        entry.score = get_int32(p + 16);
        p += 20;
    }
    if (version == 0)
        return;
    for (LevelStats& stats : level_stats) {
        stats.deaths = get_int32(p);
        stats.completions = get_int32(p + 4);
        stats.points = get_int32(p + 8);
        p += 12;
    }
    if (version == 1)
        return;
    // Below zero not even the first section would be offered, and no game
    // could ever start to write the file anew.
    highest_map = std::max<std::int32_t>(0, get_int32(in + highest_map_offset));
    if (version == 2)
        return;
    std::memcpy(config_reserved, in + reserved_offset, sizeof config_reserved);
}

}  // namespace

std::string preference_directory()
{
    char* directory = SDL_GetPrefPath("Morvane", "Kelm");
    if (!directory)
        return std::string();
    std::string text = directory;
    SDL_free(directory);
    return text;
}

void load_config()
{
    const std::string directory = preference_directory();
    if (directory.empty())
        return;
    const std::string path = config_path(directory);
    clear_config();
    save_forbidden = false;
    unsigned char image[config_file_size] = {};
    std::size_t length = 0;
    std::string reason;
    const ReadResult result = read_image(path, image, length, reason);
    if (result == ReadResult::missing)
        return;
    if (result == ReadResult::failed) {
        std::fprintf(stderr, "Error reading config file '%s': %s\n", path.c_str(), reason.c_str());
        save_forbidden = true;
        return;
    }
    decode(image, length == 0 ? -1 : image[0]);
}

void save_config()
{
    const std::string directory = preference_directory();
    if (directory.empty())
        return;
    const std::string path = config_path(directory);
    if (save_forbidden) {
        std::fprintf(stderr, "Error saving config file '%s': %s\n", path.c_str(),
                     "kept as it was, since it could not be read");
        return;
    }
    unsigned char image[config_file_size];
    encode(image);
    const std::string reason = replace_durably(path, image, sizeof image);
    if (!reason.empty())
        std::fprintf(stderr, "Error saving config file '%s': %s\n", path.c_str(), reason.c_str());
}

void add_to_statistic(std::int32_t& statistic, int amount)
{
    using limits = std::numeric_limits<std::int32_t>;
    const std::int64_t sum = std::int64_t(statistic) + amount;
    statistic = std::int32_t(std::clamp<std::int64_t>(sum, limits::min(), limits::max()));
}

void write_int32_le(std::int32_t value, std::FILE* file)
{
    unsigned char bytes[4];
    put_int32(bytes, value);
    std::fwrite(bytes, 1, sizeof bytes, file);
}

std::int32_t read_int32(std::FILE* file)
{
    unsigned char bytes[4] = {};
    std::fread(bytes, 1, sizeof bytes, file);
    return get_int32(bytes);
}

}  // namespace morvane::kelm
