// The high-score table: where a score goes, the text field's editing keys and
// typed text, and the screen, which always writes the file.
#include "game/high_scores.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/play_state.h"
#include "tests/game/game_fixtures.h"

namespace morvane::kelm {
namespace {

using testing::push_key;
using testing::spawn_map;
using testing::text_at;

// The tests share the global high_scores table. set_scores fills the first entries with the names
// "P0", "P1" and so on and the given scores, and leaves later entries as they were.
class HighScores : public testing::GameTest {
protected:
    static void set_scores(const std::vector<int>& scores)
    {
        for (std::size_t i = 0; i < scores.size(); ++i) {
            // snprintf bounds the write by the name buffer's size and always terminates it.
            std::snprintf(high_scores[i].name, sizeof high_scores[i].name, "P%zu", i);
            high_scores[i].score = scores[i];
        }
    }
};

TEST_F(HighScores, ANewScoreGoesAboveEveryEqualOne)
{
    // The 80 goes to index 2, above both existing 80s, and every entry from there on moves down
    // one: P2 to 3, P3 to 4 and P4 (70) to 5. Index 6 was never set and still scores 0.
    set_scores({100, 90, 80, 80, 70});
    EXPECT_EQ(insert_high_score(80), 2);
    EXPECT_STREQ(high_scores[2].name, "");
    EXPECT_EQ(high_scores[2].score, 80);
    EXPECT_STREQ(high_scores[3].name, "P2");
    EXPECT_STREQ(high_scores[4].name, "P3");
    EXPECT_STREQ(high_scores[5].name, "P4");
    EXPECT_EQ(high_scores[5].score, 70);
    EXPECT_EQ(high_scores[6].score, 0);

    // An empty table takes even 0 points, at the top.
    std::memset(high_scores, 0, sizeof high_scores);
    // With every score at 0, a new 0 still goes to index 0, ahead of the equal entry named Old,
    // which moves to index 1.
    std::strcpy(high_scores[0].name, "Old");
    EXPECT_EQ(insert_high_score(0), 0);
    EXPECT_STREQ(high_scores[1].name, "Old");
}

TEST_F(HighScores, TheLastEntryDropsOutAndLowerScoresStayOut)
{
    // Twenty entries, 200 at index 0 down to 10 at index 19, fill the table.
    std::vector<int> scores;
    for (int i = 0; i < 20; ++i)
        scores.push_back(200 - 10 * i);  // 200 down to 10
    set_scores(scores);
    // In the full table, 9 is below every entry and gets -1. 10 ties the last entry, goes above it
    // at 19 and pushes the old 10 out. 1000 then goes to the top and shifts everything down, so
    // the new 10 falls out and index 19 holds 20.
    EXPECT_EQ(insert_high_score(9), -1);
    EXPECT_EQ(insert_high_score(10), 19);
    EXPECT_EQ(high_scores[18].score, 20);
    EXPECT_EQ(insert_high_score(1000), 0);
    EXPECT_STREQ(high_scores[1].name, "P0");
    EXPECT_EQ(high_scores[19].score, 20);  // the 10 just placed dropped out again
}

TEST_F(HighScores, ANameWithoutItsTerminatorMovesAsItsFirst15Characters)
{
    // Both names fill every byte with no terminator. After the insert at 0, each moves down one
    // place and reads back as its first 15 characters, terminated.
    std::memset(high_scores[0].name, 'A', sizeof high_scores[0].name);  // a damaged file
    high_scores[0].score = 50;
    std::memset(high_scores[1].name, 'x', sizeof high_scores[1].name);
    EXPECT_EQ(insert_high_score(60), 0);
    EXPECT_EQ(std::string(high_scores[1].name), std::string(15, 'A'));
    EXPECT_EQ(high_scores[1].score, 50);
    EXPECT_EQ(std::string(high_scores[2].name), std::string(15, 'x'));
    // Entry 3 holds 'y' in its first 15 bytes and 'z' in its last, and the drawn table shows only
    // the 15 'y's.
    high_scores[3].name[15] = 'z';  // unterminated, never moved: drawn as 15 characters
    std::memset(high_scores[3].name, 'y', 15);
    draw_high_score_table(Canvas(get_frame_surface()));
    // Rows start at y 80 and are 16 pixels apart, so index 1 is drawn at 96 and index 3 at 128.
    // Each row has 30 characters: the rank in two columns with a dot, the name, and the score
    // right-aligned at the end.
    EXPECT_EQ(text_at(88, 96, 30), " 2. AAAAAAAAAAAAAAA         50");
    EXPECT_EQ(text_at(88, 128, 30), " 4. yyyyyyyyyyyyyyy          0");
}

// Each case names one editing case. start is the buffer's text before the events; text and cursor
// are the buffer and the cursor position expected after them.
struct EditCase {
    const char* name;
    const char* start;
    std::vector<SDL_Event> events;
    const char* text;
    int cursor;
};

SDL_Event key(SDL_Keycode sym)
{
    // Value-initialising zeroes every other field, so only the type and the key symbol carry
    // meaning.
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = sym;
    return event;
}

SDL_Event typed(const char* text)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // Copying at most one byte less than the array leaves its last byte zero from the initialiser,
    // so the text is always terminated.
    std::strncpy(event.text.text, text, sizeof event.text.text - 1);
    return event;
}

TEST_F(HighScores, TheFieldEditsAtItsCursor)
{
    // The cursor starts at 0. In the middle case, Right moves it to 1, "b" makes "abce" with the
    // cursor at 2, Right moves it to 3, and "d" gives "abcde" at 4. A 16-byte buffer holds at most
    // 15 characters, so in the 14-character case only the 'x' fits.
    const EditCase cases[] = {
        {"typing", "", {typed("Ab c~")}, "Ab c~", 5},
        {"inserting in the middle", "ace", {key(SDLK_RIGHT), typed("b"), key(SDLK_RIGHT), typed("d")},
         "abcde", 4},
        {"backspace deletes before the cursor", "abc", {key(SDLK_END), key(SDLK_BACKSPACE)}, "ab", 2},
        {"backspace at the start does nothing", "abc", {key(SDLK_BACKSPACE)}, "abc", 0},
        {"delete takes the character at the cursor", "abc", {key(SDLK_RIGHT), key(SDLK_DELETE)},
         "ac", 1},
        {"delete at the end does nothing", "abc", {key(SDLK_END), key(SDLK_DELETE)}, "abc", 3},
        {"home and end", "abc", {key(SDLK_END), key(SDLK_HOME), typed("x")}, "xabc", 1},
        {"left and right stop at the ends", "ab",
         {key(SDLK_LEFT), key(SDLK_RIGHT), key(SDLK_RIGHT), key(SDLK_RIGHT)}, "ab", 2},
        {"a sixteenth character is refused", "123456789012345", {key(SDLK_END), typed("6")},
         "123456789012345", 15},
        {"so is one in the middle of a full name", "123456789012345", {key(SDLK_RIGHT), typed("x")},
         "123456789012345", 1},
        {"typing stops when the name is full", "12345678901234", {key(SDLK_END), typed("xyz")},
         "12345678901234x", 15},
        {"accented and other letters are skipped", "", {typed("\xc3\xa9t\xe2\x82\xac\xf0\x9f\x98\x80!")},
         "t!", 2},
        {"control characters are skipped", "", {typed("a\tb\x7f" "c")}, "abc", 3},
        {"malformed text is taken up to its first bad byte", "", {typed("ab\xff" "cd")}, "ab", 2},
    };
    for (const EditCase& c : cases) {
        // A fresh zeroed buffer for each case keeps one case's text out of the next.
        char buffer[16] = {};
        std::strcpy(buffer, c.start);
        TextField field(152, 80, buffer, 16);
        for (const SDL_Event& event : c.events)
            EXPECT_EQ(field.handle_event(event), -1) << c.name;
        EXPECT_STREQ(buffer, c.text) << c.name;
        EXPECT_EQ(field.cursor(), c.cursor) << c.name;
    }
}

TEST_F(HighScores, ReturnAndKeypadEnterEndTheEntryEscapeDoesNot)
{
    char buffer[16] = {};
    TextField field(152, 80, buffer, 16);
    // Return and keypad Enter both return 0, Escape returns -2 and a key release returns -1. None
    // of them changes the buffer, text input stays active, and insert_char still writes at the
    // cursor.
    EXPECT_EQ(field.handle_event(key(SDLK_RETURN)), 0);
    EXPECT_EQ(field.handle_event(key(SDLK_KP_ENTER)), 0);
    EXPECT_EQ(field.handle_event(key(SDLK_ESCAPE)), -2);
    EXPECT_STREQ(buffer, "");
    SDL_Event up{};
    up.type = SDL_KEYUP;
    up.key.keysym.sym = SDLK_RETURN;
    EXPECT_EQ(field.handle_event(up), -1);
    EXPECT_TRUE(SDL_IsTextInputActive());
    field.insert_char('Q');
    EXPECT_STREQ(buffer, "Q");
}

TEST_F(HighScores, TheCursorCellBlinksWhiteFor100MsOfEvery200)
{
    char buffer[16] = "abc";
    TextField field(152, 80, buffer, 16);
    // End then Left puts the cursor on index 2, the 'c'. With 16-pixel cells from x 152, its cell
    // spans x 184 to 199 and y 80 to 95.
    field.handle_event(key(SDLK_END));
    field.handle_event(key(SDLK_LEFT));
    bool seen[2] = {};
    const Uint32 give_up = SDL_GetTicks() + 2000;
    // Drawing repeats until both blink phases have been seen, giving up after two seconds of
    // ticks.
    while (!(seen[0] && seen[1]) && SDL_GetTicks() < give_up) {
        const Canvas canvas(get_frame_surface());
        // Blackening the whole frame first means any pixel the field does not draw reads 0, as the
        // checks at x 200 and y 96 expect.
        canvas.fill_rect(0, 0, 640, 480, canvas.map_rgb(0, 0, 0));
        const Uint32 before = SDL_GetTicks();
        field.draw(canvas);
        if (SDL_GetTicks() / 100 != before / 100)
            continue;  // the tenth of a second turned while drawing
        // The phase comes from the tick count taken before drawing. In an odd tenth of a second
        // the cell is lit and reads 0x7FFF; otherwise it shows the 'c' glyph.
        const bool lit = before / 100 % 2 == 1;
        seen[lit] = true;
        const int c = lit ? 0x7FFF : testing::glyph_value('c');
        EXPECT_EQ(text_at(152, 80, 2), "ab");
        EXPECT_EQ(testing::frame_value(184, 80), c);  // the cursor's cell, over the 'c'
        EXPECT_EQ(testing::frame_value(199, 94), c);
        EXPECT_EQ(testing::frame_value(200, 80), 0);
        EXPECT_EQ(testing::frame_value(184, 96), 0);
    }
    EXPECT_TRUE(seen[0] && seen[1]);
}

TEST_F(HighScores, TextInputRunsWhileAFieldLives)
{
    // Stopping text input first means the active state seen inside the block comes from building
    // the field. Leaving the block destroys the field, and text input is off again.
    SDL_StopTextInput();
    {
        char buffer[16] = {};
        TextField field(0, 0, buffer, 16);
        EXPECT_TRUE(SDL_IsTextInputActive());
    }
    EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(HighScores, AQualifyingScoreIsNamedSavedAndShown)
{
    // Typing "Kim", then Backspace and "t", gives "Kit", and 250 lands at index 1 between 300 and
    // 200. The check that the queue is empty afterwards shows every pushed key was read.
    spawn_map(1);
    set_scores({300, 200, 100});
    score = 250;
    testing::push_text("Kim");
    push_key(SDLK_ESCAPE);  // ignored by the name entry
    push_key(SDLK_BACKSPACE);
    testing::push_text("t");
    push_key(SDLK_RETURN);
    push_key(SDLK_UP);  // the arrows do not leave the table
    push_key(SDLK_q);
    high_score_screen();

    EXPECT_STREQ(high_scores[1].name, "Kit");
    EXPECT_EQ(testing::queued_events(), 0);
    // Entry i of the file starts at byte 1 + 20 * i, with the name first and the score in bytes 16
    // and 17, low byte first. Since << binds tighter than |, the expression reads low | high << 8.
    const testing::Bytes file = test_support::read_bytes(preference_file("config"));
    ASSERT_EQ(file.size(), 1021u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&file[1 + 20])), "Kit");
    EXPECT_EQ(file[1 + 20 + 16] | file[1 + 20 + 17] << 8, 250);
    // box_shown is asked for 30 by 20 at (88, 80), matching the 30-character rows and 20 entries.
    // The last entry is empty and sits at y 80 + 16 * 19.
    EXPECT_TRUE(testing::box_shown(88, 80, 30, 20));
    EXPECT_EQ(text_at(88, 80, 30), " 1. P0                     300");
    EXPECT_EQ(text_at(88, 96, 30), " 2. Kit                    250");
    EXPECT_EQ(text_at(88, 80 + 16 * 19, 30), "20.                          0");
}

TEST_F(HighScores, ALowScoreShowsTheTableAndStillWritesTheFile)
{
    spawn_map(1);
    // With twenty scores of 500, a score of 499 qualifies for no entry. No name is asked for,
    // Space leaves the table, and the file is still written. The test reads level 7's deaths back
    // from byte 401 + 12 * 7.
    std::vector<int> scores(20, 500);
    set_scores(scores);
    score = 499;
    level_stats[7].deaths = 3;
    push_key(SDLK_SPACE);
    high_score_screen();
    EXPECT_EQ(high_scores[19].score, 500);
    const testing::Bytes file = test_support::read_bytes(preference_file("config"));
    ASSERT_EQ(file.size(), 1021u);
    EXPECT_EQ(file[401 + 12 * 7], 3);
    EXPECT_EQ(text_at(88, 80 + 16 * 19, 30), "20. P19                    500");
}

}  // namespace
}  // namespace morvane::kelm
