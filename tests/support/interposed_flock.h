// The test program's own flock, which tests can watch or make fail: it hands each call on to the
// library's. A test program that uses it lists tests/support/interposed_flock.cpp among its sources.
#pragma once

#include <functional>

namespace morvane::test_support {

// While it lives, every flock of the program first calls watch with the file descriptor and the
// operation. When watch answers an error number, flock locks nothing and fails with it; 0 lets it
// go on. One at a time; made and ended while no other thread calls flock.
class watched_flock {
public:
    explicit watched_flock(std::function<int(int descriptor, int operation)> watch);
    ~watched_flock();
    watched_flock(const watched_flock&) = delete;
    watched_flock& operator=(const watched_flock&) = delete;
};

}  // namespace morvane::test_support
