// Operations on pixel grids: drawing one bitmap over another, colouring a coverage mask, shrinking.
#pragma once

#include "util/image/bitmap.h"

#include <cstdint>

namespace morvane {

// Draws `source` over `destination` (premultiplied "over"), the source's (x, y) landing on
// the destination's (x + dx, y + dy). Only the overlap is touched. A colour byte that would
// exceed 255 (a source whose colours are not premultiplied) is clamped to 255 rather than
// carried into the next channel.
void composite(bitmap& destination, const bitmap& source, std::int32_t dx, std::int32_t dy);

// A bitmap with the mask's bounds whose pixels blend `from` (coverage 0) towards `to`
// (coverage 255), colours and opacity alike. May throw what the bitmap constructor throws.
bitmap colourize(const alpha_mask& mask, std::uint32_t from, std::uint32_t to);

// The grid shrunk by `factor` by box averaging (truncating), with its origin at (0, 0);
// a source narrower or lower than the factor gives one column or row spanning all of it.
// A factor of 1, or a source without values (width or height 0 or less), gives a copy,
// bounds included. Throws std::invalid_argument for a factor below 1.
bitmap downscale(const bitmap& source, std::int32_t factor);
alpha_mask downscale(const alpha_mask& source, std::int32_t factor);

}  // namespace morvane
