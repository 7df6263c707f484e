// The monsters that never look at the player: two random wanderers, a
// right-hand wall follower and two sliders that run back and forth.
#pragma once

#include "game/objects.h"

namespace morvane::kelm {

// Goes straight, turning into a side opening one time in four and picking a
// side at random at a wall. One recorded decision per cell.
class BlueTriangle : public Monster {
public:
    BlueTriangle(int column, int row);
    Direction choose_direction() override;
    void draw(Canvas& canvas, int screen_x, int screen_y) const override;
};

// Follows the wall on its right hand; no random decisions.
class PurpleTriangle : public Monster {
public:
    PurpleTriangle(int column, int row);
    Direction choose_direction() override;
    void draw(Canvas& canvas, int screen_x, int screen_y) const override;
};

// Runs straight at 4 pixels per step until a wall, then turns to an open side
// (at random when both are open). One recorded decision per cell.
class GreenStar : public Monster {
public:
    GreenStar(int column, int row);
    Direction choose_direction() override;
    int speed() const override;
    void draw(Canvas& canvas, int screen_x, int screen_y) const override;
};

// Runs straight and reverses at a wall. Starts up or down: two recorded
// decisions at creation.
class NSSlider : public Monster {
public:
    NSSlider(int column, int row);
    Direction choose_direction() override;
    void draw(Canvas& canvas, int screen_x, int screen_y) const override;
};

// An NSSlider that starts right or left: three recorded decisions at creation.
class EWSlider : public NSSlider {
public:
    EWSlider(int column, int row);
    void draw(Canvas& canvas, int screen_x, int screen_y) const override;
};

}  // namespace morvane::kelm
