// Whole files read and written in one call, for tests that prepare or check files.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace morvane::test_support {

// The bytes of the file; empty when it cannot be read.
inline std::string read_file(const std::filesystem::path& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<unsigned char> read_bytes(const std::filesystem::path& name) {
    const std::string bytes = read_file(name);
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

// Replaces the file with the bytes, making its missing parent directories first. Throws
// std::runtime_error when the file cannot be written, so a test never goes on without it.
inline void write_file(const std::filesystem::path& name, const std::string& bytes) {
    if (name.has_parent_path())
        std::filesystem::create_directories(name.parent_path());
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out)
        throw std::runtime_error("could not write " + name.string());
}

inline void write_file(const std::filesystem::path& name, const std::vector<unsigned char>& bytes) {
    write_file(name, std::string(bytes.begin(), bytes.end()));
}

// The names in the directory, sorted.
inline std::vector<std::string> entry_names(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace morvane::test_support
