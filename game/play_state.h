// The state of the game in play that several modules read: the map and its
// level flags, the input flags, score and lives, the player's power and the
// object table. It sits below every other module of the game, so none has to
// include a module above it to reach a variable; each variable names the
// modules that write it.
#pragma once

namespace morvane::kelm {

class Object;

constexpr int object_slot_count = 32;

// Index 0 to 49 of the map in play, in a game or in a demo. Written by the game
// loop (a game's first map and each next one) and by demo playback (the demo's
// start map).
extern int current_map;

// The current life goes on. Set by spawning; cleared by the player when its
// death animation ends and by the game step when the end-game question is
// answered yes.
extern bool level_running;
// The level waits for a key. Set by spawning unless a demo plays, and by the
// game step on releasing P or losing the focus; cleared by the game step.
extern bool paused;

// The directions held in this step, written by the game step (from the keys
// and controller, or from the demo) and read by the player.
extern bool input_up;
extern bool input_down;
extern bool input_left;
extern bool input_right;

// Points of the current game. Changed by the score's add_score; set to 0 when
// a game (game loop) or a demo (demo playback) starts.
extern int score;
// Spare lives: 5 at the start of a game (game loop), 0 in a demo (demo
// playback). The game loop takes one for each life lost and ends the game when
// none is left; add_score grants them; the game step sets 0 when the end-game
// question is answered yes.
extern int lives;

// Steps of power left; 0 means none. Written by the player: 600 when the power
// star is taken, 0 for every new Player, counted down while the player lives.
// The hunting monsters flee while it is not 0.
extern int power_timer;
// Points for the next monster destroyed, written by the player: 10 at program
// start and whenever the power star is taken, doubled after each monster
// destroyed.
extern int chain_bonus;

// The objects of the level; slot 0 holds the player, a null pointer marks a
// free slot. The table owns its objects: filled and emptied through the object
// table's add_object and clear_objects (spawning uses them), and the game step
// deletes the dead objects of slots 1 to 31.
extern Object* object_slots[object_slot_count];

}  // namespace morvane::kelm
