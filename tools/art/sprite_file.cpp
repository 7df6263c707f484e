// Writing and reading the game's sprite file.
#include "tools/art/sprite_file.h"

#include <fstream>
#include <stdexcept>

namespace morvane::kelm::art {

// Keeps the top 5 bits of each 8-bit channel: rgb(200, 100, 50) gives 25, 12 and 6, so 25 << 10 |
// 12 << 5 | 6 = 0x6586. Bit 15 stays 0 for every colour, so only clear produces 0x8000.
unsigned sprite_pixel(Colour c) {
    if (c == clear) return 0x8000;
    return unsigned(red_of(c) >> 3) << 10 | unsigned(green_of(c) >> 3) << 5 | unsigned(blue_of(c) >> 3);
}

// Shifting each 5-bit channel back up by 3 leaves the dropped low bits as zero, so 0x6586 reads
// back as rgb(200, 96, 48). The masks ignore bit 15, so any value with that bit set other than
// exactly 0x8000 reads as an ordinary colour.
Colour sprite_colour(unsigned v) {
    if (v == 0x8000) return clear;
    return rgb(int((v >> 10) & 31) << 3, int((v >> 5) & 31) << 3, int(v & 31) << 3);
}

// The whole file is built in memory before the file is opened, so a picture that is too large
// throws and leaves any existing file untouched. Header bytes 0 to 11 stay zero.
void write_sprite_file(const std::string& path, const std::vector<Picture>& pictures) {
    std::string bytes;
    for (const Picture& p : pictures) {
        if (p.width > 0xFFFF || p.height > 0xFFFF) throw std::runtime_error("picture too large for " + path);
        std::string header(16, '\0');
        header[12] = char(p.width >> 8);
        header[13] = char(p.width & 0xFF);
        header[14] = char(p.height >> 8);
        header[15] = char(p.height & 0xFF);
        bytes += header;
        for (Colour c : p.pixels) {
            const unsigned v = sprite_pixel(c);
            bytes += char(v & 0xFF);
            bytes += char(v >> 8);
        }
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.close();
    // Checking after close() catches a failure to open as well as a failed write or flush.
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::vector<Picture> read_sprite_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::vector<Picture> pictures;
    unsigned char header[16];
    while (in.read(reinterpret_cast<char*>(header), 16)) {
        // Every pixel of the freshly filled picture is overwritten below; a zero-width or
        // zero-height image has no pixels and reads no pixel bytes.
        Picture p(header[12] << 8 | header[13], header[14] << 8 | header[15]);
        for (Colour& c : p.pixels) {
            unsigned char b[2];
            if (!in.read(reinterpret_cast<char*>(b), 2)) throw std::runtime_error(path + " ends inside an image");
            c = sprite_colour(unsigned(b[1]) << 8 | b[0]);
        }
        pictures.push_back(std::move(p));
    }
    // The failed read left gcount() at the number of header bytes it got: 0 means the file ended
    // cleanly between images (an empty file gives no pictures), and 1 to 15 means a cut-off
    // header.
    if (in.gcount() != 0) throw std::runtime_error(path + " ends inside a header");
    return pictures;
}

}  // namespace morvane::kelm::art
