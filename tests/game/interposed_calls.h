// Library calls of the game that tests can watch or make fail: this test
// program defines them itself and hands each call on to the library's own.
#pragma once

#include <functional>

namespace morvane::kelm::testing {

// While it lives, every fsync of the program first calls watch with the file
// descriptor, before the data goes to the disk. One at a time.
class WatchedFsync {
public:
    explicit WatchedFsync(std::function<void(int descriptor)> watch);
    ~WatchedFsync();
    WatchedFsync(const WatchedFsync&) = delete;
    WatchedFsync& operator=(const WatchedFsync&) = delete;
};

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
