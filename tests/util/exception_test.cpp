// Tests of the engine's exception tree, its records and the catch-all handler.
#include "util/exception.h"

#include <stdexcept>
#include <type_traits>

#include <boost/exception/diagnostic_information.hpp>
#include <boost/format/exceptions.hpp>
#include <boost/exception/get_error_info.hpp>
#include <boost/exception_ptr.hpp>
#include <gtest/gtest.h>

#include "tests/support/captured_stderr.h"
#include "tests/support/log_capture.h"
#include "util/log.h"

namespace morvane {
namespace {

using namespace test_support;

// Its write_line throws on every line. The tests below declare one to make logging fail.
class throwing_sink : public logger {
public:
    void write_line(int, const std::string&) override { throw std::runtime_error("sink failed"); }
};

// A missing record fails the test through EXPECT_NE but still yields a default value, so the
// caller's comparison runs instead of dereferencing null.
template <class Tag, class E>
auto info(const E& e) {
    const auto* value = boost::get_error_info<Tag>(e);
    EXPECT_NE(value, nullptr);
    return value != nullptr ? *value : typename Tag::value_type();
}

TEST(Exception, WhatTexts) {
    // Only file_not_found overrides what(). The others give std::exception's
    // implementation-defined text, so they are compared with it rather than with a literal.
    const std::string standard_default = std::exception().what();
    EXPECT_STREQ(file_not_found("data/kelm/graphics").what(), "file not found");
    EXPECT_EQ(error("a description").what(), standard_default);
    EXPECT_EQ(parse_error("f", 1, 2, "d").what(), standard_default);
    EXPECT_EQ(quit_exception().what(), standard_default);
}

TEST(Exception, DefaultErrorHasNoRecordsAndNoLocationUntilThrown) {
    const error plain;
    EXPECT_EQ(boost::get_error_info<error_description_info>(plain), nullptr);
    EXPECT_EQ(boost::get_error_info<boost::throw_line>(plain), nullptr);
    EXPECT_EQ(boost::get_error_info<boost::throw_file>(plain), nullptr);
    int line = 0;
    try {
        // The expected line is the next one, where the throw macro records __LINE__.
        line = __LINE__ + 1;
        BOOST_THROW_EXCEPTION(error());
    } catch (const error& e) {
        EXPECT_EQ(info<boost::throw_line>(e), line);
        EXPECT_NE(std::string(info<boost::throw_file>(e)).find("exception_test.cpp"),
                  std::string::npos);
        // gtest places a test's body in a method named TestBody, which the recorded function name
        // contains.
        EXPECT_NE(std::string(info<boost::throw_function>(e)).find("TestBody"), std::string::npos);
    }
}

TEST(Exception, ConstructorsAttachTheirRecords) {
    // Each parse_error constructor attaches only its own records: line and column for the
    // four-argument form, stream position for the three-argument form.
    const parse_error at_line("maps.txt", 12, 7, "unexpected letter");
    EXPECT_EQ(info<file_name_info>(at_line), "maps.txt");
    EXPECT_EQ(info<line_info>(at_line), 12);
    EXPECT_EQ(info<column_info>(at_line), 7);
    EXPECT_EQ(info<error_description_info>(at_line), "unexpected letter");
    EXPECT_EQ(boost::get_error_info<stream_pos_info>(at_line), nullptr);

    const parse_error at_position("archive", 4096, "truncated");
    EXPECT_EQ(info<file_name_info>(at_position), "archive");
    EXPECT_EQ(info<stream_pos_info>(at_position), 4096);
    EXPECT_EQ(info<error_description_info>(at_position), "truncated");
    EXPECT_EQ(boost::get_error_info<line_info>(at_position), nullptr);

    EXPECT_EQ(info<file_name_info>(file_not_found("a/b")), "a/b");
    EXPECT_EQ(info<error_description_info>(data_error("bad base64")), "bad base64");
    // Extra arguments are formatted into the description through boost::format's %s.
    EXPECT_EQ(info<error_description_info>(
                  error("Invalid sha512 checksum on file %s", "res/kelm.duskveil")),
              "Invalid sha512 checksum on file res/kelm.duskveil");
    EXPECT_EQ(info<error_description_info>(data_error("Bad entry '%s'", "x")), "Bad entry 'x'");
    // The formatting error escapes from the constructor itself.
    EXPECT_THROW(error("%s and %s", "one"), boost::io::too_few_args);
}

static_assert(std::is_base_of_v<boost::exception, exception> &&
              std::is_base_of_v<std::exception, exception>);
static_assert(std::is_base_of_v<exception, error> && std::is_base_of_v<error, data_error> &&
              std::is_base_of_v<data_error, parse_error> && std::is_base_of_v<error, file_not_found>);
// quit_exception is not an error, so a handler that catches error lets it pass.
static_assert(std::is_base_of_v<exception, quit_exception> &&
              !std::is_base_of_v<error, quit_exception>);
// file_not_found is an error but not a data_error.
static_assert(!std::is_base_of_v<data_error, file_not_found>);

TEST(Exception, ThrownParseErrorIsCaughtAsEachBase) {
    const auto thrower = [] { BOOST_THROW_EXCEPTION(parse_error("f", 3, "d")); };
    EXPECT_THROW(thrower(), data_error);
    EXPECT_THROW(thrower(), error);
    EXPECT_THROW(thrower(), exception);
    EXPECT_THROW(thrower(), boost::exception);
    EXPECT_THROW(thrower(), std::exception);
}

TEST(Exception, ThrownObjectCanBeCopiedAsCurrentException) {
    boost::exception_ptr copy;
    try {
        BOOST_THROW_EXCEPTION(file_not_found("gone.txt"));
    } catch (...) {
        // Because the exception was thrown with BOOST_THROW_EXCEPTION, current_exception can copy
        // it with its full derived type and records, as the rethrow below checks.
        copy = boost::current_exception();
    }
    try {
        boost::rethrow_exception(copy);
    } catch (const file_not_found& e) {
        EXPECT_EQ(info<file_name_info>(e), "gone.txt");
        EXPECT_STREQ(e.what(), "file not found");
    }
}

TEST(Exception, ThrowAtRecordsTheGivenLine) {
    try {
        // The macro records the given line in place of __LINE__, while the file is still this
        // source.
        MORVANE_THROW_AT_LINE(data_error("corrupt"), 1234);
    } catch (const data_error& e) {
        EXPECT_EQ(info<boost::throw_line>(e), 1234);
        EXPECT_NE(std::string(info<boost::throw_file>(e)).find("exception_test.cpp"),
                  std::string::npos);
    }
}

TEST(Exception, DiagnosticTextHasLocationTypeWhatAndRecords) {
    try {
        MORVANE_THROW_AT_LINE(file_not_found("data/kelm/demo3"), 42);
    } catch (const file_not_found& e) {
        const std::string text = e.diagnostic_text();
        // The parts follow boost's diagnostic layout: file(line), the throwing function, the
        // dynamic type, what(), then each record as "[tag*] = value".
        for (const char* part : {"exception_test.cpp(42)", "Throw in function",
                                 "morvane::file_not_found", "file not found",
                                 "[morvane::file_name_info_tag*] = data/kelm/demo3"})
            EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
    }
}

TEST(Exception, LogExceptionWritesTheDiagnosticTextAndNeverThrows) {
    const parse_error e("level.txt", 5, 9, "unexpected end");
    {
        log_capture sink;
        captured_stderr err;
        e.log_exception(2);
        ASSERT_EQ(sink.size(), 1u);
        // log_exception writes exactly one line at the level it is given, holding the full
        // diagnostic text.
        EXPECT_EQ(sink.count(2, e.diagnostic_text()), 1);
    }
    throwing_sink failing;
    captured_stderr err;
    // With the sink throwing, log_exception still returns normally.
    EXPECT_NO_THROW(e.log_exception(3));
}

struct handled_case {
    const char* name;
    void (*thrower)();
    bool result;
    // logged is the text expected in the single level-3 line, or nullptr when nothing should be
    // logged.
    const char* logged;  // a part of the one level-3 line, or nullptr when nothing is logged
};

// Derives from boost::exception only, so the handler must cope with a type that has no what().
struct boost_only : boost::exception {};

const handled_case handled_cases[] = {
    {"quit", [] { BOOST_THROW_EXCEPTION(quit_exception()); }, false, nullptr},
    {"parse_error", [] { BOOST_THROW_EXCEPTION(parse_error("f.txt", 1, 2, "bad token")); }, true,
     "bad token"},
    {"file_not_found", [] { BOOST_THROW_EXCEPTION(file_not_found("x.bin")); }, true, "x.bin"},
    {"root exception", [] { BOOST_THROW_EXCEPTION(exception()); }, true, "morvane::exception"},
    {"boost only", [] { throw boost_only() << error_description_info("boost record"); }, true,
     "boost record"},
    {"standard", [] { throw std::runtime_error("standard failure"); }, true, "] standard failure\n"},
    {"int", [] { throw 7; }, true, "] <unknown exception>\n"},
};

TEST(Exception, HandleCurrentExceptionLogsWhatWasCaught) {
    for (const handled_case& c : handled_cases) {
        log_capture sink;
        captured_stderr err;
        // Starting from the opposite result makes the check fail if the handler is never reached.
        bool result = !c.result;
        try {
            c.thrower();
        } catch (...) {
            result = handle_current_exception();
        }
        EXPECT_EQ(result, c.result) << c.name;
        if (c.logged == nullptr) {
            EXPECT_EQ(sink.size(), 0u) << c.name;
            continue;
        }
        ASSERT_EQ(sink.size(), 1u) << c.name;
        EXPECT_EQ(sink.count(3, c.logged), 1) << c.name << ": " << sink.text();
    }
}

TEST(Exception, HandlerLetsLoggingFailuresPassExceptForEngineErrors) {
    throwing_sink failing;
    captured_stderr err;
    try {
        BOOST_THROW_EXCEPTION(error("swallowed"));
    } catch (...) {
        // A logging failure while handling an engine error is swallowed, and the handler still
        // returns true.
        EXPECT_TRUE(handle_current_exception());
    }
    try {
        throw std::logic_error("passes");
    } catch (...) {
        // For a non-engine exception, the sink's runtime_error escapes from the handler.
        EXPECT_THROW(handle_current_exception(), std::runtime_error);
    }
}

}  // namespace
}  // namespace morvane
