// A scripted player for recording demos: it steers towards the dots over cells
// that no monster can reach first, takes the power star when hunted, and hunts
// the monsters while the power lasts.
#pragma once

namespace morvane::kelm {

struct AutopilotStyle {
    // Step from which the power star is wanted even when no hunter is near;
    // negative: only when hunted.
    int star_after = -1;
    // Steps by which the player must be ahead of every monster on a cell it
    // plans to cross.
    int safety_margin = 24;
};

// Plays the level in play on current_map's grid; reads the object table and
// writes only the four direction flags, which the game step then turns into
// the input byte.
class Autopilot {
public:
    explicit Autopilot(AutopilotStyle style) : style_(style) {}

    // Sets input_up, input_down, input_left and input_right for the coming
    // step. Requires a player in slot 0; call once per unpaused step.
    void steer();

private:
    AutopilotStyle style_;
    int steps_ = 0;
};

}  // namespace morvane::kelm
