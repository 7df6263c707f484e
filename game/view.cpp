// The game view and the bordered text box.
#include "game/view.h"

#include <cstdint>
#include <cstdio>

#include "game/grid.h"
#include "game/hunters.h"
#include "game/maps.h"
#include "game/objects.h"
#include "game/play_order.h"
#include "game/play_state.h"
#include "game/wanderers.h"
#include "util/profiler.h"
#include "util/qstring.h"

namespace morvane::kelm {

namespace {

constexpr int box_fill_sprite = 38;
constexpr int box_edge_sprite = 39;  // top and bottom
constexpr int box_side_sprite = 40;  // left and right
constexpr int box_corner_sprite = 41;
constexpr int dot_sprite = 1;
constexpr int text_line = 16;

// Where the player's top-left corner is shown.
constexpr int player_screen_x = 296;
constexpr int player_screen_y = 216;

constexpr int icons_right_x = 600;
constexpr int icons_y = 16;
constexpr int icon_spacing = 24;

// The profiler's name for one game view drawn.
const qstring& frame_name()
{
    static const qstring name("frame");
    return name;
}

// Rounds towards minus infinity: floor_div(-1, 48) is -1, not 0. This keeps the cells left of or
// above the map's origin in the range.
int floor_div(int a, int b)
{
    const int q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// Dots and walls get sprites, with the wall sprite chosen by current_map. Any other cell is filled
// black.
void draw_cell(const Canvas& canvas, int column, int row, int x, int y, std::uint32_t black)
{
    const unsigned char cell = grid_cell(column, row);
    if (cell == grid_dot) {
        canvas.draw_sprite(x, y, dot_sprite);
        return;
    }
    if (cell == grid_wall) {
        canvas.draw_sprite(x, y, wall_sprites[current_map]);
        return;
    }
    canvas.fill_rect(x, y, cell_pixels, cell_pixels, black);
}

// Every cell that shows on the screen, wrapped into the map, so the maze
// repeats seamlessly across its edges.
void draw_maze(const Canvas& canvas, int ox, int oy)
{
    const int first_row = floor_div(oy, cell_pixels);
    // 479 and 639 are the last pixel row and column of the frame, so cells that show only in part
    // at the bottom or right edge are drawn too.
    const int last_row = floor_div(oy + 479, cell_pixels);
    const int first_column = floor_div(ox, cell_pixels);
    const int last_column = floor_div(ox + 639, cell_pixels);
    // Mapped once per frame rather than once per cell.
    const std::uint32_t black = canvas.map_rgb(0, 0, 0);
    for (int row = first_row; row <= last_row; ++row) {
        for (int column = first_column; column <= last_column; ++column)
            draw_cell(canvas, column, row, cell_pixels * column - ox, cell_pixels * row - oy, black);
    }
}

// Each object is drawn once, at its copy that lies from one cell left of and
// above the screen's corner onwards; later slots cover earlier ones.
void draw_objects(Canvas& canvas, int ox, int oy)
{
    for (Object* object : object_slots) {
        if (!object)
            continue;
        // Shifting by one cell before wrapping and back after lets an object that pokes past the
        // left or top edge keep its negative position instead of wrapping to the far side.
        int sx = object->x - ox + cell_pixels;
        int sy = object->y - oy + cell_pixels;
        wrap_pixel_position(sx, sy);
        object->draw(canvas, sx - cell_pixels, sy - cell_pixels);
    }
}

void draw_status_line(const Canvas& canvas, int line, const char* format, int value)
{
    // Room for a 17-character line with a full 10-digit field; snprintf cuts anything longer.
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    canvas.draw_text(16, 16 + text_line * line, text, font_sprite);
}

void draw_status_box(const Canvas& canvas)
{
    // 17 columns wide, one for each character of the status lines, and 4 rows, one for each line.
    draw_box(canvas, 16, 16, 17, 4);
    draw_status_line(canvas, 0, "Score: %10d", score);
    draw_status_line(canvas, 1, "Lives: %10d", lives);
    draw_status_line(canvas, 2, "Level: %10d", level_number(current_map));
    draw_status_line(canvas, 3, "Dots:  %10d", count_dots());
}

void draw_monster_icons(const Canvas& canvas)
{
    // n counts only the icons drawn, so kinds without an icon leave no gap; each icon sits 24
    // pixels left of the previous one, starting at x 600.
    int n = 0;
    for (const Object* object : object_slots) {
        // Empty slots and objects that are not monsters give null here, so both are skipped.
        const auto* monster = dynamic_cast<const Monster*>(object);
        if (!monster)
            continue;
        const int icon = monster_icon(*monster);
        if (icon < 0)
            continue;
        canvas.draw_sprite(icons_right_x - icon_spacing * n, icons_y, icon);
        ++n;
    }
}

void draw_frame_count(const Canvas& canvas)
{
    const profiler_record& last_second = profiler_last_second();
    const auto found = last_second.counts.find(frame_name());
    // When no frame was counted in the last completed second, the name has no entry and 0 is
    // shown.
    const long long count = found == last_second.counts.end() ? 0 : found->second;
    char text[24];
    // 24 bytes hold any long long with its sign and terminator.
    std::snprintf(text, sizeof text, "%lld", count);
    canvas.draw_text(0, 0, text, font_sprite);
}

}  // namespace

void draw_box(const Canvas& canvas, int x, int y, int columns, int rows)
{
    const int right = x + 16 * columns;
    const int bottom = y + 16 * rows;
    for (int r = 0; r < rows; ++r) {
        canvas.draw_sprite(x - 4, y + 16 * r, box_side_sprite);
        canvas.draw_sprite(right, y + 16 * r, box_side_sprite);
        for (int c = 0; c < columns; ++c)
            canvas.draw_sprite(x + 16 * c, y + 16 * r, box_fill_sprite);
    }
    for (int c = 0; c < columns; ++c) {
        canvas.draw_sprite(x + 16 * c, y - 4, box_edge_sprite);
        canvas.draw_sprite(x + 16 * c, bottom, box_edge_sprite);
    }
    canvas.draw_sprite(x - 4, bottom, box_corner_sprite);
    canvas.draw_sprite(right, bottom, box_corner_sprite);
    canvas.draw_sprite(x - 4, y - 4, box_corner_sprite);
    canvas.draw_sprite(right, y - 4, box_corner_sprite);
}

// The first kind that matches decides the icon, so the order of the tests matters.
int monster_icon(const Monster& monster)
{
    // EWSlider is a kind of NSSlider, so it is asked first.
    if (dynamic_cast<const BlueTriangle*>(&monster))
        return 84;
    if (dynamic_cast<const EWSlider*>(&monster))
        return 85;
    if (dynamic_cast<const NSSlider*>(&monster))
        return 126;
    if (dynamic_cast<const RedTriangle*>(&monster))
        return 12;
    if (dynamic_cast<const PurpleTriangle*>(&monster))
        return 127;
    if (const auto* cyan = dynamic_cast<const CyanTriangle*>(&monster))
        return cyan->behind ? 129 : 128;
    if (const auto* red = dynamic_cast<const RedSlider*>(&monster))
        return red->vertical_fast ? 131 : 130;
    if (dynamic_cast<const GreenStar*>(&monster))
        return 132;
    if (dynamic_cast<const GoldStar*>(&monster))
        return 133;
    return -1;
}

void draw_game_view(Canvas& canvas)
{
    // Counted before drawing, so this frame belongs to the second in which drawing starts.
    profiler_count(frame_name());
    const Object& player = player_object();
    // ox and oy are the map pixel at the screen's top-left corner; a player at x 0 gives ox =
    // -296, which floor_div and the wrapping handle.
    const int ox = player.x - player_screen_x;
    const int oy = player.y - player_screen_y;
    draw_maze(canvas, ox, oy);
    draw_objects(canvas, ox, oy);
    draw_status_box(canvas);
    draw_monster_icons(canvas);
    if (paused) {
        // Six cells wide, one for each letter of "Paused", centred near the middle of the screen.
        draw_box(canvas, 272, 232, 6, 1);
        canvas.draw_text(272, 232, "Paused", font_sprite);
    }
    // Drawn last, so the count lies over everything else in the view.
    draw_frame_count(canvas);
}

}  // namespace morvane::kelm
