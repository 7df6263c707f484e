// The shared state of the game in play, zero at program start but for the
// chain bonus.
#include "game/play_state.h"

namespace morvane::kelm {

int current_map = 0;
bool level_running = false;
bool paused = false;
bool input_up = false;
bool input_down = false;
bool input_left = false;
bool input_right = false;
int score = 0;
int lives = 0;
int power_timer = 0;
int chain_bonus = 10;
Object* object_slots[object_slot_count] = {};

}  // namespace morvane::kelm
