// Setting an environment variable for a while in tests, with its previous state put back.
#pragma once

#include <stdlib.h>

#include <string>

namespace morvane::test_support {

// Sets the variable to value (removes it for nullptr) while it lives; the value it had, or its
// absence, comes back when it goes, also when an assertion ends the test early.
class scoped_env {
public:
    scoped_env(const char* name, const char* value) : name_(name) {
        const char* previous = getenv(name);
        had_value_ = previous != nullptr;
        previous_ = previous ? previous : "";
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~scoped_env() {
        if (had_value_)
            setenv(name_.c_str(), previous_.c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    scoped_env(const scoped_env&) = delete;
    scoped_env& operator=(const scoped_env&) = delete;

private:
    std::string name_;
    std::string previous_;
    bool had_value_ = false;
};

}  // namespace morvane::test_support
