// The engine's exception tree, its error_info records and the catch-all handler.
#pragma once

#include <string>

#include <boost/assert/source_location.hpp>
#include <boost/current_function.hpp>
#include <boost/exception/exception.hpp>
#include <boost/exception/info.hpp>
#include <boost/throw_exception.hpp>

namespace morvane {

// Tags of the records attached to engine exceptions (at most one record per tag), and the record
// types made from them, e.g. `throw_at(file_not_found(name), ...)` or `e << file_name_info(name)`,
// read back with `boost::get_error_info<line_info>(e)`.
struct line_info_tag;               // line number in a text being parsed
struct column_info_tag;             // column number in that line
struct file_name_info_tag;          // name of the file concerned
struct stream_pos_info_tag;         // position in a stream (its tellg)
struct error_description_info_tag;  // the description of the failure

typedef boost::error_info<line_info_tag, int> line_info;
typedef boost::error_info<column_info_tag, int> column_info;
typedef boost::error_info<file_name_info_tag, std::string> file_name_info;
typedef boost::error_info<stream_pos_info_tag, int> stream_pos_info;
typedef boost::error_info<error_description_info_tag, std::string> error_description_info;

// Root of the tree: a Boost.Exception (records, throw location) and a std::exception (what() gives
// the standard library's default text). Thrown through boost::throw_exception or
// BOOST_THROW_EXCEPTION, so the object in flight is Boost's clone-able wrapper.
class exception : public boost::exception, public std::exception {
public:
    // Boost's verbose diagnostic information: throw location, dynamic type, what() and one line
    // per record.
    std::string diagnostic_text() const;

    // Logs diagnostic_text() at the level. Never throws: a failure while making or logging the
    // text is dropped.
    void log_exception(int level) const noexcept;
};

// Base of every failure the engine throws.
class error : public exception {
public:
    error() = default;
    explicit error(const std::string& description);
    // The description is the format filled with the argument by Boost.Format; a format that does
    // not take exactly one argument throws Boost.Format's exception.
    error(const std::string& format, const std::string& argument);
};

// Malformed data.
class data_error : public error {
public:
    data_error() = default;
    explicit data_error(const std::string& description);
    data_error(const std::string& format, const std::string& argument);
};

// Malformed text or stream, with a position.
class parse_error : public data_error {
public:
    parse_error(const std::string& file_name, int line, int column, const std::string& description);
    parse_error(const std::string& file_name, int stream_position, const std::string& description);
    // No records: for makers that attach their own (a stream position without a file name).
    parse_error() = default;
};

// A file that is not there; what() is "file not found".
class file_not_found : public error {
public:
    explicit file_not_found(const std::string& file_name);
    const char* what() const noexcept override;
};

// Asks the program to stop; the one kind handle_current_exception does not log.
class quit_exception : public exception {};

// Call only inside a catch block (elsewhere the runtime ends the process). Rethrows the exception
// in hand and logs it: a quit_exception logs nothing and answers false; an `error` logs its
// diagnostic text at level 3; any other Boost or standard exception logs its diagnostic or what()
// text at level 3; anything else logs "<unknown exception>" at level 3. Answers true (carry on)
// except for a quit. A failure while logging a non-`error` propagates.
bool handle_current_exception();

// Throws e as Boost's clone-able wrapper recording the given function, file and line; for throws
// whose recorded line is fixed rather than that of the throw statement.
template <class E>
[[noreturn]] void throw_at(const E& e, const char* function, const char* file, int line) {
    boost::throw_exception(e, boost::source_location(file, static_cast<unsigned>(line), function));
}

}  // namespace morvane

// Throws e recording the current function and file with the given line.
#define MORVANE_THROW_AT_LINE(e, line) \
    ::morvane::throw_at((e), BOOST_CURRENT_FUNCTION, __FILE__, (line))
