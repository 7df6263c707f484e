// Renders the sprite file into pictures anyone can look at: every sprite with its number, the
// creatures composed as the game draws them, and a piece of maze in each wall style.
//   sprite_sheet GRAPHICS OUTPUT_DIR
// writes OUTPUT_DIR/sprites.bmp, creatures.bmp, walls.bmp, and screen.bmp, title.bmp and intro.bmp,
// screens drawn as the game would draw them.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/maps.h"
#include "tools/art/picture.h"
#include "tools/art/sprite_file.h"
#include "tools/art/walls.h"

using namespace morvane::kelm::art;
using morvane::kelm::wall_sprites;

// walls() indexes wall_sprites with every map number below wall_style_count, so this check stops
// the build if the count of wall styles and the count of levels ever differ.
static_assert(wall_style_count == morvane::kelm::level_count, "one wall style a map");

namespace {

// main fills this once from the graphics file before anything is drawn, and every drawing function
// reads it only through sprite().
std::vector<Picture> sprites;

const Picture& sprite(int n) {
    static const Picture none;
    // A number outside the file gives an empty default Picture instead of an out-of-range read;
    // cell() and creatures() depend on this by passing -1 where a layer should be absent.
    return n >= 0 && n < int(sprites.size()) ? sprites[n] : none;
}

// A text box as the game draws one: fill, edges and corners around columns x lines glyph cells
// whose top left is (bx, by).
void paste_box(Picture& into, int bx, int by, int columns, int lines) {
    // For each text line, the side pieces sit 4 pixels left of the first cell and just right of
    // the last one. For example, with bx 24 and 17 columns, they sit at x 20 and x 296, with fill
    // cells in between.
    for (int r = 0; r < lines; ++r) {
        into.paste(sprite(40), bx - 4, by + 16 * r);
        into.paste(sprite(40), bx + 16 * columns, by + 16 * r);
        for (int c = 0; c < columns; ++c) into.paste(sprite(38), bx + 16 * c, by + 16 * r);
    }
    for (int c = 0; c < columns; ++c) {
        into.paste(sprite(39), bx + 16 * c, by - 4);
        into.paste(sprite(39), bx + 16 * c, by + 16 * lines);
    }
    // The four corners, 4 pixels outside on the left and top, are pasted after the edges, at
    // bottom left, bottom right, top left and top right.
    for (auto [cx, cy] : {std::pair{bx - 4, by + 16 * lines}, {bx + 16 * columns, by + 16 * lines}, {bx - 4, by - 4},
                          {bx + 16 * columns, by - 4}})
        into.paste(sprite(41), cx, cy);
}

void write_bmp(const std::string& path, const Picture& p) {
    // Each BMP pixel row is padded to a multiple of 4 bytes. For example, a width of 5 gives 15
    // bytes, and (15 + 3) / 4 * 4 = 16.
    const int row = (p.width * 3 + 3) / 4 * 4;
    const std::uint32_t data = std::uint32_t(row) * p.height, file_size = 54 + data;
    std::string b(54, '\0');
    const auto put32 = [&b](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    // The header has 14 file bytes and a 40-byte info block: the signature, file size, pixel
    // offset 54, info size 40, width, positive height, 1 plane and 24 bits. Every other field
    // stays zero, which means uncompressed.
    b[0] = 'B', b[1] = 'M';
    put32(2, file_size);
    put32(10, 54);
    put32(14, 40);
    put32(18, std::uint32_t(p.width));
    put32(22, std::uint32_t(p.height));
    b[26] = 1, b[28] = 24;
    put32(34, data);
    // A positive height makes the BMP bottom-up, so the last picture row is written first; each
    // pixel is stored blue, green, red, and the padding bytes stay zero.
    for (int y = p.height - 1; y >= 0; --y) {
        std::string line(std::size_t(row), '\0');
        for (int x = 0; x < p.width; ++x) {
            const Colour c = p.at(x, y);
            line[3 * x] = char(blue_of(c)), line[3 * x + 1] = char(green_of(c)), line[3 * x + 2] = char(red_of(c));
        }
        b += line;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(b.data(), std::streamsize(b.size()));
    out.close();
    // The stream is checked only after close(), so a failure to open, write or flush ends up in
    // this one throw.
    if (!out) throw std::runtime_error("cannot write " + path);
}

void text(Picture& on, int x, int y, const std::string& s) {
    for (unsigned char c : s) {
        const Picture& font = sprite(2);
        // Sprite 2 is read as a 16 x 16 grid of 16-pixel glyphs, with the low nibble of the byte
        // as column and the high nibble as row. For example, 'A' (0x41) is taken from pixels
        // 16..31 across and 64..79 down. Only opaque pixels are set, so the background shows
        // through, and nothing wraps at the picture's edge.
        for (int j = 0; j < 16; ++j)
            for (int i = 0; i < 16; ++i)
                if (font.opaque((c & 15) * 16 + i, (c >> 4) * 16 + j)) on.set(x + i, y + j, font.at((c & 15) * 16 + i, (c >> 4) * 16 + j));
        x += 16;
    }
}

void checker(Picture& p) {
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) p.set(x, y, ((x / 8 + y / 8) % 2) ? rgb(44, 44, 52) : rgb(60, 60, 70));
}

Picture sprite_table() {
    const int width = 1280;
    struct Place {
        int n, x, y;
    };
    std::vector<Place> places;
    // The layout runs first because the sheet's height is only known once the last row is placed;
    // the drawing follows.
    int x = 8, y = 8, line = 0;
    for (int n = 0; n < int(sprites.size()); ++n) {
        // Each slot is at least 48 pixels wide and 20 pixels taller than its sprite, because the
        // number is drawn at p.y and the sprite 18 below.
        const int w = std::max(sprite(n).width, 48), h = sprite(n).height + 20;
        // A slot that would cross the 8-pixel right margin starts a new row, placed 8 pixels below
        // the tallest slot of the row before.
        if (x + w > width - 8) x = 8, y += line + 8, line = 0;
        places.push_back({n, x, y});
        x += w + 12;
        line = std::max(line, h);
    }
    Picture sheet(width, y + line + 8);
    checker(sheet);
    for (const Place& p : places) {
        text(sheet, p.x, p.y, std::to_string(p.n));
        sheet.paste(sprite(p.n), p.x, p.y + 18);
    }
    return sheet;
}

// One 48 x 48 cell on the maze floor with the given sprites drawn over each other, each moved.
struct Layer {
    // n is the sprite number, and dx and dy move that sprite within the cell.
    int n, dx = 0, dy = 0;
};
Picture cell(const std::vector<Layer>& layers) {
    Picture c(48, 48, rgb(0, 0, 0));
    // Layers are pasted in list order onto black, so later ones lie over earlier ones.
    for (const Layer& l : layers) c.paste(sprite(l.n), l.dx, l.dy);
    return c;
}

Picture creatures() {
    // These are unit steps for headings up, right, down and left, with y growing downward.
    const int step[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    std::vector<std::vector<Picture>> rows;
    // Monsters as the game composes them, heading up, right, down and left, then the second eye frame.
    struct Kind {
        // The pupil moves offset pixels toward the heading; eyes -1 means no eye layer is drawn.
        int body, eyes, pupil, offset;
    };
    const Kind kinds[] = {{10, 7, 9, 1},   {11, 7, 9, 1},   {13, 7, 9, 1},  {48, 7, 9, 1},  {49, 7, 9, 1},
                          {42, 52, 50, 1}, {43, 53, 51, 1}, {44, 52, 50, 1}, {45, 53, 51, 1}, {91, -1, 55, 2},
                          {97, -1, 55, 2}, {98, -1, 55, 2}};
    for (const Kind& k : kinds) {
        std::vector<Picture> r;
        for (int d = 0; d < 4; ++d)
            r.push_back(cell({{k.body}, {k.eyes}, {k.pupil, step[d][0] * k.offset, step[d][1] * k.offset}}));
        // The fifth cell uses the next eye sprite (eyes + 1), with the pupil moved down; a missing
        // eye layer stays -1.
        r.push_back(cell({{k.body}, {k.eyes < 0 ? -1 : k.eyes + 1}, {k.pupil, 0, k.offset}}));
        rows.push_back(r);
    }
    for (int powered = 0; powered < 2; ++powered) {
        const int body = powered ? 73 : 66, face = powered ? 76 : 69;
        std::vector<Picture> r;
        // The first cell has no face layer; headings 1 to 3 use face + 1 to face + 3. The next
        // four cells step the body through body to body + 3 under face + 2.
        for (int d = 0; d < 4; ++d) r.push_back(cell({{body}, {d == 0 ? -1 : face + d}}));
        for (int f = 0; f < 4; ++f) r.push_back(cell({{body + f}, {face + 2}}));
        rows.push_back(r);
    }
    std::vector<Picture> effects;
    for (int n : {79, 80, 81, 82, 83}) effects.push_back(cell({{n}}));
    for (int n : {46, 47}) effects.push_back(cell({{n}}));
    rows.push_back(effects);
    std::vector<Picture> fading;
    for (int n : {7, 6, 5, 4}) fading.push_back(cell({{n}}));
    for (int n : {1, 121, 122, 123, 124, 125}) fading.push_back(cell({{n}}));
    rows.push_back(fading);
    std::vector<Picture> icons;
    for (int n : {84, 85, 126, 12, 127, 128, 129, 130, 131, 132, 133, 99, 100, 101, 102}) icons.push_back(cell({{n, 12, 12}}));
    rows.push_back(icons);

    // Each cell is drawn at double size, 96 pixels with an 8-pixel gap, so the pitch is 104. The
    // sheet is 15 * 104 + 8 = 1568 wide, enough for the icon row of 15, and has 200 pixels below
    // the 17 rows for the text box.
    const int zoom = 2, pitch = 48 * zoom + 8;
    Picture sheet(15 * pitch + 8, int(rows.size()) * pitch + 8 + 200);
    checker(sheet);
    for (std::size_t j = 0; j < rows.size(); ++j)
        for (std::size_t i = 0; i < rows[j].size(); ++i)
            sheet.paste(enlarged(rows[j][i], zoom), 8 + int(i) * pitch, 8 + int(j) * pitch);
    // A text box as the game draws one.
    const int bx = 24, by = int(rows.size()) * pitch + 24;
    paste_box(sheet, bx, by, 17, 4);
    text(sheet, bx, by, "Score:      12345");
    text(sheet, bx, by + 16, "Lives:          3");
    text(sheet, bx, by + 32, "Level:         17");
    text(sheet, bx, by + 48, "Dots:  !\"#$%&'()*+");
    // Sprite 3 is pasted at the left of the second column of text, and its label starts 16 pixels
    // to its right.
    sheet.paste(sprite(3), bx + 340, by);
    text(sheet, bx + 356, by, "Play game");
    text(sheet, bx + 340, by + 32, "abcdefghijklmnopqrstuvwxyz");
    text(sheet, bx + 340, by + 48, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    text(sheet, bx + 340, by + 64, "0123456789,.-/:;<=>?@[\\]^_`{|}~");
    return sheet;
}

Picture walls() {
    static const char* const maze[] = {"#####", "...#.", "##...", "#.#.#"};
    const int columns = 5, w = 5 * 48, h = 4 * 48 + 20;
    // There is room for 10 rows of 5 panels, each 240 x 212 (the 20 extra pixels hold the label).
    Picture sheet(columns * (w + 12) + 12, 10 * (h + 12) + 12);
    checker(sheet);
    for (int map = 0; map < wall_style_count; ++map) {
        const int wall = wall_sprites[map];
        // For example, map 7 lands in panel column 2, row 1: x0 = 12 + 2 * 252 = 516 and y0 = 12 +
        // 224 = 236.
        const int x0 = 12 + (map % columns) * (w + 12), y0 = 12 + (map / columns) * (h + 12);
        text(sheet, x0, y0, "map " + std::to_string(map));
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 5; ++c)
                sheet.paste(maze[r][c] == '#' ? sprite(wall) : sprite(1), x0 + c * 48, y0 + 20 + r * 48);
    }
    return sheet;
}

// A game screen as the game would draw one: map 0 around the player, some monsters, the status box.
Picture screen(int wall) {
    static const char* const map[] = {"################", "#...............", "#.######.######.", "#.#...........#.",
                                      "#.#.#########.#.", "#.#.#.......#.#.", "#.#.#.## ##.#.#.", "#.#.#.#   #.#.#.",
                                      "@.#...#   #...#.", "#.#.#.#   #.#.#.", "#.#.#.#####.#.#.", "#.#.#.......#.#.",
                                      "#.#.#########.#.", "#.#...........#.", "#.######.######.", "#..............."};
    Picture view(640, 480, rgb(0, 0, 0));
    // The view's origin is chosen so the tile at (px, py) lands at (296, 216), which puts its
    // centre at (320, 240), the centre of 640 x 480; here ox = -152 and oy = 168.
    const int px = 3 * 48, py = 8 * 48, ox = px - 296, oy = py - 216;
    // This rounds down where C++ division rounds toward zero. For example, floor48(-152) = -(199 /
    // 48) = -4, whereas -152 / 48 would be -3.
    const auto floor48 = [](int v) { return v >= 0 ? v / 48 : -((47 - v) / 48); };
    for (int r = floor48(oy); r <= floor48(oy + 479); ++r)
        for (int c = floor48(ox); c <= floor48(ox + 639); ++c) {
            // Rows and columns wrap modulo 16 in both directions, so column -4 reads column 12.
            // Only '#' and '.' are drawn; other characters leave black.
            const char cell = map[(r % 16 + 16) % 16][(c % 16 + 16) % 16];
            if (cell == '#' || cell == '.') view.paste(sprite(cell == '#' ? wall : 1), c * 48 - ox, r * 48 - oy);
        }
    // put takes map coordinates and moves each layer by the view origin and its own offset.
    const auto put = [&](const std::vector<Layer>& layers, int x, int y) {
        for (const Layer& l : layers) view.paste(sprite(l.n), x - ox + l.dx, y - oy + l.dy);
    };
    put({{66}, {70}}, px, py);
    put({{10}, {7}, {9, 1, 0}}, 7 * 48, 7 * 48);
    put({{11}, {8}, {9, 0, 1}}, 9 * 48, 8 * 48);
    put({{43}, {54}, {51, 0, -1}}, 5 * 48, 11 * 48 + 20);
    put({{98}, {55, -2, 0}}, 10 * 48 + 24, 5 * 48);
    put({{46}}, 1 * 48, 5 * 48);
    put({{123}}, 2 * 48, 8 * 48);
    put({{5}}, 5 * 48, 5 * 48);
    paste_box(view, 16, 16, 17, 4);
    text(view, 16, 16, "Score:        123");
    text(view, 16, 32, "Lives:          3");
    text(view, 16, 48, "Level:          2");
    text(view, 16, 64, "Dots:         117");
    int n = 0;
    // The icons go right to left from x 600, 24 pixels apart.
    for (int icon : {84, 12, 126, 133, 128, 131}) view.paste(sprite(icon), 600 - 24 * n++, 16);
    text(view, 0, 0, "60");
    return view;
}

// The intro's two lines at rest, one above the other, as each would lie on the black screen.
Picture intro() {
    // Each pair is a sprite and its top within the line; a negative number is a gap of that many
    // pixels with no sprite.
    const std::vector<std::pair<int, int>> lines[] = {
        {{108, 0}, {109, 21}, {110, 7}, {111, 21}, {112, 21}, {113, 22}, {-16, 0}, {114, 0}, {112, 21}, {115, 21}, {116, 1}, {112, 21}},
        {{117, 19}, {113, 22}, {112, 21}, {118, 21}, {112, 21}, {111, 21}, {119, 10}, {118, 21}}};
    Picture view(640, 480, rgb(0, 0, 0));
    for (int k = 0; k < 2; ++k) {
        int width = 0, bottom = 0;
        for (const auto& [n, top] : lines[k]) {
            // The width adds each sprite's width plus one pixel of spacing, or a gap's size; the
            // bottom is the lowest top + height.
            width += n < 0 ? -n : sprite(n).width + 1;
            if (n >= 0) bottom = std::max(bottom, top + sprite(n).height);
        }
        int x = (640 - width) / 2;
        // Each line is centred across the screen; vertically, the first line sits 60 pixels above
        // centre and the second 60 below.
        const int y = (480 - bottom) / 2 + (k == 0 ? -60 : 60);
        for (const auto& [n, top] : lines[k]) {
            if (n >= 0) view.paste(sprite(n), x, y + top);
            x += n < 0 ? -n : sprite(n).width + 1;
        }
    }
    return view;
}

}  // namespace

int main(int argc, char** argv) {
    // The exit codes are 2 for wrong arguments and 1 for any exception.
    if (argc != 3) {
        std::fprintf(stderr, "usage: sprite_sheet GRAPHICS OUTPUT_DIR\n");
        return 2;
    }
    try {
        // Loading must come first: until then, sprite() returns only empty pictures.
        sprites = read_sprite_file(argv[1]);
        const std::string dir = argv[2];
        write_bmp(dir + "/sprites.bmp", sprite_table());
        write_bmp(dir + "/creatures.bmp", creatures());
        write_bmp(dir + "/walls.bmp", walls());
        write_bmp(dir + "/screen.bmp", screen(0));
        // The title is a screen drawn with wall sprite 29, with sprite 120 centred over it.
        Picture title = screen(29);
        title.paste(sprite(120), (640 - sprite(120).width) / 2, (480 - sprite(120).height) / 2);
        write_bmp(dir + "/title.bmp", title);
        write_bmp(dir + "/intro.bmp", intro());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sprite_sheet: %s\n", e.what());
        return 1;
    }
    return 0;
}
