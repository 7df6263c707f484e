// Library calls of the game that tests can make fail: this test program
// defines them itself and hands each call on to the library's own.
#pragma once

namespace morvane::kelm::testing {

// While it lives, the next count calls of SDL_CreateWindowAndRenderer make
// nothing and fail as the media layer's own do: -1 and an error text, here
// "no window for this test". One at a time.
class FailingWindows {
public:
    explicit FailingWindows(int count);
    ~FailingWindows();
    FailingWindows(const FailingWindows&) = delete;
    FailingWindows& operator=(const FailingWindows&) = delete;
};

}  // namespace morvane::kelm::testing
