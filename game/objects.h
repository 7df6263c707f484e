// Game objects: the Object and Monster bases, the operations on the 32-slot
// object table, the direction arithmetic and wrapped distances, and the Spark
// and DotExplode effects.
#pragma once

#include "game/grid.h"
#include "game/timing.h"

namespace morvane::kelm {

struct Canvas;

// Headings: 0 up, 1 right, 2 down, 3 left.
using Direction = int;

// (a + b) & 3: b = 1 turns right, 3 (or -1) left, 2 reverses.
Direction turn_direction(Direction a, int b);
// The column step of direction d & 3: +1 right, -1 left, 0 otherwise.
int direction_dx(Direction d);
// The row step of direction d & 3: -1 up, +1 down, 0 otherwise.
int direction_dy(Direction d);

// The signed horizontal distance from pixel a to pixel b the shorter way
// across the wrapping edge of the current map. A distance of exactly half the
// map comes out as -half when b >= a and +half when b < a.
int wrapped_delta_x(int a, int b);
// The same vertically.
int wrapped_delta_y(int a, int b);

// Whether the cell next to (column, row) in direction d & 3 is open (not a
// wall) in the current grid.
bool cell_open_towards(int column, int row, Direction d);

class Object {
public:
    // At cell (column, row): pixel position column x 48, row x 48, heading down.
    Object(int column, int row);
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // One step of 16 ms. Does nothing by default.
    virtual void update();
    // Reacts to overlapping other in this step. Does nothing by default.
    virtual void collide(Object* other);
    // Draws the object with its top-left corner at canvas position (screen_x,
    // screen_y); the game view works it out from the map position (x, y).
    virtual void draw(Canvas& canvas, int screen_x, int screen_y) const = 0;

    // The cell of the top-left corner.
    int column() const { return x / cell_pixels; }
    int row() const { return y / cell_pixels; }
    // Standing exactly on a cell.
    bool on_cell() const { return x % cell_pixels == 0 && y % cell_pixels == 0; }

    int x;  // pixel position of the box's top-left corner
    int y;
    bool dead = false;  // deleted at the end of the step
    Direction direction = 2;
};

// Distances from p's position to q's, as wrapped_delta_x and wrapped_delta_y.
int object_delta_x(const Object& p, const Object& q);
int object_delta_y(const Object& p, const Object& q);

// A monster moves cell by cell: on each cell it chooses a direction, then
// leaves the cell that way at its speed. Keeping out of walls is the business
// of the choosing rules.
class Monster : public Object {
public:
    // At cell (column, row), with a random start direction (one recorded
    // decision).
    Monster(int column, int row);

    void update() final;
    // Called whenever the monster stands exactly on a cell: sets direction
    // and answers it.
    virtual Direction choose_direction() = 0;
    // Pixels per step along the current direction.
    virtual int speed() const;

protected:
    // Whether the cell next to the monster's in direction d is open.
    bool open_towards(Direction d) const;
    // Draws sprite body at (screen_x, screen_y), then sprite eyes unless it is
    // negative, then sprite pupil moved offset pixels towards the heading.
    void draw_face(Canvas& canvas, int screen_x, int screen_y, int body, int eyes, int pupil,
                   int offset) const;
    // Eye sprites alternate every 6 steps: base, then base + 1.
    static int blinking(int base) { return base + ((tick_count / 6) & 1); }
};

// The flash where the powered player destroyed a monster; gone after 30 steps.
class Spark : public Object {
public:
    // At map pixel position (pixel_x, pixel_y), which need not be a cell.
    Spark(int pixel_x, int pixel_y);
    void update() override;
    void draw(Canvas& canvas, int screen_x, int screen_y) const override;

    int timer = 30;
};

// The burst on a cell whose dot the player ate; gone after 25 steps.
class DotExplode : public Object {
public:
    DotExplode(int column, int row);
    void update() override;
    void draw(Canvas& canvas, int screen_x, int screen_y) const override;

    int timer = 25;
};

// Stores object in the first free slot of object_slots from slot 0 up and
// takes ownership; when every slot is taken the object is deleted at once. A
// null pointer is ignored.
void add_object(Object* object);

// Deletes every object in the table, through Object's virtual destructor, and
// empties all slots.
void clear_objects();

// The player: the object in slot 0. Requires one there, as during a level.
const Object& player_object();

}  // namespace morvane::kelm
