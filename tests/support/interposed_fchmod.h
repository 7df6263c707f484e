// The test program's own fchmod, which tests can make fail: it hands each call on to the
// library's. A test program that uses it lists tests/support/interposed_fchmod.cpp among its sources.
#pragma once

#include <sys/types.h>

#include <functional>

namespace morvane::test_support {

// While it lives, every fchmod of the program first calls watch with the file descriptor and the
// mode. When watch answers an error number, fchmod changes nothing and fails with it; 0 lets it go
// on. One at a time; made and ended while no other thread calls fchmod.
class watched_fchmod {
public:
    explicit watched_fchmod(std::function<int(int descriptor, mode_t mode)> watch);
    ~watched_fchmod();
    watched_fchmod(const watched_fchmod&) = delete;
    watched_fchmod& operator=(const watched_fchmod&) = delete;
};

}  // namespace morvane::test_support
