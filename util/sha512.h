// SHA-512 digests through libsodium.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace morvane {

typedef std::array<uint8_t, 64> sha512_hash;

// The SHA-512 digest (FIPS 180-4) of the bytes.
sha512_hash sha512_digest(const std::string& bytes);

// The SHA-512 digest of first followed by second, without joining them.
sha512_hash sha512_digest(const std::string& first, const std::string& second);

}  // namespace morvane
