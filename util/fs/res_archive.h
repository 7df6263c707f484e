// The read-only packed archive: one file holding many members, raw or .xz, with SHA-512 digests.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <string>

#include <boost/container/flat_map.hpp>

#include "util/fs/archive.h"
#include "util/fs/generic_stream.h"

namespace morvane {
namespace fs {

// The numbers of one directory entry. compressed is 0 and digest all zero when the file's
// version has no such field.
struct archive_entry {
    std::uint32_t offset = 0;
    std::uint32_t stored_size = 0;
    std::uint32_t size = 0;
    std::uint32_t compressed = 0;
    std::array<std::uint8_t, 64> digest{};
};

// Reads a packed archive file. Every count, length, offset and size of the file is checked
// against the file's real size before anything is allocated or read, so a damaged or hostile
// file is refused (logged, archive closed) or its member reported, never served as good data.
// Members may be read from several threads at once; opening and closing while other threads use
// the archive is not supported.
class res_archive : public archive {
public:
    // Closed and empty.
    res_archive();
    // Opens on the buffer, which the archive owns from now on (also when it fails to open).
    explicit res_archive(std::streambuf* buffer);
    // Opens the file named by the UTF-8 path.
    explicit res_archive(const std::string& path);
    ~res_archive() override;

    // Closes, then reads header, trailer and directory from the buffer (owned from now on; null
    // only closes). A short header closes silently; an unknown magic logs "Not a valid achive."
    // and "First 16 bytes: <hex>" at level 3; a trailer or directory that the file cannot supply
    // logs "Damaged archive directory." at level 3. The archive is then closed; ask is_open.
    void open(std::streambuf* buffer);
    // As above on the file at the UTF-8 path; a file that cannot be opened logs
    // "res_archive: Unable to open file '<path>'" at level 3 and leaves the archive closed.
    void open(const std::string& path);
    void close();
    bool is_open() const;

    using archive::read;
    // The member's bytes, decompressed when stored as .xz. Throws file_not_found for a name that
    // is not in the directory (also when closed); data_error "Invalid sha512 checksum on file
    // <name>" for a digest mismatch, "File <name> runs past the end of the archive" when its
    // stored bytes are not all in the file, "Wrong size of file <name>" when its content is not
    // as long as its entry says, or the errors of lzma_decompress. A failed read leaves the
    // archive usable and out unchanged. A member of size 0 is empty without any check.
    void read(const std::string& name, std::string& out) override;
    bool exists(const std::string& name) override;
    // Names that begin with prefix, in bytewise order.
    name_list list_prefix(const std::string& prefix) override;

private:
    bool read_directory();

    boost::container::flat_map<std::string, archive_entry> directory_;
    generic_stream<std::istream> stream_;
    mutable std::mutex mutex_;  // serialises every use of stream_
    std::uint32_t base_offset_ = 0;
    bool has_digests_ = false;
    std::uint64_t file_size_ = 0;
};

}  // namespace fs
}  // namespace morvane
