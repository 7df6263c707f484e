// Library calls that the test program defines itself, so that tests can watch them or make them
// fail: a definition in the test program wins over the library's for the code linked into it, and
// each hands the call on to the library's own. A test program that uses them lists
// tests/support/watched_calls.cpp among its sources.
#pragma once

#include <sys/types.h>

#include <functional>

namespace morvane::test_support {

// The library's own definition of the named function, found past the test program's (dlsym with
// RTLD_NEXT); the program cannot go on without it, so it aborts when there is none.
template <typename Function>
Function* next_definition(const char* name);

// While it lives, every call of the watched function first calls watch with the call's arguments.
// When watch answers an error number, the call does nothing and fails with it; 0 lets it go on.
// One at a time per function; made and ended while no other thread makes the call.
template <typename Tag, typename... Arguments>
class watched_call {
public:
    using watch_type = std::function<int(Arguments...)>;

    explicit watched_call(watch_type watch) { current() = std::move(watch); }
    ~watched_call() { current() = nullptr; }
    watched_call(const watched_call&) = delete;
    watched_call& operator=(const watched_call&) = delete;

    // What the watch answers for these arguments: 0 without a watch.
    static int error_for(Arguments... arguments) {
        return current() ? current()(arguments...) : 0;
    }

private:
    static watch_type& current() {
        static watch_type watch;
        return watch;
    }
};

using watched_fsync = watched_call<struct fsync_tag, int /* descriptor */>;
using watched_fchmod = watched_call<struct fchmod_tag, int /* descriptor */, mode_t>;
using watched_flock = watched_call<struct flock_tag, int /* descriptor */, int /* operation */>;

}  // namespace morvane::test_support

#include <dlfcn.h>

#include <cstdlib>

template <typename Function>
Function* morvane::test_support::next_definition(const char* name) {
    void* const found = ::dlsym(RTLD_NEXT, name);
    if (found == nullptr) {
        std::abort();
    }
    return reinterpret_cast<Function*>(found);
}
