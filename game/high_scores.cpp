// The high-score screen and its text field.
#include "game/high_scores.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include <utf8cpp/utf8.h>

#include "game/config.h"
#include "game/play_state.h"
#include "game/startup.h"
#include "game/step.h"
#include "game/video.h"
#include "game/view.h"

namespace morvane::kelm {

namespace {

// The size of a name buffer; the text field keeps one byte of it for the terminator.
constexpr int name_capacity = sizeof(HighScoreEntry::name);
constexpr int table_x = 88;
constexpr int table_y = 80;
// 152 = 88 + 4 x 16: the rank prefix is four 16-pixel characters wide.
constexpr int name_x = 152;  // where "%2d. " ends

// Length of a stored name. A name read from a damaged file may lack its
// terminator; it then counts as its first 15 characters.
std::size_t name_length(const char* name)
{
    const std::size_t length = strnlen(name, name_capacity);
    // Capping one below the capacity leaves room for the terminator that copy_name writes at
    // to[length].
    return length < name_capacity ? length : name_capacity - 1;
}

// Copies a name as a text: its characters and a terminator, leaving the bytes
// after the terminator as they were.
void copy_name(char* to, const char* from)
{
    const std::size_t length = name_length(from);
    std::memmove(to, from, length);
    to[length] = '\0';
}

// Draws one complete frame: the game view as background, the table over it, then the field while a
// name is being typed.
void draw_screen(const TextField* field)
{
    Canvas canvas(get_frame_surface());
    draw_game_view(canvas);
    draw_high_score_table(canvas);
    if (field)
        field->draw(canvas);
    present_screen();
}

// The field sits on the table row of the new entry, 16 pixels per row. Only Return or the keypad's
// Enter ends entry; Escape's -2 and every other result keep the field open.
void enter_name(int index)
{
    TextField field(name_x, table_y + 16 * index, high_scores[index].name, name_capacity);
    for (;;) {
        draw_screen(&field);
        SDL_Event event;
        while (poll_event(event)) {
            if (field.handle_event(event) == 0)
                return;
        }
    }
}

void show_table()
{
    for (;;) {
        draw_screen(nullptr);
        SDL_Event event;
        while (poll_event(event)) {
            // Arrow keys are skipped here, so only another key press leaves the table.
            if (event.type == SDL_KEYDOWN && !is_arrow_key(event.key.keysym.sym))
                return;
        }
    }
}

}  // namespace

// last_index_ is the highest index, which the terminator takes when the buffer is full: capacity
// 16 allows 15 characters.
TextField::TextField(int x, int y, char* text, int capacity)
    : last_index_(capacity - 1), text_(text), x_(x), y_(y)
{
    SDL_StartTextInput();
}

TextField::~TextField()
{
    SDL_StopTextInput();
}

int TextField::handle_event(const SDL_Event& event)
{
    if (event.type == SDL_TEXTINPUT) {
        const char* it = event.text.text;
        // Bounding strnlen by the event's buffer keeps the scan inside it even without a
        // terminator. utf8::next decodes one code point, advances it, and throws on a malformed
        // sequence.
        const char* const end = it + strnlen(event.text.text, sizeof event.text.text);
        try {
            while (it != end) {
                const std::uint32_t code_point = utf8::next(it, end);
                if (code_point >= 1 && code_point <= 127 && std::isprint(int(code_point)))
                    insert_char(static_cast<char>(code_point));
            }
        } catch (const utf8::exception&) {
            // The media layer delivers well-formed text; anything else stops here.
        }
        return -1;
    }
    if (event.type != SDL_KEYDOWN)
        return -1;
    // The length is taken before any edit and is used only by End and Right.
    const int length = int(std::strlen(text_));
    switch (event.key.keysym.sym) {
    case SDLK_BACKSPACE:
        // Backspace steps the cursor back and deletes the character now under it; at the start
        // nothing changes.
        if (cursor_ > 0) {
            --cursor_;
            delete_at(cursor_);
        }
        return -1;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return 0;
    case SDLK_ESCAPE:
        return -2;
    case SDLK_DELETE:
        delete_at(cursor_);
        return -1;
    case SDLK_HOME:
        cursor_ = 0;
        return -1;
    case SDLK_END:
        cursor_ = length;
        return -1;
    case SDLK_RIGHT:
        if (cursor_ < length)
            ++cursor_;
        return -1;
    case SDLK_LEFT:
        if (cursor_ > 0)
            --cursor_;
        return -1;
    default:
        return -1;
    }
}

void TextField::insert_char(char c)
{
    const int length = int(std::strlen(text_));
    if (length >= last_index_)
        return;
    // Shifts the tail and its terminator one place right. For "ab" with the cursor at 1, the 2
    // bytes "b\0" move to index 2 and c lands at 1, giving "acb".
    std::memmove(text_ + cursor_ + 1, text_ + cursor_, std::size_t(length - cursor_ + 1));
    text_[cursor_] = c;
    ++cursor_;
}

void TextField::delete_at(int index)
{
    const int length = int(std::strlen(text_));
    if (index >= length)
        return;
    // Pulls the tail and its terminator one place left over the deleted character. At or past the
    // end nothing moves, so Delete at the end changes nothing.
    std::memmove(text_ + index, text_ + index + 1, std::size_t(length - index));
}

void TextField::draw(const Canvas& canvas) const
{
    canvas.draw_text(x_, y_, text_, font_sprite);
    // Cursor cells are 16 pixels wide, one per character.
    if ((SDL_GetTicks() / 100) % 2 == 1)
        canvas.fill_rect(x_ + 16 * cursor_, y_, 16, 16, canvas.map_rgb(255, 255, 255));
}

int insert_high_score(int s)
{
    constexpr int last = high_score_count - 1;
    if (s < high_scores[last].score)
        return -1;
    int k = last;
    // Entries shift down from the last while s is at least the one above. With 500, 300, 100 at
    // indices 17 to 19 and s 300: 300 moves to 19, overwriting 100; 500 stops the loop, and index
    // 18 gets 300 with an empty name.
    while (k > 0 && s >= high_scores[k - 1].score) {
        copy_name(high_scores[k].name, high_scores[k - 1].name);
        high_scores[k].score = high_scores[k - 1].score;
        --k;
    }
    high_scores[k].name[0] = '\0';
    high_scores[k].score = s;
    return k;
}

void draw_high_score_table(const Canvas& canvas)
{
    draw_box(canvas, table_x, table_y, 30, high_score_count);
    for (int i = 0; i < high_score_count; ++i) {
        const HighScoreEntry& entry = high_scores[i];
        char line[48];
        // The rank, the name cut by its capped length and padded to 16 columns, and the score
        // right-aligned in 10: 4 + 16 + 10 = 30 characters, the 30 passed to draw_box.
        std::snprintf(line, sizeof line, "%2d. %-16.*s%10d", i + 1, int(name_length(entry.name)),
                      entry.name, int(entry.score));
        canvas.draw_text(table_x, table_y + 16 * i, line, font_sprite);
    }
}

void high_score_screen()
{
    // The name is typed before save_config, so the file holds it.
    const int index = insert_high_score(score);
    if (index >= 0)
        enter_name(index);
    save_config();
    show_table();
}

}  // namespace morvane::kelm
