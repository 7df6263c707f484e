// The demo autopilot: timed searches over the wrapping grid.
//
// Every monster gets the earliest step at which it could reach into each
// cell, following the habits of its kind from where it stands at its speed;
// a cell is safe for the player when the player passes it that many steps
// earlier. The player heads along safe cells to the nearest target (a monster
// while powered, the power star when wanted, else a dot), avoiding ways that
// open up too few safe cells; with no safe target it runs where there is the
// most room.
#include "tools/autopilot.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <utility>
#include <vector>

#include "game/grid.h"
#include "game/hunters.h"
#include "game/objects.h"
#include "game/play_state.h"
#include "game/player.h"
#include "game/wanderers.h"

namespace morvane::kelm {

namespace {

constexpr int never = INT_MAX / 2;
constexpr int player_speed = 3;
constexpr int steps_per_cell = cell_pixels / player_speed;
// Power kept in hand when going for a monster, so it does not run out on arrival.
constexpr int power_reserve = 40;
// A hunter this many steps from the player makes the power star worth taking.
constexpr int hunted_within = 120;
// Before this step the star is left alone unless hunted: eating every
// monster early would end the level too soon to watch.
constexpr int earliest_star = 500;
// Safe cells a way must open up before the player takes it: fewer is a trap.
constexpr int room_needed = 8;

int cell_index(int column, int row)
{
    wrap_cell_position(column, row);
    return column + grid_width * row;
}

int neighbour(int index, Direction d)
{
    return cell_index(index % grid_width + direction_dx(d), index / grid_width + direction_dy(d));
}

bool is_wall(int index)
{
    return (grid_cells[index] & grid_wall_bit) != 0;
}

// The one or two cells an object's box covers.
std::vector<int> covered_cells(const Object& object)
{
    std::vector<int> cells{cell_index(object.column(), object.row())};
    if (object.x % cell_pixels != 0)
        cells.push_back(cell_index(object.column() + 1, object.row()));
    if (object.y % cell_pixels != 0)
        cells.push_back(cell_index(object.column(), object.row() + 1));
    return cells;
}

bool is_fast(const Object& monster)
{
    return dynamic_cast<const GreenStar*>(&monster) || dynamic_cast<const GoldStar*>(&monster) ||
           dynamic_cast<const RedSlider*>(&monster) || dynamic_cast<const RedStar*>(&monster);
}

bool is_hunter(const Object& monster)
{
    return dynamic_cast<const RedTriangle*>(&monster) ||
           dynamic_cast<const CyanTriangle*>(&monster) ||
           dynamic_cast<const RedSlider*>(&monster) || dynamic_cast<const RedStar*>(&monster) ||
           dynamic_cast<const GoldStar*>(&monster);
}

std::vector<const Monster*> living_monsters()
{
    std::vector<const Monster*> monsters;
    for (int i = 1; i < object_slot_count; ++i) {
        const auto* monster = dynamic_cast<const Monster*>(object_slots[i]);
        if (monster && !monster->dead)
            monsters.push_back(monster);
    }
    return monsters;
}

const Object* power_star()
{
    for (int i = 1; i < object_slot_count; ++i) {
        if (dynamic_cast<const BonusStar*>(object_slots[i]) && !object_slots[i]->dead)
            return object_slots[i];
    }
    return nullptr;
}

// How a kind of monster picks its next heading on a cell.
enum class Habit {
    roam,        // any open way but back; back only at a dead end
    run,         // straight on while it can, else a side, else back
    bounce,      // straight on while it can, else back (the sliders)
    right_hand,  // the wall on its right hand
};

Habit habit_of(const Monster& monster)
{
    if (dynamic_cast<const NSSlider*>(&monster))
        return Habit::bounce;
    if (dynamic_cast<const PurpleTriangle*>(&monster))
        return Habit::right_hand;
    if (dynamic_cast<const GreenStar*>(&monster) || dynamic_cast<const GoldStar*>(&monster))
        return Habit::run;
    return Habit::roam;
}

// Steps a monster takes to cross one cell horizontally and vertically.
struct Pace {
    int across;
    int along;
    int of(Direction d) const { return (d & 1) != 0 ? across : along; }
};

Pace pace_of(const Monster& monster)
{
    if (const auto* slider = dynamic_cast<const RedSlider*>(&monster))
        return slider->vertical_fast ? Pace{cell_pixels, cell_pixels / 4}
                                     : Pace{cell_pixels / 4, cell_pixels};
    const int steps = is_fast(monster) ? cell_pixels / 4 : cell_pixels / 2;
    return Pace{steps, steps};
}

// Up to three headings, without allocating: the search asks for them at
// every cell it reaches.
struct Headings {
    Direction way[3] = {};
    int count = 0;
    void add(Direction d) { way[count++] = d; }
    const Direction* begin() const { return way; }
    const Direction* end() const { return way + count; }
};

// The headings a monster of the habit may leave cell index with, having come
// in with heading h.
Headings next_headings(Habit habit, int index, Direction h)
{
    const auto open = [index](Direction d) { return !is_wall(neighbour(index, d & 3)); };
    const Direction right = turn_direction(h, 1);
    const Direction left = turn_direction(h, 3);
    const Direction back = turn_direction(h, 2);
    Headings ways;
    switch (habit) {
    case Habit::bounce:
        ways.add(open(h) ? h : back);
        return ways;
    case Habit::right_hand:
        ways.add(open(right) ? right : open(h) ? h : open(left) ? left : back);
        return ways;
    case Habit::run:
        if (open(h)) {
            ways.add(h);
            return ways;
        }
        break;
    case Habit::roam:
        if (open(h))
            ways.add(h);
        break;
    }
    if (open(right))
        ways.add(right);
    if (open(left))
        ways.add(left);
    if (ways.count == 0)
        ways.add(back);
    return ways;
}

// Monsters further away than this many steps do not count yet.
constexpr int horizon = 400;

// The searches' buffers, kept from step to step: they run for every monster
// and every way at every step, and allocating each time would cost more than
// the searching.
using HeapEntry = std::pair<int, int>;  // (step, cell * 4 + heading)
std::vector<int> search_best;
std::vector<HeapEntry> search_heap;
std::vector<int> search_arrival;
std::vector<int> search_queue;

void push_entry(std::vector<HeapEntry>& heap, HeapEntry entry)
{
    heap.push_back(entry);
    std::push_heap(heap.begin(), heap.end(), std::greater<>());
}

// The earliest step at which the monster's box could reach into each cell,
// following its habit from where it stands.
void add_monster_times(const Monster& monster, std::vector<int>& times)
{
    const Habit habit = habit_of(monster);
    const Pace pace = pace_of(monster);
    // Dijkstra over (cell, heading on arrival).
    std::vector<int>& best = search_best;
    best.assign(times.size() * 4, never);
    std::vector<HeapEntry>& heap = search_heap;
    heap.clear();
    for (const int cell : covered_cells(monster))
        times[std::size_t(cell)] = 0;
    const Direction h = monster.direction & 3;
    int start = cell_index(monster.column(), monster.row());
    int start_time = 0;
    if (!monster.on_cell()) {
        // Under way: it reaches the next cell along its heading first.
        const int offset = (h & 1) != 0 ? monster.x % cell_pixels : monster.y % cell_pixels;
        const bool towards_far = h == 1 || h == 2;
        const int left = towards_far ? cell_pixels - offset : offset;
        start = towards_far ? neighbour(start, h) : start;
        start_time = left * pace.of(h) / cell_pixels;
    }
    best[std::size_t(start) * 4 + std::size_t(h)] = start_time;
    push_entry(heap, {start_time, start * 4 + h});
    while (!heap.empty()) {
        std::pop_heap(heap.begin(), heap.end(), std::greater<>());
        const auto [time, state] = heap.back();
        heap.pop_back();
        const int cell = state / 4;
        if (time > best[std::size_t(state)] || time > horizon)
            continue;
        for (const Direction d : next_headings(habit, cell, state % 4)) {
            const int next = neighbour(cell, d);
            // The box reaches into the next cell as soon as it leaves this one.
            times[std::size_t(next)] = std::min(times[std::size_t(next)], time + 1);
            const int when = time + pace.of(d);
            const std::size_t next_state = std::size_t(next) * 4 + std::size_t(d);
            if (when >= best[next_state])
                continue;
            best[next_state] = when;
            push_entry(heap, {when, int(next_state)});
        }
    }
}

// One way the player can go now: its first cell and the steps to get there.
struct Option {
    Direction direction;
    int cell;
    int arrival;
};

// One flag per cell: the cells the player wants to reach.
using Targets = std::vector<bool>;

struct Outcome {
    std::vector<int> target_times;  // per wish: steps to its nearest target over safe cells
    int region = 0;                 // safe cells reached
};

class Planner {
public:
    Planner(std::vector<int> monster_times, int margin)
        : times_(std::move(monster_times)), margin_(margin)
    {
    }

    bool safe(int cell, int arrival) const
    {
        if (power_timer > arrival + power_reserve)
            return true;
        return times_[cell] > arrival + margin_;
    }

    int time_of(int cell) const { return times_[cell]; }

    Outcome explore(const Option& option, const std::vector<Targets>& wishes) const
    {
        Outcome outcome;
        outcome.target_times.assign(wishes.size(), never);
        if (!safe(option.cell, option.arrival))
            return outcome;
        std::vector<int>& arrival = search_arrival;
        arrival.assign(times_.size(), -1);
        std::vector<int>& queue = search_queue;
        queue.assign(1, option.cell);
        arrival[option.cell] = option.arrival;
        for (std::size_t head = 0; head < queue.size(); ++head) {
            const int index = queue[head];
            ++outcome.region;
            for (std::size_t w = 0; w < wishes.size(); ++w) {
                if (wishes[w][index] && outcome.target_times[w] == never)
                    outcome.target_times[w] = arrival[index];
            }
            for (Direction d = 0; d < 4; ++d) {
                const int next = neighbour(index, d);
                const int when = arrival[index] + steps_per_cell;
                if (arrival[next] != -1 || is_wall(next) || !safe(next, when))
                    continue;
                arrival[next] = when;
                queue.push_back(next);
            }
        }
        return outcome;
    }

private:
    std::vector<int> times_;
    int margin_;
};

// On a cell: every open neighbour. Between two cells: on along the heading
// or back, with the steps to reach each end.
std::vector<Option> options_of(const Player& player)
{
    const int here = cell_index(player.column(), player.row());
    std::vector<Option> options;
    if (player.on_cell()) {
        for (Direction d = 0; d < 4; ++d) {
            const int next = neighbour(here, d);
            if (!is_wall(next))
                options.push_back({d, next, steps_per_cell});
        }
        return options;
    }
    const Direction d = player.direction & 3;
    const bool horizontal = (d & 1) != 0;
    const int offset = horizontal ? player.x % cell_pixels : player.y % cell_pixels;
    const int far_cell = horizontal ? cell_index(player.column() + 1, player.row())
                                    : cell_index(player.column(), player.row() + 1);
    const bool forward_is_far = d == 1 || d == 2;
    const int to_far = (cell_pixels - offset + player_speed - 1) / player_speed;
    const int to_near = (offset + player_speed - 1) / player_speed;
    options.push_back({d, forward_is_far ? far_cell : here, forward_is_far ? to_far : to_near});
    options.push_back({turn_direction(d, 2), forward_is_far ? here : far_cell,
                       forward_is_far ? to_near : to_far});
    return options;
}

Targets no_targets()
{
    return Targets(std::size_t(grid_width) * grid_height, false);
}

Targets dot_targets()
{
    Targets targets = no_targets();
    for (std::size_t i = 0; i < targets.size(); ++i)
        targets[i] = grid_cells[i] == grid_dot;
    return targets;
}

Targets object_targets(const std::vector<const Object*>& objects)
{
    Targets targets = no_targets();
    for (const Object* object : objects) {
        for (const int cell : covered_cells(*object))
            targets[cell] = true;
    }
    return targets;
}

// Sets the flag of direction d alone; none for -1.
void set_flags(Direction d)
{
    input_up = d == 0;
    input_right = d == 1;
    input_down = d == 2;
    input_left = d == 3;
}

// Targets in order of wish: the monsters while the power lasts; the power
// star when hunted or when the style wants it shown; the dots; and the star
// again for dots that monsters keep guarding.
std::vector<Targets> wishes_of(const std::vector<const Monster*>& monsters, bool star_wanted)
{
    std::vector<Targets> wishes;
    if (power_timer > power_reserve * 2 && !monsters.empty())
        wishes.push_back(object_targets({monsters.begin(), monsters.end()}));
    const Object* star = power_star();
    if (star && power_timer == 0 && star_wanted)
        wishes.push_back(object_targets({star}));
    wishes.push_back(dot_targets());
    if (star && power_timer == 0)
        wishes.push_back(object_targets({star}));
    return wishes;
}

bool roomy(const Outcome& outcome)
{
    return outcome.region >= room_needed;
}

// The option with a safe, roomy way to the nearest target of the first wish
// that has one; -1 when no wish has.
int nearest_target(const std::vector<Outcome>& outcomes, std::size_t wish_count)
{
    for (std::size_t w = 0; w < wish_count; ++w) {
        int best = -1;
        for (std::size_t i = 0; i < outcomes.size(); ++i) {
            const int time = outcomes[i].target_times[w];
            if (roomy(outcomes[i]) && time != never &&
                (best < 0 || time < outcomes[std::size_t(best)].target_times[w]))
                best = int(i);
        }
        if (best >= 0)
            return best;
    }
    return -1;
}

// The option with the most room; among equals (none at all, say), the one
// whose first cell monsters reach last.
std::size_t most_room(const std::vector<Option>& options, const std::vector<Outcome>& outcomes,
                      const Planner& planner)
{
    std::size_t best = 0;
    for (std::size_t i = 1; i < options.size(); ++i) {
        const int room = std::min(outcomes[i].region, room_needed * 3);
        const int best_room = std::min(outcomes[best].region, room_needed * 3);
        const bool later = planner.time_of(options[i].cell) > planner.time_of(options[best].cell);
        if (room > best_room || (room == best_room && later))
            best = i;
    }
    return best;
}

}  // namespace

void Autopilot::steer()
{
    ++steps_;
    set_flags(-1);
    const auto* player = dynamic_cast<const Player*>(object_slots[0]);
    if (!player || player->death_timer != -1)
        return;
    const std::vector<Option> options = options_of(*player);
    if (options.empty())
        return;

    const std::vector<const Monster*> monsters = living_monsters();
    // How soon any monster could reach into each cell, in steps: the hunters'
    // times first, which alone tell whether the player is hunted.
    std::vector<int> times(std::size_t(grid_width) * grid_height, never);
    for (const Monster* monster : monsters) {
        if (is_hunter(*monster))
            add_monster_times(*monster, times);
    }
    const int here = cell_index(player->column(), player->row());
    const bool hunted = steps_ >= earliest_star && times[std::size_t(here)] < hunted_within;
    for (const Monster* monster : monsters) {
        if (!is_hunter(*monster))
            add_monster_times(*monster, times);
    }
    const Planner planner(std::move(times), style_.safety_margin);
    const bool star_time = style_.star_after >= 0 && steps_ >= style_.star_after;
    const std::vector<Targets> wishes = wishes_of(monsters, hunted || star_time);

    std::vector<Outcome> outcomes;
    for (const Option& option : options)
        outcomes.push_back(planner.explore(option, wishes));
    // Between cells the player keeps going while there is room ahead, so
    // that it does not turn back and forth on the spot.
    if (!player->on_cell() && roomy(outcomes[0])) {
        set_flags(options[0].direction);
        return;
    }
    const int target = nearest_target(outcomes, wishes.size());
    if (target >= 0)
        set_flags(options[std::size_t(target)].direction);
    else
        set_flags(options[most_room(options, outcomes, planner)].direction);
}

}  // namespace morvane::kelm
