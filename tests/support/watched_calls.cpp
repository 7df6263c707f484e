// The test program's own fsync, fchmod and flock: each asks its watch first, then hands the call
// on to the library's.
#include "tests/support/watched_calls.h"

#include <cerrno>

namespace {

using morvane::test_support::next_definition;

// -1 with errno set to error, as a failed call answers.
int failed(int error) {
    errno = error;
    return -1;
}

}  // namespace

extern "C" int fsync(int descriptor) {
    static const auto real = next_definition<int(int)>("fsync");
    if (const int error = morvane::test_support::watched_fsync::error_for(descriptor)) {
        return failed(error);
    }
    return real(descriptor);
}

extern "C" int fchmod(int descriptor, mode_t mode) {
    static const auto real = next_definition<int(int, mode_t)>("fchmod");
    if (const int error = morvane::test_support::watched_fchmod::error_for(descriptor, mode)) {
        return failed(error);
    }
    return real(descriptor, mode);
}

extern "C" int flock(int descriptor, int operation) {
    static const auto real = next_definition<int(int, int)>("flock");
    if (const int error = morvane::test_support::watched_flock::error_for(descriptor, operation)) {
        return failed(error);
    }
    return real(descriptor, operation);
}
