// Game objects: the Object and Monster bases, the operations on the 32-slot
// object table, the direction arithmetic and wrapped distances, and the Spark
// and DotExplode effects.
#include "game/objects.h"

#include <cstdlib>

#include "game/canvas.h"
#include "game/demo.h"
#include "game/grid.h"
#include "game/play_state.h"

namespace morvane::kelm {

namespace {

// Direction arithmetic on headings masked to 0 to 3, distances taken the shorter way across the
// wrapping map, the Object and Monster bases, two timed effects and the owning 32-slot object
// table. A monster chooses a new heading only while it stands exactly on a cell, then moves speed
// pixels along that heading and is wrapped back into the map. Each effect counts its timer down
// and then sets dead, and the game step deletes it after that. add_object fills the first null
// slot or deletes the object; clear_objects deletes every object and nulls its slot.
int wrapped_delta(int a, int b, int map_pixels)
{
    // Example on a 480-pixel map: a = 10 and b = 470 give d = 460, which is not under 240, so the
    // shorter way is 460 - 480 = -20.
    const int d = b - a;
    if (std::abs(d) < map_pixels / 2)
        return d;
    return b < a ? d + map_pixels : d - map_pixels;
}

}  // namespace

Direction turn_direction(Direction a, int b)
{
    return (a + b) & 3;
}

int direction_dx(Direction d)
{
    switch (d & 3) {
    case 1:
        return 1;
    case 3:
        return -1;
    default:
        return 0;
    }
}

int direction_dy(Direction d)
{
    switch (d & 3) {
    case 0:
        return -1;
    case 2:
        return 1;
    default:
        return 0;
    }
}

int wrapped_delta_x(int a, int b)
{
    return wrapped_delta(a, b, grid_width * cell_pixels);
}

int wrapped_delta_y(int a, int b)
{
    return wrapped_delta(a, b, grid_height * cell_pixels);
}

bool cell_open_towards(int column, int row, Direction d)
{
    return !grid_is_wall(column + direction_dx(d), row + direction_dy(d));
}

Object::Object(int column, int row) : x(column * cell_pixels), y(row * cell_pixels) {}

void Object::update() {}

void Object::collide(Object*) {}

int object_delta_x(const Object& p, const Object& q)
{
    return wrapped_delta_x(p.x, q.x);
}

int object_delta_y(const Object& p, const Object& q)
{
    return wrapped_delta_y(p.y, q.y);
}

Monster::Monster(int column, int row) : Object(column, row)
{
    direction = recorded_random(random_direction_rule);
}

void Monster::update()
{
    if (on_cell())
        choose_direction();
    // Asked after choosing, so a speed that depends on the heading uses the new one.
    const int pixels = speed();
    x += direction_dx(direction) * pixels;
    y += direction_dy(direction) * pixels;
    wrap_pixel_position(x, y);
}

int Monster::speed() const
{
    return 2;
}

bool Monster::open_towards(Direction d) const
{
    return cell_open_towards(column(), row(), d);
}

void Monster::draw_face(Canvas& canvas, int screen_x, int screen_y, int body, int eyes,
                        int pupil, int offset) const
{
    canvas.draw_sprite(screen_x, screen_y, body);
    if (eyes >= 0)
        canvas.draw_sprite(screen_x, screen_y, eyes);
    // With offset 2 and heading 3 (left), the pupil is drawn 2 pixels left of the body.
    canvas.draw_sprite(screen_x + offset * direction_dx(direction),
                       screen_y + offset * direction_dy(direction), pupil);
}

Spark::Spark(int pixel_x, int pixel_y) : Object(0, 0)
{
    x = pixel_x;
    y = pixel_y;
}

void Spark::update()
{
    --timer;
    if (timer <= 0)
        dead = true;
}

void Spark::draw(Canvas& canvas, int screen_x, int screen_y) const
{
    // Timer 30 shows sprite 7; from timer 9 down it shows sprite 4.
    canvas.draw_sprite(screen_x, screen_y, 4 + timer / 10);
}

DotExplode::DotExplode(int column, int row) : Object(column, row) {}

void DotExplode::update()
{
    --timer;
    if (timer <= 0)
        dead = true;
}

void DotExplode::draw(Canvas& canvas, int screen_x, int screen_y) const
{
    // Timer 25 shows sprite 120 and timer 1 shows sprite 125.
    canvas.draw_sprite(screen_x, screen_y, 125 - timer / 5);
}

void add_object(Object* object)
{
    if (!object)
        return;
    for (Object*& slot : object_slots) {
        if (!slot) {
            slot = object;
            return;
        }
    }
    // With no free slot the table cannot take ownership, so the object is destroyed here.
    delete object;
}

void clear_objects()
{
    for (Object*& slot : object_slots) {
        delete slot;
        slot = nullptr;
    }
}

const Object& player_object()
{
    return *object_slots[0];
}

}  // namespace morvane::kelm
