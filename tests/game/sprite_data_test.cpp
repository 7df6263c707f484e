// The generated sprite file: 134 images in the game's format, each of the size and kind its use needs.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/support/file_contents.h"

namespace {

using morvane::test_support::read_file;

constexpr unsigned transparent = 0x8000;

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned> pixels;  // the 16-bit values as stored

    unsigned at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return transparent;
        return pixels[std::size_t(y) * width + x];
    }
    bool opaque(int x, int y) const { return at(x, y) != transparent; }
    // Near white: every 5-bit channel in its top third.
    bool light(int x, int y) const {
        const unsigned v = at(x, y);
        return v != transparent && (v >> 10 & 31) >= 20 && (v >> 5 & 31) >= 20 && (v & 31) >= 20;
    }
    int opaque_count() const {
        int n = 0;
        for (unsigned v : pixels) n += v != transparent;
        return n;
    }
};

// Reads the file exactly as laid out: per image 12 unread bytes, width and height big-endian, then
// width x height little-endian 16-bit pixels. Fails the test on anything left over or cut short.
std::vector<Image> read_graphics() {
    const std::string bytes = read_file("data/kelm/graphics");
    EXPECT_FALSE(bytes.empty()) << "data/kelm/graphics is missing";
    const auto byte = [&bytes](std::size_t i) { return unsigned(static_cast<unsigned char>(bytes[i])); };
    std::vector<Image> images;
    std::size_t at = 0;
    while (at + 16 <= bytes.size()) {
        Image image;
        image.width = int(byte(at + 12) << 8 | byte(at + 13));
        image.height = int(byte(at + 14) << 8 | byte(at + 15));
        at += 16;
        const std::size_t count = std::size_t(image.width) * image.height;
        if (at + 2 * count > bytes.size()) break;
        for (std::size_t i = 0; i < count; ++i, at += 2) image.pixels.push_back(byte(at) | byte(at + 1) << 8);
        images.push_back(std::move(image));
    }
    EXPECT_EQ(at, bytes.size()) << "the file does not end after its last whole image";
    return images;
}

const std::vector<Image>& sprites() {
    static const std::vector<Image> images = read_graphics();
    return images;
}

std::vector<int> range(int first, int last) {
    std::vector<int> v;
    for (int n = first; n <= last; ++n) v.push_back(n);
    return v;
}

// The sprite numbers of the fifty maps' walls, by map.
std::vector<int> wall_sprites() {
    std::vector<int> v = {0};
    for (int n : range(14, 37)) v.push_back(n);
    for (int n : range(56, 65)) v.push_back(n);
    for (int n : range(86, 90)) v.push_back(n);
    for (int n : range(92, 96)) v.push_back(n);
    for (int n : range(103, 107)) v.push_back(n);
    return v;
}

TEST(SpriteData, HoldsExactlyTheGamesImages) {
    ASSERT_EQ(sprites().size(), 134u);
    for (std::size_t n = 0; n < sprites().size(); ++n) EXPECT_GT(sprites()[n].opaque_count(), 0) << "sprite " << n;
    // No opaque pixel is stored with bit 15 set: only 0x8000 itself means transparent.
    for (std::size_t n = 0; n < sprites().size(); ++n)
        for (unsigned v : sprites()[n].pixels) ASSERT_TRUE(v == transparent || v < 0x8000) << "sprite " << n;
}

TEST(SpriteData, CellPicturesAre48By48) {
    ASSERT_EQ(sprites().size(), 134u);
    std::vector<int> cells = wall_sprites();
    for (const auto& group : {std::vector<int>{1}, range(4, 11), {13}, range(42, 55), range(66, 83), {91, 97, 98},
                              range(121, 125)})
        cells.insert(cells.end(), group.begin(), group.end());
    for (int n : cells) {
        EXPECT_EQ(sprites()[n].width, 48) << "sprite " << n;
        EXPECT_EQ(sprites()[n].height, 48) << "sprite " << n;
    }
}

TEST(SpriteData, MazeCellsAreOpaqueAndEveryWallIsItsOwn) {
    ASSERT_EQ(sprites().size(), 134u);
    // The maze draws dot and wall cells with nothing under them.
    EXPECT_EQ(sprites()[1].opaque_count(), 48 * 48);
    std::set<std::vector<unsigned>> styles;
    for (int n : wall_sprites()) {
        EXPECT_EQ(sprites()[n].opaque_count(), 48 * 48) << "sprite " << n;
        styles.insert(sprites()[n].pixels);
    }
    EXPECT_EQ(styles.size(), 50u);
}

TEST(SpriteData, BoxPiecesFitTheGridAndServeEveryEdge) {
    ASSERT_EQ(sprites().size(), 134u);
    const struct {
        int n, width, height;
    } pieces[] = {{38, 16, 16}, {39, 16, 4}, {40, 4, 16}, {41, 4, 4}, {3, 16, 16}};
    for (const auto& p : pieces) {
        EXPECT_EQ(sprites()[p.n].width, p.width) << "sprite " << p.n;
        EXPECT_EQ(sprites()[p.n].height, p.height) << "sprite " << p.n;
    }
    for (int n : {38, 39, 40, 41}) EXPECT_EQ(sprites()[n].opaque_count(), sprites()[n].width * sprites()[n].height);
    // One edge piece is drawn above and below the box, one left and right, one corner at all four.
    const auto mirrored = [](const Image& i, bool across, bool down) {
        for (int y = 0; y < i.height; ++y)
            for (int x = 0; x < i.width; ++x)
                if (i.at(x, y) != i.at(across ? i.width - 1 - x : x, down ? i.height - 1 - y : y)) return false;
        return true;
    };
    EXPECT_TRUE(mirrored(sprites()[39], false, true));
    EXPECT_TRUE(mirrored(sprites()[40], true, false));
    EXPECT_TRUE(mirrored(sprites()[41], true, true));
}

TEST(SpriteData, FontHasEveryPrintableCharacterOnTheGrid) {
    ASSERT_EQ(sprites().size(), 134u);
    const Image& font = sprites()[2];
    ASSERT_EQ(font.width, 256);
    ASSERT_EQ(font.height, 256);
    const auto ink = [&font](int c) {
        int n = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) n += font.opaque((c & 15) * 16 + x, (c >> 4) * 16 + y);
        return n;
    };
    EXPECT_EQ(ink(' '), 0);
    std::set<std::vector<unsigned>> shapes;
    for (int c = 33; c < 127; ++c) {
        EXPECT_GT(ink(c), 0) << "character " << c;
        std::vector<unsigned> glyph;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) glyph.push_back(font.at((c & 15) * 16 + x, (c >> 4) * 16 + y));
        shapes.insert(glyph);
    }
    EXPECT_EQ(shapes.size(), 94u) << "two printable characters share a glyph";
}

TEST(SpriteData, StatusIconsFitTheirPlacesInTheRow) {
    ASSERT_EQ(sprites().size(), 134u);
    // Icons stand 24 pixels apart along the top of the screen.
    for (int n : {12, 84, 85, 126, 127, 128, 129, 130, 131, 132, 133}) {
        EXPECT_LE(sprites()[n].width, 24) << "sprite " << n;
        EXPECT_LE(sprites()[n].height, 24) << "sprite " << n;
    }
}

TEST(SpriteData, PupilsStayInsideTheEyesWhereverTheyLook) {
    ASSERT_EQ(sprites().size(), 134u);
    // Pupils are drawn over the eye whites, moved towards the heading by 1 pixel (2 for the stars,
    // whose bodies hold their eyes).
    const struct {
        int eyes, pupil, offset;
    } pairs[] = {{7, 9, 1}, {8, 9, 1}, {52, 50, 1}, {53, 50, 1}, {53, 51, 1}, {54, 51, 1}, {91, 55, 2}, {97, 55, 2}, {98, 55, 2}};
    const int steps[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    for (const auto& p : pairs) {
        const Image& eyes = sprites()[p.eyes];
        const Image& pupil = sprites()[p.pupil];
        for (const auto& step : steps) {
            const int dx = step[0] * p.offset, dy = step[1] * p.offset;
            int outside = 0;
            for (int y = 0; y < pupil.height; ++y)
                for (int x = 0; x < pupil.width; ++x)
                    if (pupil.opaque(x, y) && !eyes.light(x + dx, y + dy)) ++outside;
            EXPECT_EQ(outside, 0) << "pupil " << p.pupil << " over " << p.eyes << " moved " << dx << "," << dy;
        }
    }
}

TEST(SpriteData, IntroLettersStandOnOneLineAndFitTheScreen) {
    ASSERT_EQ(sprites().size(), 134u);
    // (sprite, top in the line) of the intro's two lines; -16 is the gap between line 1's words.
    const std::vector<std::pair<int, int>> lines[] = {
        {{108, 0}, {109, 21}, {110, 7}, {111, 21}, {112, 21}, {113, 22}, {-16, 0}, {114, 0}, {112, 21}, {115, 21}, {116, 1}, {112, 21}},
        {{117, 19}, {113, 22}, {112, 21}, {118, 21}, {112, 21}, {111, 21}, {119, 10}, {118, 21}}};
    for (const auto& line : lines) {
        int width = 0, bottom = 0;
        std::set<int> feet;
        for (const auto& [n, top] : line) {
            if (n < 0) {
                width -= n;
                continue;
            }
            const Image& letter = sprites()[n];
            width += letter.width + 1;
            bottom = std::max(bottom, top + letter.height);
            int lowest = -1;
            for (int y = 0; y < letter.height; ++y)
                for (int x = 0; x < letter.width; ++x)
                    if (letter.opaque(x, y)) lowest = y;
            if (n != 117) feet.insert(top + lowest);  // 117 is "p", which hangs below the line
        }
        EXPECT_LE(width, 640);
        EXPECT_LE(bottom, 480);
        ASSERT_FALSE(feet.empty());
        EXPECT_LE(*feet.rbegin() - *feet.begin(), 1) << "letters do not stand on one line";
    }
}

TEST(SpriteData, TitleFitsTheScreen) {
    ASSERT_EQ(sprites().size(), 134u);
    const Image& title = sprites()[120];
    EXPECT_LE(title.width, 640);
    EXPECT_LE(title.height, 480);
    EXPECT_GT(title.width, title.height);
}

}  // namespace
