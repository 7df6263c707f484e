// The read-only packed archive: one file holding many members, raw or .xz, with SHA-512 digests.
#include "util/fs/res_archive.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

#include <boost/throw_exception.hpp>

#include "util/bin_istream.h"
#include "util/exception.h"
#include "util/hex.h"
#include "util/log.h"
#include "util/lzma.h"
#include "util/sha512.h"

namespace morvane {
namespace fs {

namespace {

const char source_name[] = "util/fs/res_archive.cpp";
// The two 16-byte header tags: a file starting with first_magic is version -1, with no version
// field; after second_magic comes a 32-bit version.
const char first_magic[16] = {'d', 'u', 's', 'k', 'v', 'e', 'i', 'l', ' ',
                              'a', 'r', 'c', 'h', 'i', 'v', 'e'};
const char second_magic[16] = {'m', 'o', 'r', 'v', 'a', 'n', 'e', ' ',
                               'a', 'r', 'c', 'h', 'i', 'v', 'e', '\0'};

// Pairs each name with its entry so that duplicate names can be sorted together before they go
// into the flat_map.
struct named_entry {
    std::string name;
    archive_entry entry;
};

// Reads the directory with every length checked against what is left of the file.
class directory_reader {
public:
    directory_reader(std::istream& in, std::uint64_t file_size, std::int32_t version)
        : in_(in), file_size_(file_size), version_(version) {}

    // False when the directory is not all in the file.
    bool read(std::uint32_t position, std::vector<named_entry>& entries) {
        // position_ counts the bytes from the start of the file, so available() compares against
        // file_size_ without asking the stream; the 4 checked next are the entry count.
        position_ = position;
        if (!available(4) || !in_.seekg(position)) {
            return false;
        }
        std::int32_t count = 0;
        read_value(count);
        // Name length, offset, stored size and size take 16 bytes; version 0 adds the 4-byte
        // compressed flag and version 1 the 64-byte digest, so a version-1 entry needs at least
        // 84.
        const std::uint64_t entry_min = 16 + (version_ >= 0 ? 4 : 0) + (version_ >= 1 ? 64 : 0);
        for (std::int32_t i = 0; i < count; ++i) {
            // Checked before each entry, so a huge count stops at the first entry the file cannot
            // hold; a negative count reads no entries.
            if (!available(entry_min)) {
                return false;
            }
            named_entry e;
            std::uint32_t name_length = 0;
            read_value(name_length);
            // entry_min already counts the 4 length bytes just read, hence the -4; version 0 with
            // a 10-byte name needs 10 + 20 - 4 = 26 more bytes.
            if (!available(name_length + entry_min - 4)) {
                return false;
            }
            // Resized only after the check, so a damaged length can never allocate more than the
            // file holds.
            e.name.resize(name_length);
            in_.read(&e.name[0], name_length);
            position_ += name_length;
            read_value(e.entry.offset);
            read_value(e.entry.stored_size);
            read_value(e.entry.size);
            if (version_ >= 0) {
                read_value(e.entry.compressed);
            }
            if (version_ >= 1) {
                for (std::uint8_t& byte : e.entry.digest) {
                    read_value(byte);
                }
            }
            entries.push_back(std::move(e));
        }
        // A short read that slipped past the checks still shows in the stream's state.
        return static_cast<bool>(in_);
    }

private:
    // Added in 64 bits, so a position plus a 32-bit length cannot wrap.
    bool available(std::uint64_t bytes) const { return position_ + bytes <= file_size_; }

    template <class T>
    void read_value(T& value) {
        bin_read(in_, value);
        position_ += sizeof(T);
    }

    std::istream& in_;
    const std::uint64_t file_size_;
    const std::int32_t version_;
    std::uint64_t position_ = 0;
};

// Sorted by name; of equal names only the last in file order stays.
boost::container::flat_map<std::string, archive_entry> make_directory(std::vector<named_entry>& entries) {
    // A stable sort keeps file order among equal names, so the last one in the file ends each run
    // of equals.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const named_entry& a, const named_entry& b) { return a.name < b.name; });
    boost::container::flat_map<std::string, archive_entry> directory;
    directory.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // An entry is dropped when the next has the same name: for a, b (first), b (second) only a
        // and b (second) stay.
        const bool superseded = i + 1 < entries.size() && entries[i + 1].name == entries[i].name;
        if (!superseded) {
            // Input is sorted and free of duplicates, so each insert at end() appends.
            directory.insert(directory.end(), std::make_pair(std::move(entries[i].name), entries[i].entry));
        }
    }
    return directory;
}

[[noreturn]] void throw_data_error(const char* format, const std::string& name) {
    BOOST_THROW_EXCEPTION(data_error(format, name));
}

}  // namespace

res_archive::res_archive() = default;

res_archive::res_archive(std::streambuf* buffer) {
    open(buffer);
}

res_archive::res_archive(const std::string& path) {
    open(path);
}

res_archive::~res_archive() {
    try {
        close();
    } catch (...) {
        // Nothing may leave a destructor.
    }
}

// Closing first releases any previous stream and directory, also when the new buffer is null.
void res_archive::open(std::streambuf* buffer) {
    close();
    if (buffer == nullptr) {
        return;
    }
    {
        // The lock covers only the swap of buffers; read_directory then runs unlocked.
        std::lock_guard<std::mutex> lock(mutex_);
        stream_.reset(buffer);
    }
    // Closing on failure releases the buffer just taken and empties the directory.
    if (!read_directory()) {
        close();
    }
}

// The unique_ptr deletes the filebuf when opening fails; release hands ownership to
// open(streambuf*).
void res_archive::open(const std::string& path) {
    // Linux names are bytes: the UTF-8 path goes to the system as it is.
    std::unique_ptr<std::filebuf> file(new std::filebuf);
    if (file->open(path.c_str(), std::ios_base::in | std::ios_base::binary) == nullptr) {
        log_formatted(3, "res_archive: Unable to open file '%s'", path);
        close();
        return;
    }
    open(file.release());
}

// base_offset_ and has_digests_ stay as they were; the next read_directory sets both.
void res_archive::close() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stream_.rdbuf() == nullptr) {
        return;
    }
    stream_.reset(nullptr);
    directory_.clear();
    file_size_ = 0;
}

bool res_archive::is_open() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return stream_.rdbuf() != nullptr;
}

bool res_archive::read_directory() {
    char magic[16];
    stream_.read(magic, sizeof magic);
    if (stream_.gcount() != sizeof magic) {
        return false;
    }
    // -1 is the version without compressed flag or digest fields.
    std::int32_t version = -1;
    if (std::memcmp(magic, second_magic, sizeof magic) == 0) {
        bin_read(stream_, version);
    } else if (std::memcmp(magic, first_magic, sizeof magic) != 0) {
        log_message(3, "Not a valid achive.");
        log_formatted(3, "First 16 bytes: %s", hex_encode(std::string(magic, sizeof magic)));
        return false;
    }
    // A failed seek answers -1, which end < 8 refuses.
    const std::streamoff end = stream_.rdbuf()->pubseekoff(0, std::ios_base::end, std::ios_base::in);
    // The last 8 bytes hold the directory offset, relative to base_offset_, then base_offset_
    // itself.
    if (!stream_ || end < 8 || !stream_.seekg(end - 8)) {
        log_message(3, "Damaged archive directory.");
        return false;
    }
    file_size_ = static_cast<std::uint64_t>(end);
    std::int32_t directory_offset = 0;
    bin_read(stream_, directory_offset);
    bin_read(stream_, base_offset_);
    has_digests_ = version > 0;
    // Whatever the two values are, directory_reader checks the position against file_size_ before
    // seeking.
    const std::uint32_t position = base_offset_ + static_cast<std::uint32_t>(directory_offset);
    std::vector<named_entry> entries;
    if (!stream_ || !directory_reader(stream_, file_size_, version).read(position, entries)) {
        log_message(3, "Damaged archive directory.");
        return false;
    }
    directory_ = make_directory(entries);
    return true;
}

void res_archive::read(const std::string& name, std::string& out) {
    // A closed archive has an empty directory, so this throws file_not_found.
    const auto found = directory_.find(name);
    if (found == directory_.end()) {
        throw_at(file_not_found(name), BOOST_CURRENT_FUNCTION, source_name, 124);
    }
    const archive_entry& entry = found->second;
    // Returns before offset, bounds or digest are looked at.
    if (entry.size == 0) {
        out.clear();
        return;
    }
    const std::uint32_t position = base_offset_ + entry.offset;
    std::string stored;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Widened to 64 bits so offset plus stored size cannot wrap: 4294967000 + 1000 is refused,
        // not reduced.
        if (static_cast<std::uint64_t>(position) + entry.stored_size > file_size_) {
            throw_data_error("File %s runs past the end of the archive", name);
        }
        stored.resize(entry.stored_size);
        // A failed read before must not poison this one.
        stream_.clear();
        stream_.seekg(position);
        stream_.read(&stored[0], static_cast<std::streamsize>(stored.size()));
        const bool complete = stream_.gcount() == static_cast<std::streamsize>(stored.size());
        // Cleared again so a short read leaves the stream usable for the next caller.
        stream_.clear();
        if (!complete) {
            throw_data_error("File %s runs past the end of the archive", name);
        }
    }
    if (has_digests_) {
        // The digest covers the stored bytes, compressed or not, before any decoding.
        const auto digest = sha512_digest(stored);
        if (!std::equal(digest.begin(), digest.end(), entry.digest.begin())) {
            throw_at(data_error("Invalid sha512 checksum on file %s", name), BOOST_CURRENT_FUNCTION,
                     source_name, 147);
        }
    }
    if (entry.compressed != 0) {
        std::string decoded;
        lzma_decompress(stored, decoded, entry.size);
        stored.swap(decoded);
    }
    // Applies to raw members too: their stored_size must equal size.
    if (stored.size() != entry.size) {
        throw_data_error("Wrong size of file %s", name);
    }
    // Swapped only at the end, so any throw above leaves out untouched.
    out.swap(stored);
}

bool res_archive::exists(const std::string& name) {
    return is_open() && directory_.find(name) != directory_.end();
}

name_list res_archive::list_prefix(const std::string& prefix) {
    name_list names;
    // Names are sorted, so those with the prefix lie together from lower_bound on; the first that
    // lacks it ends the run. An empty prefix lists every name.
    for (auto it = directory_.lower_bound(prefix); it != directory_.end(); ++it) {
        if (it->first.compare(0, prefix.size(), prefix) != 0) {
            break;
        }
        names.push_back(it->first);
    }
    return names;
}

}  // namespace fs
}  // namespace morvane
