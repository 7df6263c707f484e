// The engine's log function, its indentation scopes and the registry of log sinks.
#include "util/log.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <stdexcept>
#include <system_error>

#include <boost/format.hpp>

namespace morvane {

// Both tables are indexed by the level after log_message has clamped it to 0 or more. So each
// level from 0 to 5 needs an entry, though log_message returns for level 5 before it reads either
// table.
const char* const log_level_tags[log_level_count] = {"dbg", "nfo", "wrn", "err", "crt", "nul"};
const char* const log_level_colours[log_level_count] = {
    "\x1b[32m", "\x1b[36m", "\x1b[33;1m", "\x1b[31;1m", "\x1b[30;41m", ""};

namespace {

// Counters exist for levels 0 to 4 only. log_indent clamps its range to them, and log_message
// never indexes past 4 because it returns at level 5 and above.
constexpr int indented_levels = 5;
constexpr const char* colour_reset = "\x1b[0m";

// Plain counters, zero-initialised before any code runs, so scopes work during static
// initialisation too.
int log_indent_counters[indented_levels];

// The first line may be logged while another unit's statics are being built, possibly before any
// unit that includes <iostream> has set up the standard streams; holding an Init object here makes
// std::cerr usable whatever the order of initialisation.
std::ostream& error_stream() {
    static const std::ios_base::Init streams_ready;
    return std::cerr;
}

// Month names are fixed English abbreviations whatever the locale.
std::string time_stamp() {
    static const char* const months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // std::time gives -1 when the time cannot be had. localtime_r fills the caller's tm rather
    // than shared storage, so threads stamping at once do not overwrite each other's fields.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (now == static_cast<std::time_t>(-1) || localtime_r(&now, &local) == nullptr)
        throw std::runtime_error("could not convert calendar time to local time");
    // snprintf truncates rather than overruns, so 48 bytes bounds the stamp even when a field is
    // wider than usual.
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%s-%02d %02d:%02d:%02d", local.tm_year + 1900,
                  months[local.tm_mon], local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

}  // namespace

void log_mutex_type::lock() {
    const std::thread::id self = std::this_thread::get_id();
    // Checking the owner before locking turns a second lock by the same thread into an exception
    // instead of a hang. Relaxed order is enough because a thread only compares the owner against
    // its own id, and only that thread ever stores that id.
    if (owner_.load(std::memory_order_relaxed) == self)
        throw std::system_error(std::make_error_code(std::errc::resource_deadlock_would_occur));
    mutex_.lock();
    owner_.store(self, std::memory_order_relaxed);
}

void log_mutex_type::unlock() {
    // The owner is cleared while this thread still holds the mutex, so the next holder's check
    // never sees this thread's id.
    owner_.store(std::thread::id(), std::memory_order_relaxed);
    mutex_.unlock();
}

log_mutex_type& log_mutex() {
    static log_mutex_type mutex;
    return mutex;
}

std::vector<logger*>& logger_registry() {
    static std::vector<logger*> registry;
    return registry;
}

void log_message(int level, const std::string& message) {
    // Off levels return before anything is locked or formatted. A negative level is raised to 0 so
    // the tables and counters are read in range; level -3, for example, prints with tag "dbg" and
    // level 0's indentation.
    if (level >= log_level_off)
        return;
    level = std::max(level, 0);
    std::ostream& out = error_stream();
    // The lock is held through the stamp, the stderr write and every sink. Lines from different
    // threads therefore do not interleave, and the sinks see them in the same order as stderr. If
    // time_stamp throws, the guard releases the lock.
    std::lock_guard<log_mutex_type> lock(log_mutex());
    // The indentation is two spaces per live log_indent covering this level. With one scope at
    // level 3 and one at level 1, a level 1 line gets 4 spaces and a level 3 line gets 2.
    const std::string indentation(2 * static_cast<std::size_t>(log_indent_counters[level]), ' ');
    const std::string line =
        (boost::format("[%s %s] %s%s\n") % time_stamp() % log_level_tags[level] % indentation %
         message)
            .str();
    // Only stderr gets the colour codes; each sink receives the plain line.
    out << log_level_colours[level] << line << colour_reset;
    out.flush();
    for (logger* sink : logger_registry())
        sink->write_line(level, line);
}

void log_formatted(int level, const std::string& format, const std::string& argument) {
    if (level >= log_level_off)
        return;
    log_message(level, (boost::format(format) % argument).str());
}

const log_error_function& log_error_function::operator()(const char* format,
                                                         const std::string& argument) const {
    // The level is fixed at 3, so no off test is needed before formatting.
    log_message(3, (boost::format(std::string(format)) % argument).str());
    return *this;
}

const log_error_function& log_error_function::operator()(const char* format,
                                                         const char* argument) const {
    log_message(3, (boost::format(std::string(format)) % argument).str());
    return *this;
}

const log_error_function& log_error_function::operator()(const char* format,
                                                         const std::string& first,
                                                         const char* second) const {
    log_message(3, (boost::format(std::string(format)) % first % second).str());
    return *this;
}

log_indent::log_indent(int level) : level(level) {
    // Raises the counters of levels 0 up to the clamped level. For example, level 7 raises
    // counters 0 to 4, while a negative level leaves last negative so the loop does nothing.
    const int last = std::min(level, indented_levels - 1);
    for (int i = 0; i <= last; ++i)
        ++log_indent_counters[i];
}

log_indent::~log_indent() {
    // Recomputes the same range from the stored level, so destruction undoes exactly what
    // construction added.
    const int last = std::min(level, indented_levels - 1);
    for (int i = 0; i <= last; ++i)
        --log_indent_counters[i];
}

logger::logger() {
    attach();
}

logger::logger(deferred_registration) {}

logger::~logger() {
    detach();
}

void logger::attach() {
    std::lock_guard<log_mutex_type> lock(log_mutex());
    logger_registry().push_back(this);
}

void logger::detach() {
    std::lock_guard<log_mutex_type> lock(log_mutex());
    std::vector<logger*>& registry = logger_registry();
    // Only the first match is removed, and a sink that is not registered is left alone. That is
    // why a second detach, or the base destructor after a derived detach, changes nothing.
    const auto entry = std::find(registry.begin(), registry.end(), this);
    if (entry != registry.end())
        registry.erase(entry);
}

}  // namespace morvane
