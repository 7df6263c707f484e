// The engine's one log function: stamped, levelled, indented lines to stderr and to registered sinks.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace morvane {

// Levels 0 "dbg", 1 "nfo", 2 "wrn", 3 "err", 4 "crt"; level 5 "nul" writes nothing.
typedef int log_level;

constexpr int log_level_count = 6;
constexpr int log_level_off = 5;

// Tag printed in the line and colour sequence written to stderr before it, indexed by level.
extern const char* const log_level_tags[log_level_count];
extern const char* const log_level_colours[log_level_count];

// Writes one line "[<stamp> <tag>] <indent><message>\n": to std::cerr between the level's colour
// and "\x1b[0m" (then flushed; stream failures are ignored), then without colour to every
// registered logger in registration order, all under log_mutex. The message is copied as it is
// ("%" and line breaks included). Level 5 and above write nothing and lock nothing; a negative
// level is written as level 0.
// Throws std::runtime_error("could not convert calendar time to local time") when the local time
// cannot be had (nothing written); lets through whatever a sink's write_line throws (the sinks after
// it miss the line); throws std::system_error (resource_deadlock_would_occur) when called from a
// sink's write_line, since log_mutex is already held by this thread. log_mutex is released on
// every exit. Safe to call during static initialisation.
void log_message(int level, const std::string& message);

// Fills the format's one argument with Boost.Format and logs the text at the level. At level 5 and
// above it returns at once without parsing the format; otherwise Boost.Format's exceptions
// (malformed format, wrong argument count) pass before anything is written.
void log_formatted(int level, const std::string& format, const std::string& argument);

// Logs at level 3 (never tests for level 5). Each call fills the format with its arguments through
// Boost.Format (whose exceptions pass before anything is written) and returns the object itself, so
// calls can be chained: log_error("a %s", x)("b %s", y).
class log_error_function {
public:
    const log_error_function& operator()(const char* format, const std::string& argument) const;
    const log_error_function& operator()(const char* format, const char* argument) const;
    const log_error_function& operator()(const char* format, const std::string& first,
                                         const char* second) const;
};

inline constexpr log_error_function log_error{};

// While it lives, indents by two spaces every line of its level and of every lower level. Levels
// above 4 count as 4 and negative levels indent nothing. Meant for the thread that logs: the
// counters are not locked.
class log_indent {
public:
    explicit log_indent(int level);
    ~log_indent();
    log_indent(const log_indent&) = delete;
    log_indent& operator=(const log_indent&) = delete;

    const int level;
};

// Non-recursive mutex that refuses a second lock by the thread already holding it with
// std::system_error(std::errc::resource_deadlock_would_occur) instead of deadlocking.
class log_mutex_type {
public:
    void lock();
    void unlock();

private:
    std::mutex mutex_;
    std::atomic<std::thread::id> owner_{std::thread::id()};
};

// The process-wide mutex serialising log_message and every change of logger_registry. Created on
// first use (safe before main) and destroyed at exit.
log_mutex_type& log_mutex();

class logger;

// The live loggers in construction order; not owned. Read or change it only with log_mutex held.
// Created on first use (safe before main).
std::vector<logger*>& logger_registry();

// Abstract log sink. Construction appends the object to logger_registry and destruction removes it,
// both under log_mutex (constructing one inside write_line throws std::system_error). A sink is
// registered from the end of this base's constructor to the start of its destructor, before its
// derived part is built and after that part is gone, so a sink may be constructed or destroyed only
// while no other thread logs. Not copyable: each live logger is in the registry exactly once.
class logger {
public:
    logger();
    // Receives every line of levels 0 to 4 while registered, with its trailing "\n" and no colour.
    // Called with log_mutex held: it must not log, nor construct or destroy a logger, on this thread.
    virtual void write_line(int level, const std::string& line) = 0;
    // Removes the sink from the registry under log_mutex. Never throws: destroying a sink inside a
    // write_line, where this thread already holds log_mutex, ends the process (std::terminate).
    virtual ~logger();

    logger(const logger&) = delete;
    logger& operator=(const logger&) = delete;

protected:
    // For sinks that other threads may reach while they are built or destroyed: this constructor
    // registers nothing; the derived class calls attach() as the last step of its constructor and
    // detach() as the first step of its destructor, so write_line only ever runs on a whole
    // object. detach() is idempotent, and the base destructor still removes a sink left attached.
    struct deferred_registration {};
    explicit logger(deferred_registration);
    void attach();
    void detach();
};

}  // namespace morvane
