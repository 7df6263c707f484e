// The high-score table, the per-map statistics and the highest map reached,
// kept across runs in the file "config" of the per-user preference directory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace morvane::kelm {

struct HighScoreEntry {
    char name[16];  // NUL-terminated, at most 15 characters; bytes after the terminator are kept as read
    std::int32_t score;
};

struct LevelStats {
    std::int32_t points;
    std::int32_t completions;
    std::int32_t deaths;
};

constexpr int high_score_count = 20;
constexpr int config_version = 3;
constexpr int config_file_size = 1021;

// Best first. Written by loading, by the high-score screen and by play.
extern HighScoreEntry high_scores[high_score_count];
extern LevelStats level_stats[50];
extern std::int32_t highest_map;
extern unsigned char config_reserved[16];

// The per-user preference directory as the media layer names it (with its
// trailing separator), or an empty string when it cannot be had; then no
// preference file is read or written.
std::string preference_directory();

// Sets the table, the statistics, the highest map and the reserved bytes from
// the file: fields its version lacks, or that a short file does not reach, are
// zero, and so is everything when there is no file; a highest map below zero
// (a damaged file) reads as 0. A file that exists but cannot be read (no
// permission, an I/O error, no regular file in its place)
// is never waited on: it writes "Error reading config file '%s': %s\n" with
// the path and the reason to the standard error stream, leaves everything zero
// and keeps save_config from writing over it until a later load reads it.
// Without a preference directory nothing changes.
void load_config();

// Writes the whole file in the version-3 layout. The bytes go to a temporary
// file of this save's own beside the file, "config.new.morvane-tmp.<process
// id>.<count>", locked while it is in use, so that games sharing the folder
// never write into or remove each other's; it takes the old file's permission
// bits (where the file system keeps them) and is renamed over the old file
// only when every byte reached the disk, and the folder is then synced so the
// new name survives a power cut too. When the config is a symbolic link (or a
// chain of them), the file it leads to is replaced, beside it, and the link
// stays; a dangling link gets its file. A save that lands removes the
// temporary files of the config that earlier saves left (those no one holds
// locked). Any failure, and a file the last load could not read, keeps the
// old file, removes the temporary one and writes
// "Error saving config file '%s': %s\n" with the path and the reason to the
// standard error stream.
void save_config();

// Adds amount to one of a map's statistics. The file may hold any value, so
// the sum stops at the field's limits instead of overflowing.
void add_to_statistic(std::int32_t& statistic, int amount);

// Writes value as 4 bytes, lowest first, in one fwrite.
void write_int32_le(std::int32_t value, std::FILE* file);

// Reads 4 bytes as a little-endian value; bytes past the end of the file read as 0.
std::int32_t read_int32(std::FILE* file);

}  // namespace morvane::kelm
