// The high-score screen: a qualifying score is placed in the table of twenty,
// its name typed in a one-line text field, the file saved and the table shown.
#pragma once

#include <SDL.h>

#include "game/canvas.h"

namespace morvane::kelm {

// A one-line editor over a NUL-terminated text in a buffer it does not own,
// which must outlive it and hold a terminator within its capacity. While it
// lives the media layer delivers text input.
class TextField {
public:
    // Edits text, a buffer of capacity bytes, shown from (x, y); the cursor
    // starts at 0.
    TextField(int x, int y, char* text, int capacity);
    ~TextField();
    TextField(const TextField&) = delete;
    TextField& operator=(const TextField&) = delete;

    // 0 for Return or the keypad's Enter, -2 for Escape, -1 for every other
    // event. Backspace, Delete, Home, End, Left and Right edit and move the
    // cursor; typed text inserts its printable ASCII characters (code points
    // 32 to 126) at the cursor and skips every other code point. Text that is
    // not well-formed UTF-8 is inserted up to its first malformed sequence.
    int handle_event(const SDL_Event& event);

    // Inserts c at the cursor and moves the cursor past it; nothing when the
    // text already fills the buffer but for its terminator.
    void insert_char(char c);

    // The text, and a white block over the cursor's cell for 100 ms of every 200.
    void draw(const Canvas& canvas) const;

    int cursor() const { return cursor_; }

private:
    void delete_at(int index);

    int last_index_;
    char* text_;
    int cursor_ = 0;
    int x_;
    int y_;
};

// Offers score to the table: a score at least that of the last entry goes in
// above every entry with an equal score, pushing the last one out, and the
// player types its name. Then writes the high-score file (in every case) and
// shows the table until a key other than an arrow is pressed. Drawn over the
// game view, so requires a level with its player.
void high_score_screen();

// Places score s in the table with an empty name and answers its index, or
// -1 when s is below the last entry's score.
int insert_high_score(int s);

// The table of twenty entries in its box.
void draw_high_score_table(const Canvas& canvas);

}  // namespace morvane::kelm
