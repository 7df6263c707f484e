// The monsters that hunt the player, the chasing and fleeing rules they share,
// and the power star, which flees at all times.
#pragma once

#include <array>

#include "game/objects.h"

namespace morvane::kelm {

using Preferences = std::array<Direction, 4>;

// The four directions in chasing order for a player dx pixels to the right
// and dy pixels below (signed wrapped distances): towards the player on the
// major axis (x when |dx| >= |dy|), towards on the minor axis, away on the
// minor axis, away on the major axis. A distance of 0 counts as lying left
// (on x) or above (on y).
Preferences chase_preferences(int dx, int dy);

// The four directions in fleeing order: away on the major axis, away on the
// minor axis, towards on the minor axis, towards on the major axis.
Preferences flee_preferences(int dx, int dy);

// The first direction of preferences that object, standing on its cell with
// its heading h = direction & 3, may take: a direction whose cell is a wall
// is dropped (of h and the two sides), and so is the reverse unless h and both
// sides are walls. Sets the object's direction to it and answers it.
Direction choose_preferred(Object& object, const Preferences& preferences);

// Sets object's direction by the fleeing order from the player (slot 0) and
// answers it. Works on any object standing on a cell.
Direction flee_direction(Object& object);

// Heads greedily along the axis on which the player is farther away; flees
// while the player has power.
class RedTriangle : public Monster {
public:
    RedTriangle(int column, int row);
    Direction choose_direction() override;
    void draw(Canvas& canvas, int screen_x, int screen_y) const override;
};

// Lays an ambush: takes the shortest path to the junction ahead of the player
// (or, with behind set, the one behind it); flees while the player has power.
class CyanTriangle : public Monster {
public:
    CyanTriangle(int column, int row, bool behind);
    Direction choose_direction() override;
    void draw(Canvas& canvas, int screen_x, int screen_y) const override;

    bool behind;
};

// Takes the shortest path to the player, 4 pixels per step along its fast
// axis and 1 across it; flees while the player has power.
class RedSlider : public Monster {
public:
    RedSlider(int column, int row, bool vertical_fast);
    Direction choose_direction() override;
    int speed() const override;
    void draw(Canvas& canvas, int screen_x, int screen_y) const override;

    bool vertical_fast;
};

// Charges at 4 pixels per step whenever it lines up with the player, until a
// wall; otherwise takes the shortest path, or flees while the player has power.
class RedStar : public Monster {
public:
    RedStar(int column, int row);
    Direction choose_direction() override;
    int speed() const override;
    void draw(Canvas& canvas, int screen_x, int screen_y) const override;

    bool charging = false;
};

// Runs straight at 4 pixels per step while it can; at a wall takes the
// shortest path to the player, or flees while the player has power.
class GoldStar : public Monster {
public:
    GoldStar(int column, int row);
    Direction choose_direction() override;
    int speed() const override;
    void draw(Canvas& canvas, int screen_x, int screen_y) const override;
};

// The power star: flees from the player at 2 pixels per step, whatever the
// player's state. Taking it is the player's reaction.
class BonusStar : public Object {
public:
    BonusStar(int column, int row);
    void update() override;
    void draw(Canvas& canvas, int screen_x, int screen_y) const override;
};

}  // namespace morvane::kelm
