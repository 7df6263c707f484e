// The help screen: two pages of text with pictures of the player, a dot, a
// monster and the power star.
#pragma once

namespace morvane::kelm {

// Shows the help pages from the first until Escape is pressed. Page Down,
// Right and Down turn to the second page, Page Up, Left and Up back to the
// first. Requires the media layer and a frame surface.
void help_screen();

}  // namespace morvane::kelm
