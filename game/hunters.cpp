// The monsters that hunt the player, the chasing and fleeing rules they share,
// and the power star, which flees at all times.
#include "game/hunters.h"

#include <cstdlib>

#include "game/canvas.h"
#include "game/grid.h"
#include "game/path_search.h"
#include "game/play_state.h"
#include "game/timing.h"

namespace morvane::kelm {

namespace {

// Bounds the ambush walk, so a corridor that loops back on itself still ends.
constexpr int steps_of_ambush_walk = 16;

struct Axes {
    // Four directions relative to the player: towards and away on the major axis (the larger
    // distance) and on the minor one.
    Direction toward_major, toward_minor, away_minor, away_major;
};

Axes axes(int dx, int dy)
{
    // Directions are 0 up, 1 right, 2 down, 3 left. For example, dx -100 and dy 30 give toward_x
    // 3, toward_y 2, away_x 1 and away_y 0; x is major, so the chase order is {3, 2, 0, 1}.
    const Direction toward_x = dx <= 0 ? 3 : 1;
    const Direction toward_y = dy <= 0 ? 0 : 2;
    const Direction away_x = turn_direction(toward_x, 2);
    const Direction away_y = turn_direction(toward_y, 2);
    if (std::abs(dx) >= std::abs(dy))
        return {toward_x, toward_y, away_y, away_x};
    return {toward_y, toward_x, away_x, away_y};
}

int player_column()
{
    // Rounds to the nearest cell: x 70 gives (70 + 24) / 48 = 1, while x 23 gives 0.
    return (player_object().x + cell_pixels / 2) / cell_pixels;
}

int player_row()
{
    return (player_object().y + cell_pixels / 2) / cell_pixels;
}

// The shortest path to cell (column, row); without one, flees as if heading
// left (the failed search leaves direction -1).
Direction hunt(Monster& monster, int column, int row)
{
    monster.direction = find_path_direction(monster.column(), monster.row(), column, row);
    if (monster.direction == -1)
        return flee_direction(monster);
    return monster.direction;
}

bool powered()
{
    // The player has power while power_timer is nonzero.
    return power_timer != 0;
}

}  // namespace

Preferences chase_preferences(int dx, int dy)
{
    const Axes a = axes(dx, dy);
    return {a.toward_major, a.toward_minor, a.away_minor, a.away_major};
}

Preferences flee_preferences(int dx, int dy)
{
    const Axes a = axes(dx, dy);
    // The flee order is the chase order reversed: {3, 2, 0, 1} becomes {1, 0, 2, 3}.
    return {a.away_major, a.away_minor, a.toward_minor, a.toward_major};
}

Direction choose_preferred(Object& object, const Preferences& preferences)
{
    // The & 3 folds a direction of -1 into 3. Only the heading and its two sides are tested
    // against walls.
    const Direction h = object.direction & 3;
    const int c = object.column();
    const int r = object.row();
    bool dropped[4] = {false, false, false, false};
    dropped[h] = !cell_open_towards(c, r, h);
    dropped[turn_direction(h, 1)] = !cell_open_towards(c, r, h + 1);
    dropped[turn_direction(h, 3)] = !cell_open_towards(c, r, h + 3);
    // Reversing is allowed only when boxed in, so one candidate always remains.
    const bool boxed_in =
        dropped[h] && dropped[turn_direction(h, 1)] && dropped[turn_direction(h, 3)];
    dropped[turn_direction(h, 2)] = !boxed_in;
    // Example: heading 1 with a wall ahead and preferences {1, 2, 0, 3}. Direction 1 is dropped
    // and 2 is open, so 2 wins; 3, the reverse, stays dropped unless all three others are walls.
    for (const Direction d : preferences) {
        if (!dropped[d]) {
            object.direction = d;
            break;
        }
    }
    // If every candidate is dropped, the direction is left unchanged.
    return object.direction;
}

Direction flee_direction(Object& object)
{
    const Object& player = player_object();
    return choose_preferred(object, flee_preferences(object_delta_x(object, player),
                                                     object_delta_y(object, player)));
}

RedTriangle::RedTriangle(int column, int row) : Monster(column, row) {}

Direction RedTriangle::choose_direction()
{
    if (powered())
        return flee_direction(*this);
    const Object& player = player_object();
    // There is no path search here, only the chasing order taken from the pixel offset between the
    // two objects.
    return choose_preferred(
        *this, chase_preferences(object_delta_x(*this, player), object_delta_y(*this, player)));
}

void RedTriangle::draw(Canvas& canvas, int screen_x, int screen_y) const
{
    draw_face(canvas, screen_x, screen_y, 11, blinking(7), 9, 1);
}

CyanTriangle::CyanTriangle(int column, int row, bool behind)
    : Monster(column, row), behind(behind)
{
}

Direction CyanTriangle::choose_direction()
{
    if (powered())
        return flee_direction(*this);
    // The player's nearest cell is wrapped, since rounding can reach the grid size at the right or
    // bottom edge.
    int target_column = player_column();
    int target_row = player_row();
    wrap_cell_position(target_column, target_row);
    // With behind set, the walk heads the way the player came from.
    Direction heading = player_object().direction & 3;
    if (behind)
        heading = turn_direction(heading, 2);

    // Walk along the player's corridor to the next junction or dead end.
    for (int steps_left = steps_of_ambush_walk; steps_left > 0; --steps_left) {
        int open_count = 0;
        Direction way = 0;
        // Tests left, ahead and right of the heading (turns 3, 0 and 1). The way back is never
        // tested, so a corridor cell has exactly one way on.
        for (const int side : {3, 0, 1}) {
            const Direction d = turn_direction(heading, side);
            if (cell_open_towards(target_column, target_row, d)) {
                ++open_count;
                way = d;
            }
        }
        // Two or more exits mark a junction and none a dead end; either way the walk stops on that
        // cell.
        if (open_count != 1)
            break;
        target_column += direction_dx(way);
        target_row += direction_dy(way);
        wrap_cell_position(target_column, target_row);
        if (target_column == column() && target_row == row()) {
            // Aim at the cell just before the monster's own.
            target_column -= direction_dx(way);
            target_row -= direction_dy(way);
            wrap_cell_position(target_column, target_row);
            break;
        }
        heading = way;
    }
    return hunt(*this, target_column, target_row);
}

void CyanTriangle::draw(Canvas& canvas, int screen_x, int screen_y) const
{
    draw_face(canvas, screen_x, screen_y, behind ? 49 : 48, blinking(7), 9, 1);
}

RedSlider::RedSlider(int column, int row, bool vertical_fast)
    : Monster(column, row), vertical_fast(vertical_fast)
{
}

Direction RedSlider::choose_direction()
{
    if (powered())
        return flee_direction(*this);
    return hunt(*this, player_column(), player_row());
}

int RedSlider::speed() const
{
    // Directions 0 and 2 are vertical. With vertical_fast set it moves 4 pixels a step up or down
    // and 1 sideways; with it cleared, the reverse.
    const bool vertical = (direction & 1) == 0;
    return vertical == vertical_fast ? 4 : 1;
}

void RedSlider::draw(Canvas& canvas, int screen_x, int screen_y) const
{
    if (vertical_fast)
        draw_face(canvas, screen_x, screen_y, 45, blinking(53), 51, 1);
    else
        draw_face(canvas, screen_x, screen_y, 44, blinking(52), 50, 1);
}

RedStar::RedStar(int column, int row) : Monster(column, row) {}

Direction RedStar::choose_direction()
{
    const Object& player = player_object();
    // A charge starts only when not already charging and not powered, and only on an exact pixel
    // match on x or y.
    if (!charging && !powered()) {
        // Lined up to the pixel, walls or not: charge the shorter way round.
        if (player.x == x) {
            const int d = y - player.y;
            const int half = grid_height * cell_pixels / 2;
            // d is how far above the star the player lies; up is shorter when 0 < d < half or d <=
            // -half. With grid_height 10, half is 240: d 96 charges up, d 300 down, and d -300 up
            // across the wrap.
            direction = (d > 0 && d < half) || d <= -half ? 0 : 2;
            charging = true;
        } else if (player.y == y) {
            const int d = player.x - x;
            const int half = grid_width * cell_pixels / 2;
            direction = (d >= 0 && d < half) || d <= -half ? 1 : 3;
            charging = true;
        }
    }
    // A charge lasts while the way ahead is open. A wall ends it, and the star falls back to
    // fleeing or hunting below.
    if (!open_towards(direction))
        charging = false;
    else if (charging)
        return direction;
    if (powered())
        return flee_direction(*this);
    return hunt(*this, player_column(), player_row());
}

int RedStar::speed() const
{
    // Between charges it moves 2 pixels a step.
    return charging ? 4 : 2;
}

void RedStar::draw(Canvas& canvas, int screen_x, int screen_y) const
{
    draw_face(canvas, screen_x, screen_y, 97, -1, 55, 2);
}

GoldStar::GoldStar(int column, int row) : Monster(column, row) {}

Direction GoldStar::choose_direction()
{
    // Keeps its heading whenever the next cell is open, even while the player is powered; only at
    // a wall does it choose anew.
    if (open_towards(direction))
        return direction;
    if (powered())
        return flee_direction(*this);
    return hunt(*this, player_column(), player_row());
}

int GoldStar::speed() const
{
    return 4;
}

void GoldStar::draw(Canvas& canvas, int screen_x, int screen_y) const
{
    draw_face(canvas, screen_x, screen_y, 98, -1, 55, 2);
}

BonusStar::BonusStar(int column, int row) : Object(column, row) {}

void BonusStar::update()
{
    // Chooses a new direction only when on_cell holds; otherwise it keeps its heading.
    if (on_cell())
        flee_direction(*this);
    const Direction d = direction & 3;
    x += 2 * direction_dx(d);
    y += 2 * direction_dy(d);
    // Wrapping brings the star back into the map when it leaves through an edge.
    wrap_pixel_position(x, y);
}

void BonusStar::draw(Canvas& canvas, int screen_x, int screen_y) const
{
    // Switches between two sprites every 2 ticks of tick_count.
    canvas.draw_sprite(screen_x, screen_y, 46 + ((tick_count / 2) & 1));
}

}  // namespace morvane::kelm
