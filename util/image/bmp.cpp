// BMP reading.
#include "util/image/bmp.h"

#include "util/bin_istream.h"
#include "util/image/image_input.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <sstream>
#include <string>

namespace morvane {
namespace {

constexpr std::uint32_t short_header_size = 12;
constexpr std::uint32_t file_header_size = 14;
constexpr std::uint32_t compression_none = 0;
constexpr std::uint32_t compression_bit_fields = 3;
constexpr std::size_t palette_capacity = 256;

struct bmp_header {
    std::uint32_t data_offset = 0;
    std::uint32_t header_size = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint16_t bits = 0;
    std::uint32_t compression = compression_none;
    std::uint32_t colours_used = 0;
};

struct channel_mask {
    std::uint32_t mask = 0;
    int shift = 0;

    explicit channel_mask(std::uint32_t mask) : mask(mask) {
        while (mask != 0 && ((mask >> shift) & 1) == 0)
            ++shift;
    }

    // The channel scaled to 0..255. Computed in 64 bits, so masks wider than 24 bits do not
    // overflow.
    std::uint32_t level(std::uint32_t value) const {
        if (mask == 0)
            return 0;
        const std::uint64_t top = mask >> shift;
        return static_cast<std::uint32_t>(((value & mask) >> shift) * std::uint64_t{255} / top);
    }
};

template <typename T>
T read_value(std::istream& in) {
    T value = 0;
    bin_read(in, value);
    return value;
}

// Three bytes, least significant first: a 24-bit pixel or a short palette entry.
std::uint32_t read_u24(std::istream& in) {
    std::uint32_t value = 0;
    for (int shift = 0; shift < 24; shift += 8)
        value |= std::uint32_t{read_value<unsigned char>(in)} << shift;
    return value;
}

bmp_header read_header(std::istream& in) {
    bmp_header header;
    read_value<std::uint32_t>(in);  // file size
    read_value<std::uint32_t>(in);  // reserved
    header.data_offset = read_value<std::uint32_t>(in);
    header.header_size = read_value<std::uint32_t>(in);
    if (header.header_size == short_header_size) {
        header.width = read_value<std::uint16_t>(in);
        header.height = read_value<std::uint16_t>(in);
        read_value<std::uint16_t>(in);  // planes
        header.bits = read_value<std::uint16_t>(in);
        return header;
    }
    header.width = read_value<std::int32_t>(in);
    header.height = read_value<std::int32_t>(in);
    read_value<std::uint16_t>(in);  // planes
    header.bits = read_value<std::uint16_t>(in);
    header.compression = read_value<std::uint32_t>(in);
    read_value<std::uint32_t>(in);  // image size
    read_value<std::uint32_t>(in);  // horizontal resolution
    read_value<std::uint32_t>(in);  // vertical resolution
    header.colours_used = read_value<std::uint32_t>(in);
    read_value<std::uint32_t>(in);  // important colours
    return header;
}

// Bytes one stored pixel takes at the depths that are read, 0 for the others.
std::uint32_t bytes_per_pixel(std::uint16_t bits) {
    switch (bits) {
        case 8: return 1;
        case 15:
        case 16: return 2;
        case 24: return 3;
        case 32: return 4;
        default: return 0;
    }
}

// Whether the input holds every stored row the header announces. Read depths count the bytes
// they take (15-bit pixels take two); depths that are not read still count their own bits (at
// least one per pixel), so a header alone cannot make a huge black image.
bool rows_present(const bmp_header& header, std::int64_t rows, std::uint64_t input_size) {
    if (header.width <= 0 || rows <= 0)
        return true;
    const std::uint64_t width = static_cast<std::uint64_t>(header.width);
    const std::uint32_t pixel_bytes = bytes_per_pixel(header.bits);
    const std::uint64_t bits =
        pixel_bytes != 0 ? 8 * pixel_bytes : std::max<std::uint64_t>(header.bits, 1);
    const std::uint64_t row_bytes = (width * bits + 7) / 8;
    const std::uint64_t stride = (row_bytes + 3) / 4 * 4;
    // The grid size check before this bounds width x rows, so nothing here overflows.
    const std::uint64_t needed = stride * static_cast<std::uint64_t>(rows - 1) + row_bytes;
    return header.data_offset <= input_size && needed <= input_size - header.data_offset;
}

// Up to 256 colours from the current position; entries past the end of the input, or past
// the colour count, stay black.
std::array<std::uint32_t, palette_capacity> read_palette(std::istream& in, std::uint64_t count,
                                                         bool short_entries) {
    std::array<std::uint32_t, palette_capacity> palette{};
    const std::uint64_t entry_size = short_entries ? 3 : 4;
    count = std::min<std::uint64_t>({count, palette_capacity, remaining_input(in) / entry_size});
    for (std::uint64_t i = 0; i < count; ++i)
        palette[i] = short_entries ? read_u24(in) : read_value<std::uint32_t>(in);
    return palette;
}

// The stored pixel at `in`: `bytes` bytes, least significant first.
template <std::uint32_t bytes>
std::uint32_t load_pixel(const unsigned char* in) {
    std::uint32_t value = 0;
    for (std::uint32_t i = 0; i < bytes; ++i)
        value |= std::uint32_t{in[i]} << (8 * i);
    return value;
}

// Fills the image from stored rows of `bytes`-byte pixels that begin at `rows`, `stride` bytes
// apart, the first of them being the bottom row unless `top_down`; `colour` maps a stored value
// to its pixel.
template <std::uint32_t bytes, typename Colour>
void convert_rows(const unsigned char* rows, std::size_t stride, bool top_down, bitmap& image,
                  const Colour& colour) {
    const std::int32_t width = image.width();
    const std::int32_t height = image.height();
    for (std::int32_t r = 0; r < height; ++r) {
        const unsigned char* in = rows + stride * static_cast<std::size_t>(r);
        std::uint32_t* const out = &image.at(0, top_down ? r : height - 1 - r);
        for (std::int32_t x = 0; x < width; ++x, in += bytes)
            out[x] = colour(load_pixel<bytes>(in));
    }
}

}  // namespace

bitmap decode_bmp(const std::string& data) {
    std::istringstream in(data);
    bin_istream input(in);
    for (const char marker : {'B', 'M'}) {
        char c = 0;
        bin_read(in, c);
        if (c != marker)
            input.fail("Missing bmp file marker.");
    }
    const bmp_header header = read_header(in);
    if (!in)
        fail_at_end(input, "Unexpected end of bmp file.");
    if (header.compression != compression_none && header.compression != compression_bit_fields)
        input.fail("Compressed BMP files not supported.");

    std::uint32_t masks[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};
    const bool gap =
        std::uint64_t{header.data_offset} != std::uint64_t{header.header_size} + file_header_size;
    const bool wide = header.bits == 15 || header.bits == 16;
    if (header.compression == compression_bit_fields || gap) {
        if (wide || header.bits == 32) {
            for (std::uint32_t& mask : masks)
                bin_read(in, mask);
        }
    } else if (wide) {
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    }
    if (!in)
        fail_at_end(input, "Unexpected end of bmp file.");
    const channel_mask red(masks[0]), green(masks[1]), blue(masks[2]);

    std::uint64_t colours = header.colours_used;
    if (header.bits <= 8 && colours == 0)
        colours = std::uint64_t{1} << header.bits;
    // A header longer than 40 bytes holds more fields (masks among them) before the palette.
    const bool short_header = header.header_size == short_header_size;
    const std::uint64_t palette_start =
        std::max<std::uint64_t>(static_cast<std::uint64_t>(in.tellg()),
                                std::uint64_t{header.header_size} + file_header_size);
    std::array<std::uint32_t, palette_capacity> palette{};
    if (colours != 0 && palette_start <= data.size()) {
        in.seekg(static_cast<std::streamoff>(palette_start));
        palette = read_palette(in, colours, short_header);
    }

    const std::int64_t rows = header.height < 0 ? -header.height : header.height;
    checked_grid_size(0, 0, header.width, rows);
    if (!rows_present(header, rows, data.size()))
        fail_at_end(input, "Unexpected end of bmp file.");
    bitmap image(0, 0, static_cast<std::int32_t>(header.width), static_cast<std::int32_t>(rows));
    const std::uint32_t pixel_bytes = bytes_per_pixel(header.bits);
    if (image.pixels.empty() || pixel_bytes == 0)
        return image;

    const auto colour = [&](std::uint32_t value) {
        return red.level(value) << 16 | green.level(value) << 8 | blue.level(value);
    };
    // Palette entries go through the masks once here, so a palette pixel is a bare lookup.
    if (pixel_bytes == 1) {
        for (std::uint32_t& entry : palette)
            entry = colour(entry);
    }

    // rows_present has checked that data holds every stored row, so rows are read from it
    // directly, not through the stream.
    const unsigned char* const stored =
        reinterpret_cast<const unsigned char*>(data.data()) + header.data_offset;
    const std::size_t stride = (std::size_t{pixel_bytes} * image.width() + 3) / 4 * 4;
    const bool top_down = header.height < 0;
    // With the usual masks a pixel's colour is its low three bytes.
    const bool plain = masks[0] == 0x00FF0000 && masks[1] == 0x0000FF00 && masks[2] == 0x000000FF;
    const auto low_bytes = [](std::uint32_t value) { return value & 0x00FFFFFF; };
    switch (pixel_bytes) {
        case 1:
            convert_rows<1>(stored, stride, top_down, image,
                            [&palette](std::uint32_t index) { return palette[index]; });
            break;
        case 2: convert_rows<2>(stored, stride, top_down, image, colour); break;
        case 3:
            if (plain)
                convert_rows<3>(stored, stride, top_down, image, low_bytes);
            else
                convert_rows<3>(stored, stride, top_down, image, colour);
            break;
        default:
            if (plain)
                convert_rows<4>(stored, stride, top_down, image, low_bytes);
            else
                convert_rows<4>(stored, stride, top_down, image, colour);
            break;
    }
    return image;
}

std::string encode_bmp(const bitmap&) {
    return std::string();
}

}  // namespace morvane
