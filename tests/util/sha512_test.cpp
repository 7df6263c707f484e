// Tests of the SHA-512 digests against FIPS 180-4 example vectors.
#include "util/sha512.h"

#include "util/hex.h"

#include <gtest/gtest.h>

#include <string>

namespace morvane {
namespace {

// Builds a byte string from the digest's bytes so `hex_encode` can render it, which makes a failed
// comparison print a readable digest.
std::string hex_of(const sha512_hash& digest)
{
    return hex_encode(std::string(digest.begin(), digest.end()));
}

// The message is 14 groups of 8 letters, 112 bytes in all. With at least one padding byte and a
// 16-byte length field it needs 129 bytes, so it cannot fit in one 128-byte block and must be
// hashed as two.
const char two_block_message[] =
    "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu";

TEST(Sha512, Fips180Vectors)
{
    EXPECT_EQ(hex_of(sha512_digest("")),
              "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce"
              "47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47417a81a538327af927da3e");
    EXPECT_EQ(hex_of(sha512_digest("abc")),
              "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
              "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f");
    EXPECT_EQ(hex_of(sha512_digest(two_block_message)),
              "8e959b75dae313da8cf4f72814fc143f8f7779c6eb9f7fa17299aeadb6889018"
              "501d289e4900f7e4331b99dec4b5433ac7d329eeb6dd26545e96e55b874be909");
}

// The two-argument `sha512_digest` must give the same digest as hashing both parts joined.
TEST(Sha512, TwoPartsEqualTheirConcatenation)
{
    const std::string message = two_block_message;
    // Split 0 leaves the first part empty and split `message.size()` leaves the second part empty.
    // 1 and 63 cut inside the first block. The split is printed on failure.
    for (std::size_t split : {std::size_t(0), std::size_t(1), std::size_t(63), message.size()})
        EXPECT_EQ(sha512_digest(message.substr(0, split), message.substr(split)), sha512_digest(message)) << split;
    // Both parts empty must equal the digest of the empty message.
    EXPECT_EQ(sha512_digest("", ""), sha512_digest(""));
}

}  // namespace
}  // namespace morvane
