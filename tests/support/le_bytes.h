// Little-endian byte strings, for tests that build binary files field by field.
#pragma once

#include <cstdint>
#include <string>

namespace morvane::test_support {

// The low 16 bits of value, low byte first.
inline std::string le16(std::uint32_t value) {
    return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

// The 32 bits of value, low byte first.
inline std::string le32(std::uint32_t value) {
    return le16(value & 0xFFFF) + le16(value >> 16);
}

}  // namespace morvane::test_support
