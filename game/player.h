// The player: turning by the input flags, eating dots, stopping at walls,
// dying, and the power it gains from the power star (power_timer and
// chain_bonus, kept with the shared state of the game in play).
#pragma once

#include "game/objects.h"

namespace morvane::kelm {

class Player : public Object {
public:
    // At cell (column, row), alive, heading down; ends any power.
    Player(int column, int row);

    // Turns by the input flags, eats the dot of the cell it moves into, stops
    // before walls and moves 3 pixels; while dying counts down the death
    // animation and clears level_running when it ends.
    void update() override;
    // A monster kills the player, or is destroyed while the player has power;
    // the power star gives power. A dying player ignores everything.
    void collide(Object* other) override;
    void draw(Canvas& canvas, int screen_x, int screen_y) const override;

    // -1 while alive; 50 when killed, counting down to 0, when the life is over.
    int death_timer = -1;

private:
    bool looks_powered() const;
};

}  // namespace morvane::kelm
