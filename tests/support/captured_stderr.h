// Sends std::cerr to a string while it lives, for tests of what the engine writes there.
#pragma once

#include <iostream>
#include <sstream>
#include <string>

namespace morvane::test_support {

// Only text written through std::cerr is caught; writes to file descriptor 2 pass. Meant for one
// thread at a time: the stream buffer is swapped back when it goes.
class captured_stderr {
public:
    captured_stderr() : previous_(std::cerr.rdbuf(text_.rdbuf())) {}
    ~captured_stderr() { std::cerr.rdbuf(previous_); }
    captured_stderr(const captured_stderr&) = delete;
    captured_stderr& operator=(const captured_stderr&) = delete;

    std::string str() const { return text_.str(); }

private:
    std::ostringstream text_;
    std::streambuf* previous_;
};

}  // namespace morvane::test_support
