// Draws the game's 134 sprites and writes them as the sprite file.
//   make_graphics SPRITE_SOURCE_DIR CONSOLE_FONT OUTPUT
// SPRITE_SOURCE_DIR holds the text art (letters.txt, interface.txt); CONSOLE_FONT is an 8 x 8 PSF font
// (gzip-compressed or not) that gives the font its glyph shapes.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "game/maps.h"
#include "game/sprites.h"
#include "tools/art/creatures.h"
#include "tools/art/lettering.h"
#include "tools/art/sprite_file.h"
#include "tools/art/text_art.h"
#include "tools/art/walls.h"

using namespace morvane::kelm::art;
using morvane::kelm::sprite_count;
using morvane::kelm::wall_sprites;

// The loop in draw_sprites indexes wall_sprites by wall style number, so the build stops unless
// there are exactly as many wall styles as maps.
static_assert(wall_style_count == morvane::kelm::level_count, "one wall style a map");

namespace {

// Scale given to every status icon and to the small player and power star pictures at 99 and 100.
constexpr double icon_scale = 0.5;

// A status icon: a monster as the game composes it, at icon size, looking straight at the player.
Picture icon(Picture body, const Picture& eyes, const Picture& pupil) {
    // The body is taken by value, so the caller's picture is untouched; eyes go on first and the
    // pupil last, so the pupil is drawn over the eyes, all at the same origin.
    body.paste(eyes, 0, 0);
    body.paste(pupil, 0, 0);
    return body;
}

Picture triangle_icon(Triangle kind) {
    // Eyes frame 0 is the same frame stored at sprite 7.
    return icon(triangle_body(kind, icon_scale), triangle_eyes(0, icon_scale), triangle_pupil(icon_scale));
}

Picture slider_icon(Slider kind) {
    // The two vertical kinds get the tall pupil, the variant stored at 51; the others get the one
    // at 50.
    const bool tall = kind == Slider::north_south || kind == Slider::red_vertical;
    // Eyes frame 1 is the middle one of the three stored at 52 to 54.
    return icon(slider_body(kind, icon_scale), slider_eyes(1, icon_scale), slider_pupil(tall, icon_scale));
}

// Stars are composed from body and pupil alone; an empty Picture fills the eyes argument.
Picture star_icon(StarKind kind) { return icon(star_body(kind, icon_scale), Picture(), star_pupil(icon_scale)); }

// Sprites are placed by index into a vector of sprite_count entries; any index not written here or
// through wall_sprites keeps a default-constructed Picture.
std::vector<Picture> draw_sprites(const std::string& source_dir, const std::string& font_path) {
    const ArtSet letters = read_text_art(source_dir + "/letters.txt");
    const ArtSet interface = read_text_art(source_dir + "/interface.txt");
    std::vector<Picture> s(sprite_count);

    // Each map gets its own wall picture, at the index that wall_sprites gives for that map.
    for (int map = 0; map < wall_style_count; ++map) s[wall_sprites[map]] = wall(map);
    s[1] = dot();
    s[2] = font_picture(font_path);
    s[3] = art_picture(interface, "cursor");
    // Three spark frames fill 4, 5 and 6.
    for (int frame = 0; frame < 3; ++frame) s[4 + frame] = spark(frame);
    s[7] = triangle_eyes(0);
    s[8] = triangle_eyes(1);
    s[9] = triangle_pupil();
    s[10] = triangle_body(Triangle::blue);
    s[11] = triangle_body(Triangle::red);
    s[12] = triangle_icon(Triangle::red);
    s[13] = triangle_body(Triangle::purple);
    s[38] = art_picture(interface, "box_fill");
    s[39] = art_picture(interface, "box_edge_across");
    s[40] = art_picture(interface, "box_edge_down");
    s[41] = art_picture(interface, "box_corner");
    s[42] = slider_body(Slider::east_west);
    s[43] = slider_body(Slider::north_south);
    s[44] = slider_body(Slider::red_horizontal);
    s[45] = slider_body(Slider::red_vertical);
    s[46] = power_star(0);
    s[47] = power_star(1);
    s[48] = triangle_body(Triangle::cyan_ahead);
    s[49] = triangle_body(Triangle::cyan_behind);
    s[50] = slider_pupil(false);
    s[51] = slider_pupil(true);
    for (int frame = 0; frame < 3; ++frame) s[52 + frame] = slider_eyes(frame);
    s[55] = star_pupil();
    // Two sets of four body frames, 66 to 69 and 73 to 76, each followed by the three face
    // pictures written below.
    for (int frame = 0; frame < 4; ++frame) {
        s[66 + frame] = player_body(false, frame);
        s[73 + frame] = player_body(true, frame);
    }
    // Directions 1 to 3 fill 70 to 72 and 77 to 79; direction 0 gets no face picture here.
    for (int direction = 1; direction <= 3; ++direction) {
        s[69 + direction] = player_face(false, direction);
        s[76 + direction] = player_face(true, direction);  // 79, facing left, is also the first death frame
    }
    // Death frames continue straight after 79, at 80 to 83.
    for (int frame = 0; frame < 4; ++frame) s[80 + frame] = player_death(frame);
    s[84] = triangle_icon(Triangle::blue);
    s[85] = slider_icon(Slider::east_west);
    s[91] = star_body(StarKind::green);
    s[97] = star_body(StarKind::red);
    s[98] = star_body(StarKind::gold);
    // Pictures no screen draws: small versions of the player, the power star, a dot and a wall.
    s[99] = icon(player_body(false, 1, icon_scale), player_face(false, 2, icon_scale), Picture());
    s[100] = power_star(0, icon_scale);
    // Both are shrunk by a factor of 2; the wall uses the style of map 1.
    s[101] = shrunk(dot(), 2);
    s[102] = shrunk(wall(1), 2);
    // The intro's two lines, "Ruiner Geode" and "presents": each picture's top is where the line
    // places it.
    const std::vector<Picture> intro = intro_letters(letters, {{"R", 0},
                                                                {"u", 21},
                                                                {"i", 7},
                                                                {"n", 21},
                                                                {"e", 21},
                                                                {"r", 22, 1},
                                                                {"G", 0},
                                                                {"o", 21},
                                                                {"d", 1},
                                                                {"p", 19, 12},
                                                                {"s", 21},
                                                                {"t", 10}});
    // The list names each letter the two lines use exactly once (R u i n e r G o d p s t), twelve
    // in all, so this fills 108 to 119, just before the title at 120.
    for (std::size_t i = 0; i < intro.size(); ++i) s[108 + i] = intro[i];
    s[120] = title_picture(letters);
    // Five burst frames fill 121 to 125.
    for (int frame = 0; frame < 5; ++frame) s[121 + frame] = dot_burst(frame);
    s[126] = slider_icon(Slider::north_south);
    s[127] = triangle_icon(Triangle::purple);
    s[128] = triangle_icon(Triangle::cyan_ahead);
    s[129] = triangle_icon(Triangle::cyan_behind);
    s[130] = slider_icon(Slider::red_horizontal);
    s[131] = slider_icon(Slider::red_vertical);
    s[132] = star_icon(StarKind::green);
    s[133] = star_icon(StarKind::gold);
    return s;
}

}  // namespace

// A wrong argument count exits with 2 and drawing or writing errors exit with 1, so the two kinds
// of failure can be told apart.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_graphics SPRITE_SOURCE_DIR CONSOLE_FONT OUTPUT\n");
        return 2;
    }
    try {
        write_sprite_file(argv[3], draw_sprites(argv[1], argv[2]));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_graphics: %s\n", e.what());
        // Deletes OUTPUT after any failure, so no partial sprite file or one left from an earlier
        // run remains.
        std::remove(argv[3]);
        return 1;
    }
    return 0;
}
