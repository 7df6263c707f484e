// Tests of command-line parsing, of splitting /proc's form, and of the process's own arguments as
// seen by a child run of this test program.
#include "util/command_line.h"

#include "tests/support/scoped_env.h"

#include <boost/optional/optional_io.hpp>
#include <gtest/gtest.h>
#include <utf8cpp/utf8.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

// Passed to posix_spawn so the child inherits this environment, including the marker variable set
// in run_child.
extern char** environ;

namespace morvane {
namespace {

typedef std::vector<std::pair<std::string, std::string>> pair_texts;
// An absent value stands for "--name" with no '=', while an empty string stands for "--name=".
typedef std::vector<boost::optional<std::string>> value_texts;

// These overloads turn qstrings into std::strings so that gtest can compare and print them.
pair_texts texts_of(const std::vector<std::pair<qstring, qstring>>& pairs)
{
    pair_texts texts;
    for (const auto& p : pairs)
        texts.emplace_back(p.first.str(), p.second.str());
    return texts;
}

value_texts texts_of(const std::vector<boost::optional<qstring>>& values)
{
    value_texts texts;
    for (const auto& v : values)
        texts.push_back(v ? boost::optional<std::string>(v->str()) : boost::none);
    return texts;
}

std::vector<std::string> texts_of(const std::vector<qstring>& values)
{
    std::vector<std::string> texts;
    for (const qstring& v : values)
        texts.push_back(v.str());
    return texts;
}

// An option that never appeared yields an empty list rather than an error.
value_texts values_of(const command_line& parsed, const std::string& name)
{
    const auto found = parsed.options.find(qstring(name));
    return found == parsed.options.end() ? value_texts() : texts_of(found->second);
}

const boost::none_t absent = boost::none;

TEST(CommandLine, ParsesOptionsAndPositionals)
{
    const struct {
        std::vector<std::string> args;  // after the program's name
        pair_texts arguments;
        // The first argument is treated as the program's name and skipped. Every later argument
        // appears in arguments as a (name, value) pair, split at the first '=' only. Positionals
        // get an empty name. "--" and "--=x" become pairs but not positionals, and option parsing
        // continues after "--". A lone "-" disappears and turns the argument that follows into a
        // positional, so "--two" is not an option there. A trailing "-" stays as a positional.
        std::vector<std::string> positionals;
    } cases[] = {
        {{"--level=3", "file.txt"}, {{"level", "3"}, {"", "file.txt"}}, {"file.txt"}},
        {{"--verbose"}, {{"verbose", ""}}, {}},
        {{"--name=", "--name"}, {{"name", ""}, {"name", ""}}, {}},
        {{"--a=b=c"}, {{"a", "b=c"}}, {}},
        {{"--"}, {{"", ""}}, {}},
        {{"--=x"}, {{"", "x"}}, {}},
        {{"---x"}, {{"-x", ""}}, {}},
        {{"-x"}, {{"", "-x"}}, {"-x"}},
        {{"one", "-", "--two", "-"}, {{"", "one"}, {"", "--two"}, {"", "-"}}, {"one", "--two", "-"}},
        {{""}, {{"", ""}}, {""}},
        {{"--", "--x"}, {{"", ""}, {"x", ""}}, {}},
        {{}, {}, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"program"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // "program" is prepended because the parser skips the first element.
        const command_line parsed(args);
        EXPECT_EQ(texts_of(parsed.arguments), c.arguments) << testing::PrintToString(c.args);
        EXPECT_EQ(texts_of(parsed.positionals), c.positionals) << testing::PrintToString(c.args);
    }
}

TEST(CommandLine, KeepsEveryOccurrenceOfAnOption)
{
    const command_line parsed({"program", "--v=1", "--v", "--v=2", "--name=", "--name", "--a=b=c"});
    EXPECT_EQ(values_of(parsed, "v"), (value_texts{std::string("1"), absent, std::string("2")}));
    EXPECT_EQ(values_of(parsed, "name"), (value_texts{std::string(""), absent}));
    EXPECT_EQ(values_of(parsed, "a"), (value_texts{std::string("b=c")}));
    // The options map holds one entry per distinct name, with every occurrence's value kept in
    // argument order.
    EXPECT_EQ(parsed.options.size(), 3u);
}

TEST(CommandLine, EmptyListsParseToNothing)
{
    // A list without even a program name parses to nothing instead of failing.
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, std::vector<std::string>{"program"}}) {
        const command_line parsed(args);
        EXPECT_TRUE(parsed.options.empty());
        EXPECT_TRUE(parsed.positionals.empty());
        EXPECT_TRUE(parsed.arguments.empty());
    }
}

TEST(CommandLine, SplitsProcForm)
{
    const struct {
        std::string raw;
        // Arguments in /proc are each ended by a NUL. A final NUL adds no empty argument, but two
        // NULs in a row do, and a last argument with no NUL is still kept.
        std::vector<std::string> args;
    } cases[] = {
        {"", {}},
        {std::string("prog\0", 5), {"prog"}},
        {std::string("prog\0-a\0\0b\0", 11), {"prog", "-a", "", "b"}},
        {std::string("prog\0last", 9), {"prog", "last"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(split_command_line(c.raw), c.args);
}

// The process's own command line is fixed, so these run this program again with chosen arguments
// and an environment variable naming the check the child makes.
int run_child(const char* check, const std::vector<std::string>& extra_args)
{
    // The gtest filter limits the child to the CommandLineChild tests, and it also reaches the
    // child's parser as an option.
    std::vector<std::string> args = {"/proc/self/exe", "--gtest_filter=CommandLineChild.*"};
    args.insert(args.end(), extra_args.begin(), extra_args.end());
    std::vector<char*> argv;
    // argv points into args, so args must outlive the spawn.
    for (std::string& arg : args)
        argv.push_back(&arg[0]);
    argv.push_back(nullptr);

    // The marker is set only while this scope lasts, so the child inherits it but later tests do
    // not see it.
    const test_support::scoped_env child_marker("KELM_COMMAND_LINE_CHILD", check);

    // The child's report goes nowhere; its exit status says whether its checks passed.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 1 is standard output, so the child's gtest report is discarded.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    const int spawned = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    // A failed wait, or a child killed by a signal, counts as -1 just like a failed spawn. gtest
    // exits nonzero when any child test fails, so only a clean run gives 0.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

const char* child_check()
{
    const char* check = std::getenv("KELM_COMMAND_LINE_CHILD");
    // An unset variable reads as the empty string, so callers can compare without a null check.
    return check == nullptr ? "" : check;
}

TEST(CommandLine, ProcessArgumentsReachTheAccessors)
{
    // The arguments cover an option with a value, one without, a lone "-" before "--two", an empty
    // argument and a non-ASCII UTF-8 argument.
    EXPECT_EQ(run_child("parse", {"--level=3", "file.txt", "--v", "--v=2", "-", "--two", "", "\xC3\xA9t\xC3\xA9"}), 0);
}

TEST(CommandLine, MalformedArgumentsThrowOnEveryCall)
{
    // "bad\xFF" holds a byte that can never appear in valid UTF-8.
    EXPECT_EQ(run_child("malformed", {"ok", "bad\xFF"}), 0);
}

TEST(CommandLineChild, SeesItsArguments)
{
    if (std::string(child_check()) != "parse")
        GTEST_SKIP() << "runs only as a child of CommandLine.ProcessArgumentsReachTheAccessors";
    const std::vector<std::string>& args = command_line_args();
    // Ten counts argv[0], the gtest filter and the eight extra arguments.
    ASSERT_EQ(args.size(), 10u);
    EXPECT_EQ(std::vector<std::string>(args.begin() + 1, args.end()),
              (std::vector<std::string>{"--gtest_filter=CommandLineChild.*", "--level=3", "file.txt", "--v", "--v=2",
                                        "-", "--two", "", "\xC3\xA9t\xC3\xA9"}));
    // The accessor hands back the same stored vector on every call.
    EXPECT_EQ(&command_line_args(), &args);
    EXPECT_EQ(texts_of(command_line_option("level")), (value_texts{std::string("3")}));
    EXPECT_EQ(texts_of(command_line_option("v")), (value_texts{absent, std::string("2")}));
    EXPECT_EQ(texts_of(command_line_option("gtest_filter")), (value_texts{std::string("CommandLineChild.*")}));
    // "--two" followed a lone "-", so it is a positional and not an option.
    EXPECT_TRUE(command_line_option("two").empty());
    EXPECT_EQ(texts_of(command_line_positionals()),
              (std::vector<std::string>{"file.txt", "--two", "", "\xC3\xA9t\xC3\xA9"}));
    // The lone "-" arguments leave no pair of their own.
    EXPECT_EQ(texts_of(command_line_options()),
              (pair_texts{{"gtest_filter", "CommandLineChild.*"},
                          {"level", "3"},
                          {"", "file.txt"},
                          {"v", ""},
                          {"v", "2"},
                          {"", "--two"},
                          {"", ""},
                          {"", "\xC3\xA9t\xC3\xA9"}}));
}

TEST(CommandLineChild, RefusesMalformedArguments)
{
    if (std::string(child_check()) != "malformed")
        GTEST_SKIP() << "runs only as a child of CommandLine.MalformedArgumentsThrowOnEveryCall";
    // Each accessor is expected to throw, so a failed parse is never kept as an empty success for
    // later calls.
    EXPECT_THROW(command_line_args(), utf8::invalid_utf8);
    EXPECT_THROW(command_line_positionals(), utf8::invalid_utf8);
    EXPECT_THROW(command_line_option("x"), utf8::invalid_utf8);
}

}  // namespace
}  // namespace morvane
