// The interposed flock: a definition in the test program wins over the C library's for the code
// linked into it, and dlsym (RTLD_NEXT) finds the library's own to hand the call on.
#include "tests/support/interposed_flock.h"

#include <dlfcn.h>
#include <sys/file.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

namespace morvane::test_support {
namespace {

std::function<int(int, int)> flock_watch;

}  // namespace

watched_flock::watched_flock(std::function<int(int, int)> watch) {
    flock_watch = std::move(watch);
}

watched_flock::~watched_flock() {
    flock_watch = nullptr;
}

}  // namespace morvane::test_support

extern "C" int flock(int descriptor, int operation) {
    using function = int(int, int);
    static function* const real = reinterpret_cast<function*>(dlsym(RTLD_NEXT, "flock"));
    if (real == nullptr) {
        std::abort();  // the program cannot go on without it
    }
    if (morvane::test_support::flock_watch) {
        const int error = morvane::test_support::flock_watch(descriptor, operation);
        if (error != 0) {
            errno = error;
            return -1;
        }
    }
    return real(descriptor, operation);
}
