// Helpers for tests that run the game's screens for real under the dummy
// drivers: a started program over test sprites, events pushed into the media
// layer's queue, and texts read back from the frame surface.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/config.h"
#include "game/controller.h"
#include "game/sprites.h"
#include "game/startup.h"
#include "game/step.h"
#include "game/video.h"
#include "tests/game/level_fixtures.h"
#include "tests/game/media_fixtures.h"

namespace morvane::kelm::testing {

inline void push_event(SDL_Event event)
{
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

inline void push_key(SDL_Keycode key, Uint32 type = SDL_KEYDOWN)
{
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    push_event(event);
}

inline void push_text(const char* text)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::strncpy(event.text.text, text, sizeof event.text.text - 1);
    push_event(event);
}

inline void push_window_event(Uint8 window_event)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = window_event;
    push_event(event);
}

inline void push_button_up()
{
    SDL_Event event{};
    event.type = SDL_JOYBUTTONUP;
    event.jbutton.state = SDL_RELEASED;
    push_event(event);
}

// Events still waiting in the queue.
inline int queued_events()
{
    SDL_PumpEvents();
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
}

inline void drain_events()
{
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

// Calls a function on the main thread whenever the game reads its event queue:
// the media layer polls a virtual controller each time, and this one calls back
// from its update. A screen draws its frame before it reads the queue, so the
// function can look at the frame just shown and queue what comes next, which
// the screen then meets after that frame, not in the same read as earlier keys.
class OnEachPoll {
public:
    explicit OnEachPoll(std::function<void()> call) : call_(std::move(call))
    {
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.userdata = this;
        desc.Update = [](void* self) { static_cast<OnEachPoll*>(self)->call_(); };
        index_ = SDL_JoystickAttachVirtualEx(&desc);
        pad_ = SDL_JoystickOpen(index_);
        EXPECT_NE(pad_, nullptr) << SDL_GetError();
    }
    ~OnEachPoll()
    {
        SDL_JoystickClose(pad_);
        SDL_JoystickDetachVirtual(index_);
    }
    OnEachPoll(const OnEachPoll&) = delete;
    OnEachPoll& operator=(const OnEachPoll&) = delete;

private:
    std::function<void()> call_;
    int index_ = -1;
    SDL_Joystick* pad_ = nullptr;
};

// The 5-5-5 value of the frame pixel at (x, y), as the sprite file held it.
inline int frame_value(int x, int y)
{
    const SDL_Surface* frame = get_frame_surface();
    const Uint32 pixel = static_cast<const Uint32*>(frame->pixels)[y * (frame->pitch / 4) + x];
    Uint8 r, g, b;
    SDL_GetRGB(pixel, frame->format, &r, &g, &b);
    return (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
}

// The sprite a square of the test sprite file shows at (x, y), -1 for black.
inline int sprite_at(int x, int y)
{
    const int value = frame_value(x, y);
    return value == 0 ? -1 : value - 1;
}

// The text of length glyphs drawn with the test font from (x, y); a cell that
// shows no glyph reads as '\x7f'.
inline std::string text_at(int x, int y, int length)
{
    std::string text;
    for (int i = 0; i < length; ++i) {
        const int value = frame_value(x + 16 * i, y);
        char c = '\x7f';
        for (int g = 0; g < 256; ++g) {
            if (glyph_value(g) == value)
                c = char(g);
        }
        text += c;
    }
    return text;
}

// Whether the frame shows a box of draw_box (x, y, columns, rows): its corner
// piece, sprite 41, begins at each of its four places, with no corner piece
// just above or left of where each begins.
inline bool box_shown(int x, int y, int columns, int rows)
{
    const int right = x + 16 * columns;
    const int bottom = y + 16 * rows;
    for (const auto& [cx, cy] : {std::pair{x - 4, y - 4}, std::pair{right, y - 4},
                                 std::pair{x - 4, bottom}, std::pair{right, bottom}}) {
        if (sprite_at(cx, cy) != 41 || sprite_at(cx - 1, cy) == 41 || sprite_at(cx, cy - 1) == 41)
            return false;
    }
    return true;
}

// A picture of the test sprite file at a size of its own.
struct SpriteSize {
    int sprite, width, height;
};

// The test sprite file with the box pieces at their true sizes (fill 16 x 16,
// top and bottom edge 16 x 4, left and right edge 4 x 16, corner 4 x 4), so
// that every piece of a box can be seen where it lies, and the sprites of
// other_sizes at theirs; every other picture but the font is 48 x 48.
inline std::string screen_sprite_file(const std::vector<SpriteSize>& other_sizes = {})
{
    std::vector<SpriteSize> sizes = {{38, 16, 16}, {39, 16, 4}, {40, 4, 16}, {41, 4, 4}};
    sizes.insert(sizes.end(), other_sizes.begin(), other_sizes.end());
    std::string bytes;
    for (int n = 0; n < sprite_count; ++n) {
        int w = 48, h = 48;
        for (const SpriteSize& size : sizes) {
            if (size.sprite == n)
                w = size.width, h = size.height;
        }
        bytes += image_bytes(n == font_sprite ? test_font() : plain_image(w, h, std::uint16_t(n + 1)));
    }
    return bytes;
}

// A program started once per test suite in a temporary working directory
// with screen_sprite_file () and the test sounds, its preference directory in a
// temporary home; each test begins with a clean level state, empty high-score
// tables, no preference files and an empty event queue.
class GameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { start_program(screen_sprite_file()); }
    static void TearDownTestSuite() { stop_program(); }

    // A suite that needs other sprites declares its own SetUpTestSuite and
    // calls this with them.
    static void start_program(const std::string& sprites)
    {
        dir_ = std::make_unique<TempWorkDir>();
        setenv("XDG_DATA_HOME", (dir_->path() / "home").c_str(), 1);
        dir_->write_sprites(sprites);
        dir_->write_sounds();
        fullscreen = true;
        started_ = start_up();
    }
    static void stop_program()
    {
        shut_down();
        dir_.reset();
    }

    void SetUp() override
    {
        ASSERT_TRUE(started_);
        drawing_lost = false;
        drain_events();
        reset_level_state();
        std::memset(high_scores, 0, sizeof high_scores);
        std::memset(level_stats, 0, sizeof level_stats);
        highest_map = 0;
        set_direction_reader({});
        std::filesystem::remove(preference_file("config"));
        std::filesystem::remove(preference_file("demo0"));
    }
    void TearDown() override
    {
        set_direction_reader({});
        reset_level_state();
        close_joystick();
        drawing_lost = false;
    }

    static std::string preference_file(const char* name)
    {
        return preference_directory() + "/" + name;
    }

    static const TempWorkDir& work_dir() { return *dir_; }

private:
    static inline std::unique_ptr<TempWorkDir> dir_;
    static inline bool started_ = false;
};

}  // namespace morvane::kelm::testing
