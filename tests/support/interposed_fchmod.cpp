// The interposed fchmod: a definition in the test program wins over the C library's for the code
// linked into it, and dlsym (RTLD_NEXT) finds the library's own to hand the call on.
#include "tests/support/interposed_fchmod.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

namespace morvane::test_support {
namespace {

std::function<int(int, mode_t)> fchmod_watch;

}  // namespace

watched_fchmod::watched_fchmod(std::function<int(int, mode_t)> watch) {
    fchmod_watch = std::move(watch);
}

watched_fchmod::~watched_fchmod() {
    fchmod_watch = nullptr;
}

}  // namespace morvane::test_support

extern "C" int fchmod(int descriptor, mode_t mode) {
    using function = int(int, mode_t);
    static function* const real = reinterpret_cast<function*>(dlsym(RTLD_NEXT, "fchmod"));
    if (real == nullptr) {
        std::abort();  // the program cannot go on without it
    }
    if (morvane::test_support::fchmod_watch) {
        const int error = morvane::test_support::fchmod_watch(descriptor, mode);
        if (error != 0) {
            errno = error;
            return -1;
        }
    }
    return real(descriptor, mode);
}
