// The intro: two lines of letter pictures that drop onto an invisible floor in
// the middle of the screen, bounce, come to rest and fall away.
#pragma once

#include "game/canvas.h"

namespace morvane::kelm {

constexpr int max_bouncing_items = 32;

// One line of up to 32 items, letters and gaps, laid out from left to right.
// A plain record; all vertical motion is counted in half pixels, and a letter
// is drawn at screen row y / 2 + baseline.
struct BouncingText {
    int sprite[max_bouncing_items] = {};    // sprite number of each item; -1 for a gap
    int advance[max_bouncing_items] = {};   // pixels from the item to the next one
    int baseline[max_bouncing_items] = {};  // pixels from the line's top to the letter's top
    int count = 0;
    int start_x = 0;  // x of the first item
    int floor = 0;    // the bounce level, in half pixels
    int velocity[max_bouncing_items] = {};  // downward speed, half pixels per step
    int y[max_bouncing_items] = {};         // vertical position, half pixels
    bool landed[max_bouncing_items] = {};   // at rest once; falls through the floor from then on

    // Empties the line.
    void clear();
    // Appends a letter whose advance is its sprite's width + 1 (a missing
    // sprite counts as 0 pixels wide). Nothing is added to a full line.
    void add_letter(int sprite_number, int baseline_pixels);
    // Appends a gap of width pixels, never drawn. Nothing is added to a full line.
    void add_gap(int width);
    // Centres the line horizontally, sets the floor so that the resting line
    // is centred vertically, and places every letter just above the screen,
    // each one half pixel higher than the one before it. Missing sprites count
    // as 0 pixels high.
    void start();
    // One 16 ms step of falling and bouncing for every letter.
    void step();
    // Draws the letters; gaps only move the pen.
    void draw(const Canvas& canvas) const;
    // True when every letter is 480 pixels down or further, below the screen.
    bool finished() const;
};

// Fills text with intro line 1 or 2 (clearing it first); it is not started.
void build_intro_line(BouncingText& text, int line);

// The intro's state: the line showing and its letters. intro_sequence runs it
// on the step clock; tests step it directly.
class IntroSequence {
public:
    // Line 1 built and started.
    IntroSequence();

    // One step. When the line showing has left the screen, line 2 follows
    // line 1; after line 2 the answer is false and the intro is over.
    bool step();
    // The black screen with the letters of the line showing.
    void draw(const Canvas& canvas) const;

    int line() const { return line_; }
    const BouncingText& text() const { return text_; }

private:
    BouncingText text_;
    int line_ = 1;
};

// Plays the intro on the frame surface until the second line has fallen off
// the screen or a key is pressed. That key press is consumed; events queued
// after it are left for the title loop. Requires the media layer and a
// frame surface.
void intro_sequence();

}  // namespace morvane::kelm
