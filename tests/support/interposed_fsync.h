// The test program's own fsync, which tests can watch or make fail: it hands each call on to the
// library's. A test program that uses it lists tests/support/interposed_fsync.cpp among its sources.
#pragma once

#include <functional>

namespace morvane::test_support {

// While it lives, every fsync of the program first calls watch with the file descriptor. When
// watch answers an error number, fsync syncs nothing and fails with it; 0 lets it go on. One at a
// time; made and ended while no other thread calls fsync.
class watched_fsync {
public:
    explicit watched_fsync(std::function<int(int descriptor)> watch);
    ~watched_fsync();
    watched_fsync(const watched_fsync&) = delete;
    watched_fsync& operator=(const watched_fsync&) = delete;
};

}  // namespace morvane::test_support
