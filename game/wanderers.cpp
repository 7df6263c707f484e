// The monsters that never look at the player: two random wanderers, a
// right-hand wall follower and two sliders that run back and forth.
#include "game/wanderers.h"

#include "game/demo.h"

namespace morvane::kelm {

namespace {

// The three cells a monster on a cell can move to without reversing.
struct Ways {
    bool ahead;
    bool right;
    bool left;
};

}  // namespace

BlueTriangle::BlueTriangle(int column, int row) : Monster(column, row) {}

Direction BlueTriangle::choose_direction()
{
    const Direction h = direction & 3;
    const Ways open = {open_towards(h), open_towards(h + 1), open_towards(h + 3)};
    // Drawn on every cell, so the demo holds one byte per cell.
    const int v = recorded_random(random_direction_rule);
    const Direction right = turn_direction(h, 1);
    const Direction left = turn_direction(h, 3);
    if (!open.ahead) {
        if (open.right && open.left)
            direction = v > 1 ? right : left;
        else if (open.right)
            direction = right;
        else if (open.left)
            direction = left;
        else
            direction = turn_direction(h, 2);
        return direction;
    }
    // Ahead open: a side opening is taken one time in four.
    if (open.right && open.left) {
        if (v == 0)
            direction = right;
        else if (v == 1)
            direction = left;
    } else if (open.right) {
        if (v == 0)
            direction = right;
    } else if (open.left) {
        if (v == 0)
            direction = left;
    }
    return direction;
}

void BlueTriangle::draw(Canvas& canvas, int screen_x, int screen_y) const
{
    draw_face(canvas, screen_x, screen_y, 10, blinking(7), 9, 1);
}

PurpleTriangle::PurpleTriangle(int column, int row) : Monster(column, row) {}

Direction PurpleTriangle::choose_direction()
{
    const Direction h = direction & 3;
    if (open_towards(h + 1))
        direction = turn_direction(h, 1);
    else if (!open_towards(h))
        direction = turn_direction(h, open_towards(h + 3) ? 3 : 2);
    return direction;
}

void PurpleTriangle::draw(Canvas& canvas, int screen_x, int screen_y) const
{
    draw_face(canvas, screen_x, screen_y, 13, blinking(7), 9, 1);
}

GreenStar::GreenStar(int column, int row) : Monster(column, row) {}

Direction GreenStar::choose_direction()
{
    const Direction h = direction & 3;
    const Ways open = {open_towards(h), open_towards(h + 1), open_towards(h + 3)};
    // Drawn on every cell, also when the way ahead is open.
    const int v = recorded_random(random_direction_rule);
    if (open.ahead)
        return direction;
    if (open.right && open.left)
        direction = turn_direction(h, (v & 1) ? 1 : 3);
    else if (open.right)
        direction = turn_direction(h, 1);
    else if (open.left)
        direction = turn_direction(h, 3);
    else
        direction = turn_direction(h, 2);
    return direction;
}

int GreenStar::speed() const
{
    return 4;
}

void GreenStar::draw(Canvas& canvas, int screen_x, int screen_y) const
{
    draw_face(canvas, screen_x, screen_y, 91, -1, 55, 2);
}

NSSlider::NSSlider(int column, int row) : Monster(column, row)
{
    direction = recorded_random(random_vertical_rule);
}

Direction NSSlider::choose_direction()
{
    if (!open_towards(direction))
        direction = turn_direction(direction, 2);
    return direction;
}

void NSSlider::draw(Canvas& canvas, int screen_x, int screen_y) const
{
    draw_face(canvas, screen_x, screen_y, 43, blinking(53), 51, 1);
}

EWSlider::EWSlider(int column, int row) : NSSlider(column, row)
{
    direction = recorded_random(random_horizontal_rule);
}

void EWSlider::draw(Canvas& canvas, int screen_x, int screen_y) const
{
    draw_face(canvas, screen_x, screen_y, 42, blinking(52), 50, 1);
}

}  // namespace morvane::kelm
