// The interposed fsync: a definition in the test program wins over the C library's for the code
// linked into it, and dlsym (RTLD_NEXT) finds the library's own to hand the call on.
#include "tests/support/interposed_fsync.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

namespace morvane::test_support {
namespace {

std::function<int(int)> fsync_watch;

}  // namespace

watched_fsync::watched_fsync(std::function<int(int)> watch) {
    fsync_watch = std::move(watch);
}

watched_fsync::~watched_fsync() {
    fsync_watch = nullptr;
}

}  // namespace morvane::test_support

extern "C" int fsync(int descriptor) {
    using function = int(int);
    static function* const real = reinterpret_cast<function*>(dlsym(RTLD_NEXT, "fsync"));
    if (real == nullptr) {
        std::abort();  // the program cannot go on without it
    }
    if (morvane::test_support::fsync_watch) {
        const int error = morvane::test_support::fsync_watch(descriptor);
        if (error != 0) {
            errno = error;
            return -1;
        }
    }
    return real(descriptor);
}
