// Test helper: checks that a call throws parse_error with a given description and stream position.
#pragma once

#include "util/exception.h"

#include <boost/exception/get_error_info.hpp>

#include <gtest/gtest.h>

#include <string>

namespace morvane::test_support {

// Returns a gtest AssertionResult, so a test can write EXPECT_TRUE(throws_parse_error(...)) and
// see which part differed. Call runs once; an exception of any other type is not caught here and
// reaches the test.
template <typename Call>
::testing::AssertionResult throws_parse_error(Call call, const std::string& description,
                                              int position) {
    try {
        call();
    } catch (const parse_error& e) {
        const std::string* text = boost::get_error_info<error_description_info>(e);
        const int* at = boost::get_error_info<stream_pos_info>(e);
        if (!text || *text != description)
            return ::testing::AssertionFailure() << "description '" << (text ? *text : "<none>")
                                                 << "', expected '" << description << "'";
        if (!at || *at != position)
            return ::testing::AssertionFailure()
                   << "position " << (at ? std::to_string(*at) : "<none>") << ", expected "
                   << position;
        return ::testing::AssertionSuccess();
    }
    // Reached only when call returned without throwing.
    return ::testing::AssertionFailure() << "no parse_error thrown";
}

}  // namespace morvane::test_support
