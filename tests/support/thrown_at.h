// Checking where an engine exception says it was thrown: its source file, line and function.
#pragma once

#include <boost/exception/exception.hpp>
#include <boost/exception/get_error_info.hpp>
#include <gtest/gtest.h>

#include <string>

namespace morvane::test_support {

// Whether e records its throw in the file, named exactly as the throw recorded it, at the line,
// inside a function whose name contains function (any function when empty).
inline ::testing::AssertionResult thrown_at(const boost::exception& e, const std::string& file,
                                            int line, const std::string& function = "") {
    const char* const* at_file = boost::get_error_info<boost::throw_file>(e);
    const int* at_line = boost::get_error_info<boost::throw_line>(e);
    const char* const* at_function = boost::get_error_info<boost::throw_function>(e);
    if (!at_file || !at_line || !at_function)
        return ::testing::AssertionFailure() << "no throw location recorded";
    if (*at_file != file || *at_line != line)
        return ::testing::AssertionFailure() << "thrown at " << *at_file << "(" << *at_line
                                             << "), expected " << file << "(" << line << ")";
    if (std::string(*at_function).find(function) == std::string::npos)
        return ::testing::AssertionFailure() << "thrown in " << *at_function << ", expected in "
                                             << function;
    return ::testing::AssertionSuccess();
}

}  // namespace morvane::test_support
