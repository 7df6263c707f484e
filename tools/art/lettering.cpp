// Letters drawn from masks written as pixel art, enlarged, bevelled and tinted; and the font taken from
// a console font's glyph shapes.
#include "tools/art/lettering.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "tools/art/creatures.h"
#include "tools/art/text_art.h"

namespace morvane::kelm::art {

namespace {

// A mask enlarged `factor` times with rounded corners and diagonals (bilinear, then a threshold),
// with `margin` clear pixels on every side.
struct Mask {
    int width, height;
    std::vector<bool> bits;
    bool at(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height && bits[std::size_t(y) * width + x]; }
};

Mask enlarge(const Picture& art, int factor, int margin) {
    Mask m{art.width * factor + 2 * margin, art.height * factor + 2 * margin, {}};
    const std::size_t size = std::size_t(m.width) * m.height;
    // Each mask pixel a block, then two box blurs about a block and a half wide and a threshold: steps
    // become slopes.
    std::vector<double> v(size);
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) {
            const int i = x - margin, j = y - margin;
            v[std::size_t(y) * m.width + x] = i >= 0 && j >= 0 && art.opaque(i / factor, j / factor) ? 1 : 0;
        }
    const int reach = factor * 3 / 4;
    const auto blur = [&](int dx, int dy) {
        std::vector<double> out(size);
        for (int y = 0; y < m.height; ++y)
            for (int x = 0; x < m.width; ++x) {
                double sum = 0;
                for (int k = -reach; k <= reach; ++k) {
                    const int sx = x + k * dx, sy = y + k * dy;
                    if (sx >= 0 && sy >= 0 && sx < m.width && sy < m.height) sum += v[std::size_t(sy) * m.width + sx];
                }
                out[std::size_t(y) * m.width + x] = sum / (2 * reach + 1);
            }
        v = std::move(out);
    };
    for (int pass = 0; pass < 2; ++pass) blur(1, 0), blur(0, 1);
    m.bits.resize(size);
    for (std::size_t i = 0; i < size; ++i) m.bits[i] = v[i] >= 0.5;
    return m;
}

// Multiplies the pixels inside the mask by a colour that runs from `top` to `bottom` between rows
// `from` and `to` of the picture.
void tint(Picture& p, const Mask& mask, int dx, int dy, Colour top, Colour bottom, double from, double to) {
    for (int y = 0; y < p.height; ++y) {
        const Colour t = mix(top, bottom, (y - from) / (to - from));
        for (int x = 0; x < p.width; ++x) {
            if (!mask.at(x - dx, y - dy) || !p.opaque(x, y)) continue;
            const Colour c = p.at(x, y);
            p.set(x, y, rgb(red_of(c) * red_of(t) / 255, green_of(c) * green_of(t) / 255, blue_of(c) * blue_of(t) / 255));
        }
    }
}

Shading letter_shading(double bevel, double outline_width) {
    Shading s;
    s.base = rgb(255, 255, 255);
    s.bevel = bevel;
    s.ambient = 0.5;
    s.gloss = 0.6;
    s.levels = 6;
    s.outline = ink;
    s.outline_width = outline_width;
    return s;
}

// The letter masks share one writing line: mask rows above it are 10 for small letters, 20 for
// capitals and tall letters.
const Picture& letter_mask(const ArtSet& letters, const std::string& name) { return art_picture(letters, "letter_" + name); }

}  // namespace

Picture title_picture(const ArtSet& letters) {
    const int factor = 6, gap = 2 * factor, shadow = 6, border = 26;
    const std::vector<std::string> word = {"K", "e", "l", "m"};
    int word_width = -gap, word_height = 0;
    for (const std::string& name : word) {
        const Picture& m = letter_mask(letters, name);
        word_width += m.width * factor + gap;
        word_height = std::max(word_height, m.height * factor);
    }
    const int width = word_width + 2 * border + shadow, trail_y = border + word_height + 14;
    const int height = trail_y + 24 + border - 6;
    Picture title(width, height);

    // A sign to stand out over the demo behind it: a bevelled dark plate with a light inlay.
    Shading plate;
    plate.base = rgb(30, 40, 118);
    plate.bevel = 7;
    plate.ambient = 0.55;
    plate.gloss = 0.3;
    plate.levels = 6;
    plate.outline = ink;
    paint(title, box(1, 1, width - 1, height - 1, 18), plate);
    const Field inlay = box(9, 9, width - 9, height - 9, 11);
    paint_flat(title, [&](double x, double y) { return std::abs(inlay(x, y)) - 1; }, rgb(150, 170, 255));

    // All letters in one mask, standing on one line.
    Mask all{width, height, std::vector<bool>(std::size_t(width) * height)};
    int x = border;
    for (const std::string& name : word) {
        const Mask m = enlarge(letter_mask(letters, name), factor, 0);
        const int y0 = border + word_height - m.height;
        for (int j = 0; j < m.height; ++j)
            for (int i = 0; i < m.width; ++i)
                if (m.at(i, j)) all.bits[std::size_t(y0 + j) * width + x + i] = true;
        x += m.width + gap;
    }
    for (int y = 0; y < height; ++y)
        for (int i = 0; i < width; ++i)
            if (all.at(i - shadow, y - shadow)) title.set(i, y, rgb(10, 8, 40));
    Picture letters_layer(width, height);
    paint_mask(letters_layer, all.bits, letter_shading(9, 2.5));
    tint(letters_layer, all, 0, 0, rgb(255, 246, 150), rgb(240, 70, 30), border, border + word_height);
    title.paste(letters_layer, 0, 0);

    // Underneath, the player eats its way along a trail of dots.
    const int trail_x = border + 4;
    Picture player = player_body(false, 0, 0.5);
    player.paste(player_face(false, 1, 0.5), 0, 0);
    title.paste(player, trail_x, trail_y);
    for (int dx = 40; dx + 12 <= word_width; dx += 24) paint_dot(title, trail_x + dx, trail_y + 12.5, 3.4);
    return title;
}

std::vector<Picture> intro_letters(const ArtSet& letters, const std::vector<IntroLetter>& order) {
    // Masks are drawn at half size; small letters (10 rows) reach from 21 to the writing line at 43.
    const int factor = 2, writing_line = 43;
    std::vector<Picture> pictures;
    for (const IntroLetter& letter : order) {
        const Picture& art = letter_mask(letters, letter.mask);
        const Mask m = enlarge(art, factor, 1);
        const int foot = writing_line + letter.drop;
        const int height = foot - letter.top;
        if (m.height > height) throw std::runtime_error("letter " + letter.mask + " is taller than its place");
        Picture p(m.width, height);
        Mask placed{m.width, height, std::vector<bool>(std::size_t(m.width) * height)};
        const int y0 = height - m.height;
        for (int j = 0; j < m.height; ++j)
            for (int i = 0; i < m.width; ++i) placed.bits[std::size_t(y0 + j) * m.width + i] = m.at(i, j);
        paint_mask(p, placed.bits, letter_shading(3, 1));
        // One gradient for the whole line, wherever a letter lies in it.
        tint(p, placed, 0, 0, rgb(220, 252, 255), rgb(80, 120, 255), -letter.top, writing_line - letter.top);
        pictures.push_back(std::move(p));
    }
    return pictures;
}

namespace {

// The font file's bytes, through gzip when the name ends in ".gz".
std::string read_font_file(const std::string& path) {
    const bool packed = path.size() > 3 && path.compare(path.size() - 3, 3, ".gz") == 0;
    using File = std::unique_ptr<FILE, int (*)(FILE*)>;
    const File file = packed ? File(popen(("gzip -dc '" + path + "'").c_str(), "r"), pclose)
                             : File(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) throw std::runtime_error("cannot read " + path);
    std::string bytes;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) bytes.append(buffer, n);
    return bytes;
}

}  // namespace

Picture font_picture(const std::string& psf_path) {
    const std::string bytes = read_font_file(psf_path);
    // PSF version 1: magic 36 04, mode, bytes per glyph; 256 or 512 glyphs; then, when the mode says
    // so, a table of the Unicode characters of each glyph (16-bit, FFFF ending a glyph's list).
    if (bytes.size() < 4 || bytes[0] != 0x36 || bytes[1] != 0x04)
        throw std::runtime_error(psf_path + " is not a PSF version 1 font");
    const int mode = static_cast<unsigned char>(bytes[2]);
    const int glyph_bytes = static_cast<unsigned char>(bytes[3]);
    const int glyphs = mode & 1 ? 512 : 256;
    if (glyph_bytes != 8) throw std::runtime_error(psf_path + " is not an 8 x 8 font");
    const std::size_t table = 4 + std::size_t(glyphs) * glyph_bytes;
    if (bytes.size() < table) throw std::runtime_error(psf_path + " is cut short");
    std::vector<int> glyph_of(128, -1);
    if (mode & 6) {
        int glyph = 0;
        bool in_sequence = false;
        for (std::size_t i = table; i + 1 < bytes.size() && glyph < glyphs; i += 2) {
            const unsigned code = static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8;
            if (code == 0xFFFF) {
                ++glyph, in_sequence = false;
            } else if (code == 0xFFFE) {
                in_sequence = true;
            } else if (!in_sequence && code < 128 && glyph_of[code] < 0) {
                glyph_of[code] = glyph;
            }
        }
    } else {
        for (int c = 0; c < 128; ++c) glyph_of[c] = c;
    }

    Picture font(256, 256);
    const Colour shadow = rgb(16, 12, 40);
    for (int c = 32; c < 127; ++c) {
        if (glyph_of[c] < 0) throw std::runtime_error(psf_path + " has no glyph for character " + std::to_string(c));
        const char* rows = bytes.data() + 4 + std::size_t(glyph_of[c]) * glyph_bytes;
        const int gx = (c & 15) * 16, gy = (c >> 4) * 16;
        const auto ink_at = [&](int x, int y) {
            if (x < 0 || y < 0 || x >= 16 || y >= 16) return false;
            return (static_cast<unsigned char>(rows[y / 2]) & (0x80 >> (x / 2))) != 0;
        };
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                if (ink_at(x, y)) {
                    font.set(gx + x, gy + y, mix(rgb(255, 255, 255), rgb(255, 214, 120), y / 15.0));
                } else if (ink_at(x - 1, y - 1) || ink_at(x - 1, y) || ink_at(x, y - 1)) {
                    font.set(gx + x, gy + y, shadow);
                }
            }
        }
    }
    return font;
}

}  // namespace morvane::kelm::art
