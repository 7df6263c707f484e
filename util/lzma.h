// Whole-string .xz compression and decompression through liblzma.
#pragma once

#include <cstdint>
#include <string>

namespace morvane {

// Replaces out with one .xz stream of in (preset 3, CRC64 check). Throws by the same mapping as
// lzma_decompress (in practice only std::bad_alloc); out keeps its old contents then.
void lzma_compress(const std::string& in, std::string& out);
std::string lzma_compress(const std::string& in);

// Replaces out with what the .xz data in `in` decodes to; several streams one after another
// decode as one. Throws data_error "The input is not in the .xz format", "Unsupported compression
// options", "Compressed file is corrupt", "Compressed file is truncated or otherwise corrupt" or
// "Compressed file needs more than 1 GiB of memory to decode" (decoding is limited to that much,
// far above any preset), error "Specified integrity check is not supported" or "Unknown error,
// possibly a bug", or std::bad_alloc; out keeps its old contents then. Memory for the content is
// taken only as the stream yields it. Any number of threads may call it at once.
void lzma_decompress(const std::string& in, std::string& out);
std::string lzma_decompress(const std::string& in);

// As lzma_decompress, but decoding stops as soon as more than max_size bytes have come out, so a
// small hostile input cannot make it allocate without bound: out then holds the first
// max_size + 1 bytes and the rest of the input is not looked at. Callers that know the decoded
// size use it and treat a longer result as an error.
void lzma_decompress(const std::string& in, std::string& out, std::uint64_t max_size);

}  // namespace morvane
