// SHA-512 digests: libsodium does the hashing; these only adapt strings.
#include "util/sha512.h"

#include <sodium.h>

namespace morvane {

namespace {

const unsigned char* bytes_of(const std::string& s)
{
    return reinterpret_cast<const unsigned char*>(s.data());
}

}  // namespace

// libsodium's SHA-512 needs no sodium_init and cannot fail, so its result codes are not looked at.
sha512_hash sha512_digest(const std::string& bytes)
{
    sha512_hash digest{};
    crypto_hash_sha512(digest.data(), bytes_of(bytes), static_cast<unsigned long long>(bytes.size()));
    return digest;
}

sha512_hash sha512_digest(const std::string& first, const std::string& second)
{
    sha512_hash digest{};
    crypto_hash_sha512_state state;
    crypto_hash_sha512_init(&state);
    crypto_hash_sha512_update(&state, bytes_of(first), static_cast<unsigned long long>(first.size()));
    crypto_hash_sha512_update(&state, bytes_of(second), static_cast<unsigned long long>(second.size()));
    crypto_hash_sha512_final(&state, digest.data());
    return digest;
}

}  // namespace morvane
