// Byte strings for tests that build binary files field by field.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace morvane::test_support {

// One byte of each value's low 8 bits, in order.
inline std::string bytes(std::initializer_list<int> values) {
    std::string text;
    for (const int value : values)
        text += static_cast<char>(value);
    return text;
}

// The low 16 bits of value, low byte first.
inline std::string le16(std::uint32_t value) {
    return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

// The 32 bits of value, low byte first.
inline std::string le32(std::uint32_t value) {
    return le16(value & 0xFFFF) + le16(value >> 16);
}

}  // namespace morvane::test_support
