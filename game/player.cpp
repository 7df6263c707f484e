// The player: turning by the input flags, eating dots, stopping at walls,
// dying, and the power it gains from the power star.
#include "game/player.h"

#include "game/canvas.h"
#include "game/grid.h"
#include "game/hunters.h"
#include "game/play_state.h"
#include "game/score.h"
#include "game/sound.h"
#include "game/timing.h"

namespace morvane::kelm {

namespace {

constexpr int speed = 3;
constexpr int power_steps = 600;
constexpr int death_steps = 50;
constexpr int power_star_points = 50;

}  // namespace

Player::Player(int column, int row) : Object(column, row)
{
    power_timer = 0;
}

void Player::update()
{
    if (death_timer != -1) {
        --death_timer;
        if (death_timer <= 0)
            level_running = false;
        return;
    }
    if (power_timer != 0)
        --power_timer;

    if (y % cell_pixels == 0) {
        if (input_left && !input_right)
            direction = 3;
        else if (input_right && !input_left)
            direction = 1;
    }
    // Checked second, so at a cell a vertical key wins over a horizontal one.
    if (x % cell_pixels == 0) {
        if (input_up && !input_down)
            direction = 0;
        else if (input_down && !input_up)
            direction = 2;
    }

    if (on_cell()) {
        // Unwrapped: the grid wraps it, and the view wraps the dot burst.
        const int c = column() + direction_dx(direction);
        const int r = row() + direction_dy(direction);
        const unsigned char cell = grid_cell(c, r);
        if (cell & grid_wall_bit)
            return;
        if (cell == grid_dot) {
            add_score(1);
            play_sound(sound_dot);
            clear_grid_cell(c, r);
            add_object(new DotExplode(c, r));
        }
    }
    x += speed * direction_dx(direction);
    y += speed * direction_dy(direction);
    wrap_pixel_position(x, y);
}

void Player::collide(Object* other)
{
    if (death_timer != -1 || !other)
        return;
    if (dynamic_cast<Monster*>(other)) {
        if (power_timer == 0) {
            death_timer = death_steps;
            play_sound(sound_player_hit);
            return;
        }
        play_sound(sound_monster_hit);
        add_object(new Spark(other->x, other->y));
        other->dead = true;
        add_score(chain_bonus);
        chain_bonus *= 2;
        return;
    }
    if (dynamic_cast<BonusStar*>(other)) {
        play_sound(sound_power);
        add_score(power_star_points);
        other->dead = true;
        power_timer = power_steps;
        chain_bonus = 10;
    }
}

bool Player::looks_powered() const
{
    if (power_timer > 120)
        return true;
    // The last 120 steps blink in spans of twenty.
    return power_timer >= 1 && (power_timer / 20) % 2 == 1;
}

void Player::draw(Canvas& canvas, int screen_x, int screen_y) const
{
    if (death_timer != -1) {
        if (death_timer > 9)
            canvas.draw_sprite(screen_x, screen_y, 83 - (death_timer - 10) / 10);
        return;
    }
    const bool powered = looks_powered();
    canvas.draw_sprite(screen_x, screen_y, (powered ? 73 : 66) + ((tick_count / 4) & 3));
    if (direction != 0)
        canvas.draw_sprite(screen_x, screen_y, (powered ? 76 : 69) + direction);
}

}  // namespace morvane::kelm
