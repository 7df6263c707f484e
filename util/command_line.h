// Read-only access to the process command line: its UTF-8 arguments and their parsed options.
#pragma once

#include "util/qstring.h"

#include <boost/optional.hpp>
#include <boost/unordered_map.hpp>

#include <string>
#include <utility>
#include <vector>

namespace morvane {

// The arguments of the process as UTF-8, the program's name first, read from /proc/self/cmdline
// on the first call that finds the list empty and kept until exit (when the system gives none,
// the list stays empty and the next call tries again). Throws utfcpp's exception for an argument
// that is not valid UTF-8 (utf8::invalid_utf8, utf8::not_enough_room or
// utf8::invalid_code_point); the list is then left empty. Meant for one thread.
const std::vector<std::string>& command_line_args();

// The values of every occurrence of the option "--name", in order: the text after its first "="
// or, for an occurrence without "=", an absent value. An empty list when it never occurred.
// These accessors parse the command line on their first call; when that throws (as
// command_line_args does), the next call parses again.
const std::vector<boost::optional<qstring>>& command_line_option(const qstring& name);

// The positional arguments in order: those not starting with "--", and every argument after the
// first lone "-" (which itself is recorded nowhere).
const std::vector<qstring>& command_line_positionals();

// Every recorded argument in order: (name, value) for an option, with the empty qstring as the
// value of one without "="; (empty qstring, text) for a positional argument.
const std::vector<std::pair<qstring, qstring>>& command_line_options();

// A parsed argument list. Options are "--" and a name, optionally "=" and a value (both may be
// empty; the value may hold "="); there are no short options and no option takes the next
// argument. Names compare byte for byte.
class command_line {
public:
    // Parses the process's arguments (command_line_args).
    command_line();
    // Parses the arguments after the first (the program's name); an empty list gives nothing.
    explicit command_line(const std::vector<std::string>& args);

    boost::unordered_map<qstring, std::vector<boost::optional<qstring>>> options;
    std::vector<qstring> positionals;
    std::vector<std::pair<qstring, qstring>> arguments;
};

// The arguments held in the contents of /proc/<pid>/cmdline: each ended by a NUL, the last one
// possibly without it. Bytes are kept as they are.
std::vector<std::string> split_command_line(const std::string& raw);

}  // namespace morvane
