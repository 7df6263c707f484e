// The engine's exception tree: constructors, diagnostic text and the catch-all handler.
#include "util/exception.h"

#include <boost/exception/diagnostic_information.hpp>
#include <boost/format.hpp>

#include "util/log.h"

namespace morvane {

std::string exception::diagnostic_text() const {
    return boost::diagnostic_information(*this, true);
}

void exception::log_exception(int level) const noexcept {
    // Anything escaping a noexcept function ends the process, hence the catch-all around both
    // making and logging the text.
    try {
        log_message(level, diagnostic_text());
    } catch (...) {
        // Called from handlers that cannot take a second failure.
    }
}

error::error(const std::string& description) {
    *this << error_description_info(description);
}

// Boost.Format fills the single placeholder, and the result becomes the one description record.
error::error(const std::string& format, const std::string& argument) {
    *this << error_description_info((boost::format(format) % argument).str());
}

data_error::data_error(const std::string& description) : error(description) {}

data_error::data_error(const std::string& format, const std::string& argument)
    : error(format, argument) {}

parse_error::parse_error(const std::string& file_name, int line, int column,
                         const std::string& description) {
    *this << file_name_info(file_name) << line_info(line) << column_info(column)
          << error_description_info(description);
}

parse_error::parse_error(const std::string& file_name, int stream_position,
                         const std::string& description) {
    *this << file_name_info(file_name) << stream_pos_info(stream_position)
          << error_description_info(description);
}

file_not_found::file_not_found(const std::string& file_name) {
    *this << file_name_info(file_name);
}

const char* file_not_found::what() const noexcept {
    // A fixed text; the file name travels in the file_name_info record instead.
    return "file not found";
}

bool handle_current_exception() {
    try {
        // Rethrows the exception being handled so the catch clauses below can sort it by type.
        throw;
    } catch (const quit_exception&) {
        return false;
    } catch (const error& e) {
        // The order of the clauses matters: quit_exception and error are both Boost and standard
        // exceptions, so each must come before the broader clauses that would otherwise catch it.
        e.log_exception(3);
    } catch (const boost::exception& e) {
        // A Boost exception gets its full diagnostic text rather than only what(), hence this
        // clause before std::exception.
        log_error("%s", boost::diagnostic_information(e));
    } catch (const std::exception& e) {
        log_error("%s", e.what());
    } catch (...) {
        log_message(3, "<unknown exception>");
    }
    return true;
}

}  // namespace morvane
