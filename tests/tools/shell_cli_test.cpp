// The shell of `vantrel`: help, version, usage errors and exit codes.
#include "tools/CliRunner.h"

#include <gtest/gtest.h>
#include <sstream>

namespace
{

// These tests run `vantrel` without a working directory of their own and check what the shell does
// before or instead of a command's work: its help and version texts, its usage errors and the
// splitting of arguments. Exit code 0 stands for success, 1 for an input that can't be read and 2
// for wrong use. The names of the commands are taken from the help listing itself, so a newly
// registered command is covered without a change here.
TEST(Shell, VersionAndHelp)
{
    const CliTest::Result version = CliTest::Run("--version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out.rfind("vantrel ", 0), 0u);

    const CliTest::Result help = CliTest::Run("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("usage: vantrel COMMAND"), std::string::npos);
}

// Both texts are looked for on the error stream; help that was asked for goes to standard output
// instead.
TEST(Shell, UsageErrorsExitWithTwo)
{
    struct Case
    {
        const char* arguments;
        const char* message;
    };
    const Case cases[] = {
        {"", "usage: vantrel"},
        {"frobnicate", "vantrel: error: unknown command 'frobnicate'"},
    };
    for (const Case& c : cases)
    {
        const CliTest::Result result = CliTest::Run(c.arguments);
        EXPECT_EQ(result.exitCode, 2) << c.arguments;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
}

TEST(Shell, EveryCommandHasHelpAndRejectsUnknownOptions)
{
    const CliTest::Result help = CliTest::Run("--help");
    // If the heading were missing, `find` would give `npos` and `substr` would throw, which fails
    // the test. The first `getline` then drops the heading, and the loop runs until a line that is
    // not indented by two spaces, the blank one after the listing.
    std::istringstream lines(help.out.substr(help.out.find("commands:")));
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line) && line.rfind("  ", 0) == 0)
    {
        // The name lies between the indent and the next space: in `  check  whether...` that space
        // is at index 7, so 7 - 2 = 5 characters are taken.
        const std::string name = line.substr(2, line.find(' ', 2) - 2);
        const CliTest::Result commandHelp = CliTest::Run(name + " --help");
        EXPECT_EQ(commandHelp.exitCode, 0) << name;
        EXPECT_NE(commandHelp.out.find("usage: vantrel " + name), std::string::npos) << name;

        // The parser rejects the option while it splits the arguments, before it counts operands,
        // so the error is the same however many operands a command needs.
        const CliTest::Result wrong = CliTest::Run(name + " --no-such-option x");
        EXPECT_EQ(wrong.exitCode, 2) << name;
        EXPECT_NE(wrong.err.find("unknown option '--no-such-option'"), std::string::npos) << wrong.err;
    }
}

// An exit code of 1 shows that the word got past the parser and was looked up as a file; taken as
// a bad option it would give 2, and taken as a help option 0 with a usage text.
TEST(Shell, DoubleDashEndsTheOptionsOfEveryCommand)
{
    struct Case
    {
        const char* arguments;
        int exitCode;
        const char* err;
    };
    // After `--`, `--help` and `-I` are operands: a name to undecorate, a header or DLL not found.
    const Case cases[] = {
        {"undecorate -- --help", 0, ""},
        {"undecorate --declaration -- -h", 0, ""},
        {"check -- --help", 1, "vantrel: error: Unable to find file --help"},
        {"preprocess -- -I", 1, "vantrel: error: Unable to find file -I"},
        {"exports -- --help", 1, "--help: error: No such file"},
    };
    for (const Case& c : cases)
    {
        const CliTest::Result result = CliTest::Run(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments;
        EXPECT_EQ(result.out.find("usage:"), std::string::npos) << c.arguments << "\n" << result.out;
        EXPECT_NE(result.err.find(c.err), std::string::npos) << c.arguments << "\n" << result.err;
    }
    // Before `--` a help option still asks for the help; an unknown option ahead of it is still wrong.
    EXPECT_NE(CliTest::Run("undecorate --help -- x").out.find("usage: vantrel undecorate"),
              std::string::npos);
    EXPECT_EQ(CliTest::Run("undecorate --bogus --help").exitCode, 2);
}

} // namespace
