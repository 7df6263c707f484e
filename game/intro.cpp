// The intro animation.
#include "game/intro.h"

#include <SDL.h>

#include <algorithm>

#include "game/startup.h"
#include "game/timing.h"
#include "game/video.h"

namespace morvane::kelm {

namespace {

constexpr int gap_sprite = -1;
constexpr int top_speed = 10;          // half pixels per step
constexpr int below_screen = 2 * frame_height;  // half pixels

struct IntroLetter {
    int sprite;  // gap_sprite for a gap
    // For a letter, the pixel offset added to its drawn y; for a gap, its width.
    int baseline_or_width;
};

constexpr IntroLetter line_1[] = {
    {108, 0},  {109, 21}, {110, 7},  {111, 21}, {112, 21}, {113, 22}, {gap_sprite, 16},
    {114, 0},  {112, 21}, {115, 21}, {116, 1},  {112, 21},
};
constexpr IntroLetter line_2[] = {
    {117, 19}, {113, 22}, {112, 21}, {118, 21}, {112, 21}, {111, 21}, {119, 10}, {118, 21},
};

// Table entries marked gap_sprite become add_gap calls with the stored width; every other entry
// becomes a letter at its offset.
template <std::size_t N>
void add_items(BouncingText& text, const IntroLetter (&items)[N])
{
    for (const IntroLetter& item : items) {
        if (item.sprite == gap_sprite)
            text.add_gap(item.baseline_or_width);
        else
            text.add_letter(item.sprite, item.baseline_or_width);
    }
}

}  // namespace

void BouncingText::clear()
{
    count = 0;
}

void BouncingText::add_letter(int sprite_number, int baseline_pixels)
{
    // Items beyond max_bouncing_items are silently dropped.
    if (count >= max_bouncing_items)
        return;
    sprite[count] = sprite_number;
    // Each letter advances by its sprite's width plus one pixel of spacing.
    advance[count] = sprite_width(sprite_number) + 1;
    baseline[count] = baseline_pixels;
    ++count;
}

void BouncingText::add_gap(int width)
{
    if (count >= max_bouncing_items)
        return;
    sprite[count] = gap_sprite;
    advance[count] = width;
    baseline[count] = 0;
    ++count;
}

void BouncingText::start()
{
    int width = 0;
    int bottom = 0;
    for (int i = 0; i < count; ++i) {
        width += advance[i];
        if (sprite[i] == gap_sprite)
            continue;
        const int height = sprite_height(sprite[i]);
        velocity[i] = 0;
        // Positions count in half pixels. Each letter starts one half pixel higher than the one
        // before, so the letters bounce slightly out of step.
        y[i] = -height - i;
        landed[i] = false;
        bottom = std::max(bottom, baseline[i] + height);
    }
    // Centres the line: a 300-pixel line on a 640-pixel frame would start at 170.
    start_x = (frame_width - width) / 2;
    floor = frame_height - bottom;
}

void BouncingText::step()
{
    for (int i = 0; i < count; ++i) {
        if (sprite[i] == gap_sprite)
            continue;
        if (velocity[i] == 0) {
            // Speed 0 exactly on the floor at the start of a step means rest.
            if (y[i] == floor)
                landed[i] = true;
            velocity[i] = 1;
        } else if (velocity[i] < top_speed) {
            // Velocity grows by one each step up to top_speed, a constant pull downward.
            ++velocity[i];
        }
        y[i] += velocity[i];
        // A landed letter skips this bounce and keeps falling through the floor, which is how it
        // leaves the screen.
        if (y[i] >= floor && !landed[i]) {
            // Each bounce sends the letter back up one unit slower.
            velocity[i] = 1 - velocity[i];
            // Reflects the overshoot about the floor. With floor 100, y 95 and velocity 7, y
            // reaches 102, so velocity becomes -6 and y 98.
            y[i] = 2 * floor - y[i];
        }
    }
}

void BouncingText::draw(const Canvas& canvas) const
{
    int x = start_x;
    for (int i = 0; i < count; ++i) {
        if (sprite[i] != gap_sprite)
            canvas.draw_sprite(x, y[i] / 2 + baseline[i], sprite[i]);
        x += advance[i];
    }
}

bool BouncingText::finished() const
{
    for (int i = 0; i < count; ++i) {
        // Done once every letter's y is at least a frame height in pixels, below_screen counted in
        // half pixels.
        if (sprite[i] != gap_sprite && y[i] < below_screen)
            return false;
    }
    return true;
}

void build_intro_line(BouncingText& text, int line)
{
    text.clear();
    if (line == 1)
        add_items(text, line_1);
    else
        add_items(text, line_2);
}

IntroSequence::IntroSequence()
{
    build_intro_line(text_, 1);
    text_.start();
}

bool IntroSequence::step()
{
    text_.step();
    if (!text_.finished())
        return true;
    // Returns false only after the second line has fallen away.
    if (line_ == 2)
        return false;
    line_ = 2;
    build_intro_line(text_, 2);
    text_.start();
    return true;
}

void IntroSequence::draw(const Canvas& canvas) const
{
    canvas.fill_rect(0, 0, frame_width, frame_height, canvas.map_rgb(0, 0, 0));
    text_.draw(canvas);
}

void intro_sequence()
{
    IntroSequence intro;
    Uint32 clock = SDL_GetTicks();
    for (;;) {
        intro.draw(Canvas(get_frame_surface()));
        present_screen();
        // Steps run at a fixed rate: after a slow frame, several steps run to catch up with the
        // clock whatever the drawing rate.
        while (SDL_GetTicks() > clock + step_ms) {
            if (!intro.step())
                return;
            clock += step_ms;
        }
        SDL_Event event;
        while (poll_event(event)) {
            // Any key press skips the rest of the intro.
            if (event.type == SDL_KEYDOWN)
                return;
        }
    }
}

}  // namespace morvane::kelm
