// A packed-archive writer for the file-system tests, made from the file layout alone (libsodium and
// liblzma called directly), independent of the reader under test.
#pragma once

#include <lzma.h>
#include <sodium.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/optional.hpp>

#include "tests/support/byte_strings.h"

namespace morvane {
namespace fs_test {

inline std::string xz_compress(const std::string& data) {
    std::string out(lzma_stream_buffer_bound(data.size()), '\0');
    std::size_t used = 0;
    if (lzma_easy_buffer_encode(1, LZMA_CHECK_CRC32, nullptr,
                                reinterpret_cast<const std::uint8_t*>(data.data()), data.size(),
                                reinterpret_cast<std::uint8_t*>(&out[0]), &used,
                                out.size()) != LZMA_OK) {
        throw std::runtime_error("xz encoding failed");
    }
    out.resize(used);
    return out;
}

inline std::string sha512_of(const std::string& data) {
    std::string digest(crypto_hash_sha512_BYTES, '\0');
    crypto_hash_sha512(reinterpret_cast<unsigned char*>(&digest[0]),
                       reinterpret_cast<const unsigned char*>(data.data()), data.size());
    return digest;
}

struct pack_member {
    std::string name;
    std::string content;
    bool compress = false;
    // Overrides of the directory fields, for damaged archives.
    boost::optional<std::uint32_t> offset, stored_size, size, compressed_field;
    bool damage_digest = false;
};

// A member stored as it is, or as .xz with compress.
inline pack_member member(const std::string& name, const std::string& content, bool compress = false) {
    pack_member m;
    m.name = name;
    m.content = content;
    m.compress = compress;
    return m;
}

enum class pack_magic { duskveil, morvane };

struct pack_layout {
    pack_magic magic = pack_magic::morvane;
    std::int32_t version = 1;
    // Directory before the members, so its offset from the base is negative.
    bool directory_first = false;
    // Bytes of padding between the header and the first thing after it.
    std::size_t gap = 0;
    // Overrides entry_count; the entries written stay those of the members.
    boost::optional<std::int32_t> entry_count;
};

// Stored bytes as they go into the file: raw or .xz.
inline std::string stored_form(const pack_member& m) {
    return m.compress ? xz_compress(m.content) : m.content;
}

inline std::string pack_directory(const std::vector<pack_member>& members,
                                  const std::vector<std::uint32_t>& offsets,
                                  const pack_layout& layout) {
    const bool has_flag = layout.magic == pack_magic::morvane && layout.version >= 0;
    const bool has_digest = layout.magic == pack_magic::morvane && layout.version >= 1;
    std::string dir;
    dir += test_support::le32(static_cast<std::uint32_t>(
                     layout.entry_count ? *layout.entry_count : static_cast<std::int32_t>(members.size())));
    for (std::size_t i = 0; i < members.size(); ++i) {
        const pack_member& m = members[i];
        const std::string stored = stored_form(m);
        dir += test_support::le32(static_cast<std::uint32_t>(m.name.size()));
        dir += m.name;
        dir += test_support::le32(m.offset ? *m.offset : offsets[i]);
        dir += test_support::le32(m.stored_size ? *m.stored_size : static_cast<std::uint32_t>(stored.size()));
        dir += test_support::le32(m.size ? *m.size : static_cast<std::uint32_t>(m.content.size()));
        if (has_flag) {
            dir += test_support::le32(m.compressed_field ? *m.compressed_field : (m.compress ? 1u : 0u));
        }
        if (has_digest) {
            std::string digest = sha512_of(stored);
            if (m.damage_digest) {
                digest[0] = static_cast<char>(digest[0] ^ 1);
            }
            dir += digest;
        }
    }
    return dir;
}

// A whole packed archive file. The base offset is the position of the first member; the
// directory lies after the members or, with directory_first, before them.
inline std::string make_pack(const std::vector<pack_member>& members, const pack_layout& layout = {}) {
    std::string file = layout.magic == pack_magic::duskveil ? std::string("duskveil archive")
                                                             : std::string("morvane archive", 16);
    if (layout.magic == pack_magic::morvane) {
        file += test_support::le32(static_cast<std::uint32_t>(layout.version));
    }
    file.append(layout.gap, '\xEE');
    std::string blobs;
    std::vector<std::uint32_t> offsets;
    for (const pack_member& m : members) {
        offsets.push_back(static_cast<std::uint32_t>(blobs.size()));
        blobs += stored_form(m);
    }
    const std::string dir = pack_directory(members, offsets, layout);
    std::int32_t directory_offset = 0;
    std::uint32_t base = 0;
    if (layout.directory_first) {
        base = static_cast<std::uint32_t>(file.size() + dir.size());
        directory_offset = -static_cast<std::int32_t>(dir.size());
        file += dir + blobs;
    } else {
        base = static_cast<std::uint32_t>(file.size());
        directory_offset = static_cast<std::int32_t>(blobs.size());
        file += blobs + dir;
    }
    file += test_support::le32(static_cast<std::uint32_t>(directory_offset));
    file += test_support::le32(base);
    return file;
}

}  // namespace fs_test
}  // namespace morvane
