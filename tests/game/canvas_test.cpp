// The Canvas: pixel formats, clipping, sprites, text, fills, and drawing that
// stops for good after a missing sprite.
#include "game/canvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/media_fixtures.h"
#include "tests/game/surface.h"

namespace morvane::kelm {
namespace {

using testing::Surface;
using testing::TempWorkDir;
using testing::TestImage;

Surface make_surface(Uint32 format, int w = 8, int h = 8)
{
    return Surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, SDL_BITSPERPIXEL(format), format));
}

// Expected results of analysing one pixel format: the loss is 8 minus the channel's width in bits,
// so 5-bit channels lose 3, a 10-bit channel has loss -2 and a missing channel has loss 8.
struct FormatCase {
    Uint32 format;
    std::uint32_t spare, red, green, blue;
    int red_shift, green_shift, blue_shift;
    int red_loss, green_loss, blue_loss;
};

// For RGB565 the green channel is 0x07E0, which has six bits; giving up its lowest bit leaves mask
// 0x07C0 with shift 6 and loss 3, and the freed bit 0x0020 becomes the spare mask.
TEST(CanvasFormat, AnalysesTwoThreeAndFourBytePixels)
{
    const FormatCase cases[] = {
        // The colours fill the pixel: the widest channel gives up its lowest bit.
        {SDL_PIXELFORMAT_RGB565, 0x0020, 0xF800, 0x07C0, 0x001F, 11, 6, 0, 3, 3, 3},
        {SDL_PIXELFORMAT_RGB24, 0x010000, 0x0000FF, 0x00FF00, 0xFE0000, 0, 8, 17, 0, 0, 1},
        {SDL_PIXELFORMAT_BGR24, 0x000001, 0xFF0000, 0x00FF00, 0x0000FE, 16, 8, 1, 0, 0, 1},
        {SDL_PIXELFORMAT_RGB332, 0x20, 0xC0, 0x1C, 0x03, 6, 2, 0, 6, 5, 6},
        // A spare bit or byte exists already.
        {SDL_PIXELFORMAT_RGB555, 0x8000, 0x7C00, 0x03E0, 0x001F, 10, 5, 0, 3, 3, 3},
        {SDL_PIXELFORMAT_ABGR8888, 0xFF000000, 0x000000FF, 0x0000FF00, 0x00FF0000, 0, 8, 16, 0, 0, 0},
        {SDL_PIXELFORMAT_RGB888, 0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF, 16, 8, 0, 0, 0, 0},
        {SDL_PIXELFORMAT_ARGB2101010, 0xC0000000, 0x3FF00000, 0x000FFC00, 0x000003FF, 20, 10, 0,
         -2, -2, -2},
        // No colour masks at all.
        {SDL_PIXELFORMAT_INDEX8, 0xFF, 0, 0, 0, 0, 0, 0, 8, 8, 8},
    };
    for (const FormatCase& c : cases) {
        // Each format gets a fresh 8 x 8 surface, so a format that SDL cannot create stops the
        // test at the assertion, named by the streamed format name.
        const Surface s = make_surface(c.format);
        ASSERT_NE(s, nullptr) << SDL_GetPixelFormatName(c.format);
        const Canvas canvas(s.get());
        SCOPED_TRACE(SDL_GetPixelFormatName(c.format));
        EXPECT_EQ(canvas.get_spare_mask(), c.spare);
        EXPECT_EQ(canvas.red_mask, c.red);
        EXPECT_EQ(canvas.green_mask, c.green);
        EXPECT_EQ(canvas.blue_mask, c.blue);
        EXPECT_EQ(canvas.red_shift, c.red_shift);
        EXPECT_EQ(canvas.green_shift, c.green_shift);
        EXPECT_EQ(canvas.blue_shift, c.blue_shift);
        EXPECT_EQ(canvas.red_loss, c.red_loss);
        EXPECT_EQ(canvas.green_loss, c.green_loss);
        EXPECT_EQ(canvas.blue_loss, c.blue_loss);
    }
}

TEST(CanvasFormat, MapsAndSplitsColours)
{
    const Surface frame = make_surface(SDL_PIXELFORMAT_ABGR8888);
    const Canvas canvas(frame.get());
    // Channels are shifted into place by their shifts: red sits in the low byte for ABGR8888, and
    // the alpha byte stays clear.
    EXPECT_EQ(canvas.map_rgb(0, 0, 0), 0u);
    EXPECT_EQ(canvas.map_rgb(255, 255, 255), 0x00FFFFFFu);
    EXPECT_EQ(canvas.map_rgb(0x112, 0x34, 0x56), 0x00563412u);  // only the low byte counts
    EXPECT_EQ(canvas.red_of(0xFF563412), 0x12u);
    EXPECT_EQ(canvas.green_of(0xFF563412), 0x34u);
    EXPECT_EQ(canvas.blue_of(0xFF563412), 0x56u);

    const Surface rgb565 = make_surface(SDL_PIXELFORMAT_RGB565);
    const Canvas narrow(rgb565.get());
    // RGB565 white is 0xF800 | 0x07C0 | 0x001F = 0xFFDF; the spare bit 0x0020 stays clear, and
    // red_of rebuilds 31 << 3 = 248.
    EXPECT_EQ(narrow.map_rgb(255, 255, 255), 0xFFDFu);
    EXPECT_EQ(narrow.red_of(0xFFFF), 248u);
    EXPECT_EQ(narrow.green_of(0xFFFF), 248u);
    EXPECT_EQ(narrow.blue_of(0xFFFF), 248u);

    const Surface wide = make_surface(SDL_PIXELFORMAT_ARGB2101010);
    const Canvas ten_bit(wide.get());
    // A loss of -2 shifts left instead: red 255 << 2 = 0x3FC at shift 20 gives 0x3FC00000, blue 1
    // << 2 = 4, and red_of(0x3FF00000) shifts 0x3FF back right by 2 to 255.
    EXPECT_EQ(ten_bit.map_rgb(255, 0, 1), 0x3FC00004u);
    EXPECT_EQ(ten_bit.red_of(0x3FF00000), 255u);
}

TEST(CanvasGeometry, ClipsToTheLimitsAndCutsTheSource)
{
    const Surface s = make_surface(SDL_PIXELFORMAT_ABGR8888, 200, 200);
    // This canvas has origin (10, 20) and size 100 x 50 on a 200 x 200 surface.
    const Canvas canvas(s.get(), 10, 20, 100, 50);
    struct Case {
        int x, y, w, h;
        bool visible;
        int out_x, out_y, out_w, out_h, source_x, source_y;
    };
    // The results are the input less the origin, kept within 0..width and 0..height, with the
    // source moved by the cut amount. For the left cut, 0 - 10 = -10, so 10 columns go, leaving
    // width 5 and source_x 10.
    const Case cases[] = {
        {20, 30, 5, 5, true, 10, 10, 5, 5, 0, 0},       // inside
        {0, 30, 15, 5, true, 0, 10, 5, 5, 10, 0},       // left edge cut
        {20, 10, 5, 15, true, 10, 0, 5, 5, 0, 10},      // top edge cut
        {100, 30, 30, 5, true, 90, 10, 10, 5, 0, 0},    // right edge cut
        {20, 65, 5, 10, true, 10, 45, 5, 5, 0, 0},      // bottom edge cut
        {0, 0, 500, 500, true, 0, 0, 100, 50, 10, 20},  // over everything
        {0, 30, 10, 5, false, 0, 10, 0, 5, 10, 0},      // ends at the left limit
        {110, 30, 5, 5, false, 100, 10, 0, 5, 0, 0},   // starts at the right limit
        {20, 30, 0, 5, false, 10, 10, 0, 5, 0, 0},      // empty
    };
    for (const Case& c : cases) {
        int x = c.x, y = c.y, w = c.w, h = c.h, source_x = 0, source_y = 0;
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h);
        // The source offsets start at 0, so the expected offsets are exactly the cut amounts.
        EXPECT_EQ(canvas.clip_blit(x, y, source_x, source_y, w, h), c.visible);
        EXPECT_EQ(x, c.out_x);
        EXPECT_EQ(y, c.out_y);
        EXPECT_EQ(w, c.out_w);
        EXPECT_EQ(h, c.out_h);
        EXPECT_EQ(source_x, c.source_x);
        EXPECT_EQ(source_y, c.source_y);
        int rx = c.x, ry = c.y, rw = c.w, rh = c.h;
        // clip_rect must agree with clip_blit on visibility and on the clipped width; it has no
        // source to move.
        EXPECT_EQ(canvas.clip_rect(rx, ry, rw, rh), c.visible);
        EXPECT_EQ(rw, c.out_w);
    }
}

TEST(CanvasGeometry, ContainsTurnsThePointIntoSurfaceCoordinates)
{
    const Surface s = make_surface(SDL_PIXELFORMAT_ABGR8888, 200, 200);
    const Canvas canvas(s.get(), 10, 20, 100, 50);
    // contains rewrites its arguments whether or not the point is inside: (110, 20) becomes (100,
    // 0), which equals the width and so is outside.
    int x = 10, y = 20;
    EXPECT_TRUE(canvas.contains(x, y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    x = 109, y = 69;
    EXPECT_TRUE(canvas.contains(x, y));
    x = 110, y = 20;
    EXPECT_FALSE(canvas.contains(x, y));
    EXPECT_EQ(x, 100);
    x = 50, y = 19;
    EXPECT_FALSE(canvas.contains(x, y));
    EXPECT_EQ(y, -1);
}

TEST(CanvasGeometry, SubCanvasIsCutToItsParent)
{
    const Surface s = make_surface(SDL_PIXELFORMAT_RGB565, 640, 480);
    const Canvas whole(s.get());
    EXPECT_EQ(whole.width, 640);
    EXPECT_EQ(whole.height, 480);

    // A sub-canvas on a whole-surface canvas takes its arguments as the origin and shares the
    // parent's surface pointer.
    const Canvas inside = Canvas::sub_canvas(whole, 100, 50, 200, 100);
    EXPECT_EQ(inside.surface, s.get());
    EXPECT_EQ(inside.origin_x, 100);
    EXPECT_EQ(inside.origin_y, 50);
    EXPECT_EQ(inside.width, 200);
    EXPECT_EQ(inside.height, 100);
    EXPECT_EQ(inside.green_mask, 0x07C0u);  // its format is analysed too

    // The rectangle is clipped to the parent: x = -20 is cut to 0, leaving width 50 - 20 = 30, and
    // height 480 - 10 = 470.
    const Canvas cut = Canvas::sub_canvas(whole, -20, 10, 50, 1000);
    EXPECT_EQ(cut.origin_x, 0);
    EXPECT_EQ(cut.origin_y, 10);
    EXPECT_EQ(cut.width, 30);
    EXPECT_EQ(cut.height, 470);

    const Canvas parent(s.get(), 10, 20, 100, 50);
    // Against a parent with an offset origin, the child's numbers are the ones clip_rect gives: 50
    // - 10 = 40, 30 - 20 = 10, and width 100 - 40 = 60 within the parent's 100.
    const Canvas child = Canvas::sub_canvas(parent, 50, 30, 100, 10);
    EXPECT_EQ(child.origin_x, 40);
    EXPECT_EQ(child.origin_y, 10);
    EXPECT_EQ(child.width, 60);
    EXPECT_EQ(child.height, 10);
}

// Drawing into a frame-format surface with a sprite table from a test file.
class CanvasDrawing : public ::testing::Test {
protected:
    // Its alpha byte is zero, so any pixel that still equals it was never touched by a drawing
    // call.
    static constexpr std::uint32_t background = 0x00123456;

    void SetUp() override
    {
        // drawing_lost stays set once a sprite is found missing, so every test starts with it
        // cleared.
        drawing_lost = false;
        frame_ = make_surface(SDL_PIXELFORMAT_ABGR8888, 640, 480);
        SDL_FillRect(frame_.get(), nullptr, background);
    }
    void TearDown() override
    {
        // The sprite table is freed so the next test's load_table loads its own, possibly shorter,
        // table.
        free_sprites();
        drawing_lost = false;
    }

    // Sprites 0 to count - 1: 0 is 48 x 48 with the value column + 1 in every
    // row and a transparent pixel at (47, 47), 2 is the test font, the others
    // 48 x 48 squares of n + 1.
    void load_table(int count = sprite_count)
    {
        std::string bytes;
        for (int n = 0; n < count; ++n) {
            // Each image is built first as a plain square of value n + 1; sprite 0 then gets a
            // value per column, and the font slot takes the test font instead.
            TestImage image = testing::plain_image(48, 48, std::uint16_t(n + 1));
            if (n == 0) {
                for (int i = 0; i < 48 * 48; ++i)
                    image.pixels[i] = std::uint16_t(i % 48 + 1);
                // The last pixel of sprite 0, at (47, 47), takes the value 0x8000 as its
                // transparent key.
                image.pixels.back() = 0x8000;
            }
            bytes += testing::image_bytes(n == font_sprite ? testing::test_font() : image);
        }
        dir_.write_sprites(bytes);
        // The table must load from the bytes written just above; otherwise the drawing tests have
        // nothing to check.
        ASSERT_TRUE(load_sprites());
    }

    std::uint32_t pixel(int x, int y) const
    {
        // The pitch is in bytes and may exceed width * 4, so the row stride is pitch / 4 pixels.
        return static_cast<const std::uint32_t*>(frame_->pixels)[y * (frame_->pitch / 4) + x];
    }

    // The frame pixel that a sprite pixel of 5-5-5 value v becomes.
    std::uint32_t expected(std::uint16_t v) const
    {
        // Each 5-bit channel is widened by << 3 (31 becomes 248) and mapped with alpha 255, so the
        // comparison includes the alpha byte that a drawn sprite pixel carries.
        return SDL_MapRGBA(frame_->format, (v >> 10 & 31) << 3, (v >> 5 & 31) << 3,
                           (v & 31) << 3, 255);
    }

    // load_table writes the sprite table through this directory before calling load_sprites.
    TempWorkDir dir_;
    Surface frame_;
};

TEST_F(CanvasDrawing, SpritesAreCopiedWithTheirKeyedPixelsSkipped)
{
    load_table();
    const Canvas canvas(frame_.get());
    canvas.draw_sprite(100, 200, 0);
    EXPECT_EQ(pixel(100, 200), expected(1));
    // Frame x 146 is sprite column 46, which holds the value 47.
    EXPECT_EQ(pixel(146, 247), expected(47));
    EXPECT_EQ(pixel(147, 247), background);  // transparent
    EXPECT_EQ(pixel(148, 200), background);
    EXPECT_EQ(pixel(100, 248), background);
    EXPECT_FALSE(drawing_lost);
}

TEST_F(CanvasDrawing, ASpriteCutOnTheLeftStartsFromItsCutColumn)
{
    load_table();
    const Canvas canvas(frame_.get());
    canvas.draw_sprite(-10, 5, 0);
    // At x = -10 the first 10 columns are cut, so frame x 0 shows column 10 (value 11) and x 37
    // shows column 47; row 5 is not the keyed row.
    EXPECT_EQ(pixel(0, 5), expected(11));  // column 10
    EXPECT_EQ(pixel(37, 5), expected(48));
    EXPECT_EQ(pixel(38, 5), background);

    const Canvas shifted(frame_.get(), 100, 100, 640, 480);
    shifted.draw_sprite(620, 600, 5);  // surface (520, 500): below the frame
    // With origin 100 the sprite lands at surface (600, 440); it runs to 648 x 488 and is cut at
    // 640 x 480, so the corner (639, 479) holds sprite 5's value 6.
    shifted.draw_sprite(700, 540, 5);  // surface (600, 440): cut at the bottom right
    EXPECT_EQ(pixel(600, 440), expected(6));
    EXPECT_EQ(pixel(639, 479), expected(6));
    EXPECT_EQ(pixel(599, 440), background);
    EXPECT_FALSE(drawing_lost);
}

TEST_F(CanvasDrawing, TextTakesOneGlyphPerByteOnA16PixelGrid)
{
    load_table();
    const Canvas canvas(frame_.get());
    // Glyphs are 16 pixels wide and tall: the newline returns to x 16 and moves down to y 32, and
    // each glyph's corner (15, 15) is transparent.
    canvas.draw_text(16, 16, "A\nB", font_sprite);
    EXPECT_EQ(pixel(16, 16), expected(testing::glyph_value(65)));
    EXPECT_EQ(pixel(30, 30), expected(testing::glyph_value(65)));
    EXPECT_EQ(pixel(31, 31), background);  // the glyph's transparent corner
    EXPECT_EQ(pixel(16, 32), expected(testing::glyph_value(66)));
    EXPECT_EQ(pixel(32, 16), background);

    // Bytes above 127 are glyphs too; a text cut at the left keeps its grid.
    canvas.draw_text(-8, 100, "\xE9Z");
    EXPECT_EQ(pixel(0, 100), expected(testing::glyph_value(0xE9)));
    EXPECT_EQ(pixel(8, 100), expected(testing::glyph_value('Z')));
}

TEST_F(CanvasDrawing, AMissingSpriteStopsSpritesAndTextButNotFills)
{
    load_table(4);  // sprites 4 to 133 missing
    const Canvas canvas(frame_.get());
    // A part that is clipped away entirely never looks up its sprite, so the flag stays clear; a
    // whole sprite at the same spot sets it.
    canvas.draw_sprite_part(-100, -100, 50, 0, 0, 10, 10);  // clipped away: not noticed
    EXPECT_FALSE(drawing_lost);
    canvas.draw_sprite(-100, -100, 50);
    EXPECT_TRUE(drawing_lost);

    // Once the flag is set, sprite 0 and the font both exist, yet neither they nor parts are
    // drawn.
    canvas.draw_sprite(0, 0, 0);
    canvas.draw_text(100, 0, "A");
    canvas.draw_sprite_part(200, 0, 0, 0, 0, 10, 10);
    EXPECT_EQ(pixel(0, 0), background);
    EXPECT_EQ(pixel(100, 0), background);
    EXPECT_EQ(pixel(200, 0), background);

    // Fills and surface blits do not depend on the sprite table, so they keep drawing.
    canvas.fill_rect(300, 0, 4, 4, canvas.map_rgb(255, 255, 255));
    EXPECT_EQ(pixel(303, 3), 0x00FFFFFFu);
    const Surface other = make_surface(SDL_PIXELFORMAT_ABGR8888, 2, 2);
    SDL_FillRect(other.get(), nullptr, 0xFF0000FF);
    EXPECT_EQ(canvas.blit_surface(400, 0, other.get()), 0);
    EXPECT_EQ(pixel(401, 1), 0xFF0000FFu);
}

TEST_F(CanvasDrawing, AMissingFontIsNoticedAtTheFirstVisibleGlyph)
{
    load_table(2);
    const Canvas canvas(frame_.get());
    // Only the font sprite, number 2, is missing: A spans -40..-25 and B spans -24..-9, both
    // unseen. With "ABC", C spans -8..7, so it is visible and sets the flag.
    canvas.draw_text(-40, 0, "AB");
    EXPECT_FALSE(drawing_lost);
    canvas.draw_text(-40, 0, "ABC");
    EXPECT_TRUE(drawing_lost);
}

TEST_F(CanvasDrawing, OutOfRangeSpriteNumbersCountAsMissing)
{
    load_table();
    // Valid numbers run from 0 to sprite_count - 1, so sprite_count itself counts as missing.
    Canvas(frame_.get()).draw_sprite(0, 0, sprite_count);
    EXPECT_TRUE(drawing_lost);
}

TEST_F(CanvasDrawing, PartsFramesAndOtherSurfaces)
{
    load_table();
    const Canvas canvas(frame_.get());
    // This takes a 3 x 2 block from column 20, row 5 of sprite 0, so frame (10, 10) shows value 21
    // and (12, 11) shows column 22, value 23.
    canvas.draw_sprite_part(10, 10, 0, 20, 5, 3, 2);
    EXPECT_EQ(pixel(10, 10), expected(21));
    EXPECT_EQ(pixel(12, 11), expected(23));
    EXPECT_EQ(pixel(13, 10), background);
    EXPECT_EQ(pixel(10, 12), background);

    const std::uint32_t white = canvas.map_rgb(255, 255, 255);
    // frame_rect draws only the outline of the 5 x 4 box, columns 100..104 and rows 100..103;
    // inside pixels such as (102, 101) keep the background.
    canvas.frame_rect(100, 100, 5, 4, white);
    const std::vector<std::pair<int, int>> edge = {{100, 100}, {104, 100}, {102, 103},
                                                   {100, 102}, {104, 102}};
    for (const auto& [x, y] : edge)
        EXPECT_EQ(pixel(x, y), white) << x << "," << y;
    EXPECT_EQ(pixel(102, 101), background);
    EXPECT_EQ(pixel(105, 100), background);

    const Surface other = make_surface(SDL_PIXELFORMAT_ABGR8888, 4, 4);
    SDL_FillRect(other.get(), nullptr, 0xFF00FF00);
    const SDL_Rect corner{3, 3, 1, 1};
    SDL_FillRect(other.get(), &corner, 0xFFFF0000);
    // The source is the 3 x 3 block at (1, 1). Placed at x = -2, two columns are cut, leaving only
    // source column 3 at frame x 0; source row 3 (the red corner) lands on y 302. The pixel values
    // arrive unchanged, alpha included.
    EXPECT_EQ(canvas.blit_surface_part(-2, 300, other.get(), 1, 1, 3, 3), 0);
    EXPECT_EQ(pixel(0, 300), 0xFF00FF00u);
    EXPECT_EQ(pixel(0, 302), 0xFFFF0000u);
    EXPECT_EQ(pixel(1, 300), background);
    // A part clipped away entirely still returns 0, while a null surface returns a negative value.
    EXPECT_EQ(canvas.blit_surface_part(-20, 300, other.get(), 0, 0, 4, 4), 0);  // nothing left
    EXPECT_LT(canvas.blit_surface(0, 0, nullptr), 0);
}

TEST(CanvasWithoutSurface, DrawsNothing)
{
    drawing_lost = false;
    // A canvas without a surface has width 0, so nothing it draws is visible. Even text, with no
    // sprite table loaded, leaves drawing_lost clear.
    const Canvas canvas(nullptr);
    EXPECT_EQ(canvas.width, 0);
    canvas.fill_rect(0, 0, 10, 10, 0);
    canvas.draw_text(0, 0, "A");
    EXPECT_FALSE(drawing_lost);
}

}  // namespace
}  // namespace morvane::kelm
