// Shortest-path search over the wrapping cell grid, for the hunting monsters.
//
// A breadth-first search from the target, one distance layer at a time. A
// layer is a set of cells held as bits, a grid row in one or more words, so a
// whole row spreads to its neighbours in a few shifts: a layer costs a few
// operations per row instead of several per cell. The search stops at the
// layer that reaches the start; the start's first step is then its earliest
// neighbour (up, right, down, left) in the layer before. This gives the
// answers of the wave that labels one distance per pass over the whole grid.
#include "game/path_search.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "game/grid.h"

namespace morvane::kelm {

namespace {

int wrap(int value, int limit)
{
    const int rest = value % limit;
    return rest < 0 ? rest + limit : rest;
}

bool is_wall(unsigned char cell)
{
    return (cell & 0x80) != 0;
}

// The wall bits of eight cells in a row, cell k as bit k.
unsigned wall_bits_of_eight(const unsigned char* cells)
{
    using Word = std::uint64_t;
    // Spelled out, so that compilers read the eight bytes at once.
    const Word bytes = Word(cells[0]) | Word(cells[1]) << 8 | Word(cells[2]) << 16 |
                       Word(cells[3]) << 24 | Word(cells[4]) << 32 | Word(cells[5]) << 40 |
                       Word(cells[6]) << 48 | Word(cells[7]) << 56;
    // Bit 0 of byte k is now cell k's wall bit, and the multiplier adds a copy
    // of byte k shifted by 56 - 7k, which brings that bit to bit 56 + k. No two
    // copies have a bit in the same place, so nothing carries.
    const Word walls = (bytes >> 7) & 0x0101010101010101;
    return static_cast<unsigned>((walls * 0x0102040810204080) >> 56);
}

// The bits of the open cells of one grid row.
template <class Word>
void collect_open_row(const unsigned char* cells, int width, Word* words)
{
    constexpr int word_bits = std::numeric_limits<Word>::digits;
    for (int first = 0; first < width; first += word_bits) {
        const int count = std::min(word_bits, width - first);
        Word walls = 0;
        int bit = 0;
        for (; bit + 8 <= count; bit += 8)
            walls |= Word(wall_bits_of_eight(cells + first + bit)) << bit;
        for (; bit < count; ++bit)
            walls |= Word(is_wall(cells[first + bit]) ? 1 : 0) << bit;
        const Word in_row = count == word_bits ? ~Word(0) : (Word(1) << count) - 1;
        *words++ = ~walls & in_row;
    }
}

// The layers of the search over one grid: sets of cells, a bit per cell. Grid
// row r is set row r + 1, of row_words words of n bits; column c is bit c % n
// of the row's word c / n. Set rows 0 and height + 1 repeat grid rows
// height - 1 and 0, so the rows above and below every grid row lie beside it.
//
// Words are 32 bits wide for grids up to 32 columns, so that more rows fit in
// the vector registers that compilers use for the row loop, 64 bits otherwise.
template <class Word>
class Layers {
public:
    // Layer 0 holds the target cell (which may be a wall).
    Layers(const PathGrid& grid, int target_column, int target_row)
        : width_(grid.width),
          height_(grid.height),
          row_words_((grid.width + word_bits - 1) / word_bits),
          set_words_((grid.height + 2) * row_words_)
    {
        const int total = 4 * set_words_;
        if (total > local_words) {
            heap_.resize(total);
            words_ = heap_.data();
        }
        open_ = words_;
        before_ = words_ + set_words_;
        layer_ = words_ + 2 * set_words_;
        next_ = words_ + 3 * set_words_;
        for (int row = 0; row < height_; ++row)
            collect_open_row(grid.cells + row * width_, width_, open_ + (row + 1) * row_words_);
        repeat_edge_rows(open_);
        std::fill(before_, before_ + 3 * set_words_, Word(0));
        layer_[(target_row + 1) * row_words_ + target_column / word_bits] =
            Word(1) << (target_column % word_bits);
        repeat_edge_rows(layer_);
    }
    Layers(const Layers&) = delete;
    Layers& operator=(const Layers&) = delete;

    // Moves on to the next layer: the open cells next to a cell of the layer,
    // across the edges, that are neither in it nor in the layer before it.
    // (Every neighbour of a layer's cell is one step nearer, as near or one
    // step farther.) Answers false, and stays, when there are none.
    bool step()
    {
        const bool any = row_words_ == 1 ? spread_one_word_rows() : spread_rows();
        repeat_edge_rows(next_);
        if (!any)
            return false;
        // The oldest layer's words hold the next one after this.
        std::swap(before_, layer_);
        std::swap(layer_, next_);
        return true;
    }

    bool in_layer(int column, int row) const { return contains(layer_, column, row); }
    bool in_previous_layer(int column, int row) const { return contains(before_, column, row); }

private:
    static constexpr int word_bits = std::numeric_limits<Word>::digits;
    static constexpr int local_words = 4 * 66;  // grids up to 64 rows of one word

    bool contains(const Word* set, int column, int row) const
    {
        return ((set[(row + 1) * row_words_ + column / word_bits] >> (column % word_bits)) & 1) != 0;
    }

    void repeat_edge_rows(Word* set) const
    {
        if (row_words_ == 1) {
            set[0] = set[height_];
            set[height_ + 1] = set[1];
            return;
        }
        std::copy(set + height_ * row_words_, set + (height_ + 1) * row_words_, set);
        std::copy(set + row_words_, set + 2 * row_words_, set + (height_ + 1) * row_words_);
    }

    // Computes the next layer's rows. Answers whether any cell is in them.
    bool spread_rows()
    {
        const int words = row_words_;
        const int last_word = (width_ - 1) / word_bits;
        const int last_bit = (width_ - 1) % word_bits;
        Word any = 0;
        for (int start = words; start <= height_ * words; start += words) {
            const Word* const here = layer_ + start;
            // The last column moves into column 0, column 0 into the last column.
            const Word into_first = (here[last_word] >> last_bit) & 1;
            const Word into_last = (here[0] & 1) << last_bit;
            for (int i = 0; i < words; ++i) {
                const Word from_left =
                    here[i] << 1 | (i > 0 ? here[i - 1] >> (word_bits - 1) : into_first);
                const Word from_right =
                    here[i] >> 1 | (i + 1 < words ? here[i + 1] << (word_bits - 1) : into_last);
                const Word near = from_left | from_right | here[i - words] | here[i + words];
                const Word reached = near & open_[start + i] & ~(here[i] | before_[start + i]);
                next_[start + i] = reached;
                any |= reached;
            }
        }
        return any != 0;
    }

    // The same for rows of one word, in a loop simple enough for compilers to
    // run on several rows at once.
    bool spread_one_word_rows()
    {
        const int last_bit = width_ - 1;
        const int height = height_;
        const Word* const open = open_;
        const Word* const before = before_;
        const Word* const layer = layer_;
        Word* const next = next_;
        Word any = 0;
        for (int row = 1; row <= height; ++row) {
            const Word here = layer[row];
            // Bits moved past the row's ends fall out with the open mask, so
            // the last column moves into column 0 and column 0 into the last
            // column without masking.
            const Word sideways = here << 1 | here >> 1 | here >> last_bit | here << last_bit;
            const Word reached =
                (sideways | layer[row - 1] | layer[row + 1]) & open[row] & ~(here | before[row]);
            next[row] = reached;
            any |= reached;
        }
        return any != 0;
    }

    const int width_;
    const int height_;
    const int row_words_;
    const int set_words_;
    Word local_[local_words];
    std::vector<Word> heap_;
    Word* words_ = local_;
    Word* open_;
    Word* before_;
    Word* layer_;
    Word* next_;
};

// The first of up, right, down, left whose neighbour of (column, row) is in
// the layer before the current one.
template <class Word>
int first_step_back(const Layers<Word>& layers, const PathGrid& grid, int column, int row)
{
    const int up = row == 0 ? grid.height - 1 : row - 1;
    const int right = column == grid.width - 1 ? 0 : column + 1;
    const int down = row == grid.height - 1 ? 0 : row + 1;
    const int left = column == 0 ? grid.width - 1 : column - 1;
    if (layers.in_previous_layer(column, up))
        return 0;
    if (layers.in_previous_layer(right, row))
        return 1;
    if (layers.in_previous_layer(column, down))
        return 2;
    if (layers.in_previous_layer(left, row))
        return 3;
    return -1;  // unreachable: the current layer reached the cell from there
}

// The search between two different cells inside the grid, the start open.
template <class Word>
int search(const PathGrid& grid, int from_column, int from_row, int to_column, int to_row)
{
    Layers<Word> layers(grid, to_column, to_row);
    for (int distance = 1; distance <= max_path_length; ++distance) {
        if (!layers.step())
            return -1;
        if (layers.in_layer(from_column, from_row))
            return first_step_back(layers, grid, from_column, from_row);
    }
    return -1;
}

}  // namespace

int find_path_direction(const PathGrid& grid, int from_column, int from_row, int to_column,
                        int to_row)
{
    if (grid.width <= 0 || grid.height <= 0)
        return -1;
    from_column = wrap(from_column, grid.width);
    from_row = wrap(from_row, grid.height);
    to_column = wrap(to_column, grid.width);
    to_row = wrap(to_row, grid.height);
    if ((from_column == to_column && from_row == to_row) ||
        is_wall(grid.cells[from_column + grid.width * from_row]))
        return -1;

    if (grid.width <= 32)
        return search<std::uint32_t>(grid, from_column, from_row, to_column, to_row);
    return search<std::uint64_t>(grid, from_column, from_row, to_column, to_row);
}

int find_path_direction(int from_column, int from_row, int to_column, int to_row)
{
    return find_path_direction(PathGrid{grid_cells, grid_width, grid_height}, from_column, from_row,
                               to_column, to_row);
}

}  // namespace morvane::kelm
