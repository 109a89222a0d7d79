// `vantrel check`: the summary of a header set that parses, the location of the first declaration
// that does not, every one with --keep-going, and `#error` lines as warnings.
#include "support/TemporaryDirectory.h"
#include "tools/CliRunner.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace
{

// A header's path as the CLI prints it in a diagnostic: the library's lowercased path.
std::string Printed(const std::filesystem::path& path)
{
    std::string text = path.string();
    // Lowercases A to Z alone and leaves other bytes as they are, whatever the locale. It is
    // needed even though the tests use lowercase file names: mkdtemp may put capitals in the
    // directory's suffix, so "-Ab3XyZ" has to be compared as "-ab3xyz".
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}

// A directory of headers that `vantrel check` runs in.
class CheckCli : public ::testing::Test
{
protected:
    void Write(const std::string& relative, const std::string& text) { mDirectory.Write(relative, text); }
    // The command starts in the test's own directory, so arguments such as `-I include api.h` can
    // name files by relative paths.
    CliTest::Result Run(const std::string& arguments) const
    {
        return CliTest::Run(arguments, mDirectory.Root().string());
    }

    // GoogleTest makes a new fixture object for each test, so no test sees the headers another one
    // wrote.
    VantrelTest::TemporaryDirectory mDirectory{"vantrel-check-cli"};
};

TEST_F(CheckCli, PrintsOneSummaryLine)
{
    Write("include/types.h", "#pragma once\ntypedef unsigned long DWORD;\n");
    Write("api.h", "#include <types.h>\n#ifdef _MSC_VER\nstruct S { DWORD a; };\n#endif\nDWORD f(void);\n");
    const CliTest::Result result = Run("check --msvc -I include api.h");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // A backward search from position 0 can match only at 0, so this checks that the output begins
    // with the text. The two headers are api.h and the types.h it includes.
    EXPECT_EQ(result.out.rfind("ok: 2 headers read, ", 0), 0u) << result.out;
    EXPECT_NE(result.out.find(" definitions loaded in "), std::string::npos) << result.out;
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 1) << result.out;
}

TEST_F(CheckCli, ReportsTheFailingHeaderAndLine)
{
    // The bad declaration is on the third line of the included header, so the diagnostic must name
    // inner.h and 3, not outer.h and its include line. The expected text starts inside the path,
    // which leaves out the directory's changing name.
    Write("include/inner.h", "int a;\nint b;\nint @ c;\n");
    Write("outer.h", "int before;\n#include \"include/inner.h\"\n");
    const CliTest::Result result = Run("check outer.h");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.out.empty()) << result.out;
    EXPECT_NE(result.err.find("include/inner.h(3): error: Unable to parse line"), std::string::npos)
        << result.err;
}

TEST_F(CheckCli, ProgressGoesToStandardError)
{
    Write("one.h", "int x;\n");
    const CliTest::Result result = Run("check --progress one.h");
    EXPECT_EQ(result.exitCode, 0);
    // One string spans both lines, so nothing may be printed between them.
    EXPECT_NE(result.err.find("Parsing headers...\nFinished: "), std::string::npos) << result.err;
}

TEST_F(CheckCli, HeadersAndSymbolsTheRootTextCannotHoldAreUsageErrors)
{
    // These files really exist, so the refusal comes from their names and not from a failed
    // lookup.
    Write("a\"b.h", "int a;\n");
    Write("a\nb.h", "int b;\n");
    Write("fine.h", "int c;\n");
    struct Case
    {
        std::string arguments;
        std::string message;
    };
    // Quote carries the double quote and the line breaks through the shell unchanged. The symbol
    // is cut at the equals sign: "A=1" with a second line is reported as symbol A with a bad
    // value, while a lone carriage return before any equals sign is a fault of the name. These are
    // usage errors, with exit code 2 and not the 1 of a failed parse.
    const Case cases[] = {
        {"check " + CliTest::Quote("a\"b.h"),
         "vantrel: error: Invalid header path a\"b.h: it contains a double quote"},
        {"preprocess " + CliTest::Quote("a\nb.h"),
         "vantrel: error: Invalid header path a\nb.h: it contains a line break"},
        {"check -D " + CliTest::Quote("A=1\n#define B 2") + " fine.h",
         "vantrel: error: Invalid symbol A: its value contains a line break"},
        {"preprocess -D " + CliTest::Quote("A\rB") + " fine.h",
         "vantrel: error: Invalid symbol A\rB: its name contains a line break"},
    };
    for (const Case& c : cases)
    {
        const CliTest::Result result = Run(c.arguments);
        EXPECT_EQ(result.exitCode, 2) << c.arguments;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << c.arguments << "\n" << result.err;
        EXPECT_EQ(result.out, "") << c.arguments;
    }
}

TEST_F(CheckCli, JobsIsAWholeNumberOfThreadsOnTheCommandsThatParse)
{
    Write("fine.h", "int c;\n");
    for (const char* jobs : {"1", "2", "16", "256"})
    {
        const CliTest::Result result = Run(std::string("check --jobs ") + jobs + " fine.h");
        EXPECT_EQ(result.exitCode, 0) << jobs << "\n" << result.err;
        EXPECT_EQ(result.out.rfind("ok: 1 headers read, ", 0), 0u) << result.out;
    }
    // 0 and 257 lie just outside the range whose ends, 1 and 256, were accepted above. "2.5" must
    // be refused whole, not read as 2, and the pair of single quotes reaches the program as an
    // empty argument.
    for (const char* jobs : {"0", "257", "x", "-1", "2.5", "1000", "''"})
    {
        for (const char* command : {"check", "parse"})
        {
            const CliTest::Result result = Run(std::string(command) + " --jobs " + jobs + " fine.h");
            EXPECT_EQ(result.exitCode, 2) << command << " --jobs " << jobs;
            EXPECT_NE(result.err.find("--jobs must be a whole number from 1 to 256"), std::string::npos)
                << result.err;
            EXPECT_EQ(result.out, "");
        }
    }
    // Preprocessing parses nothing: it has no such option.
    EXPECT_EQ(Run("preprocess --jobs 2 fine.h").exitCode, 2);
}

TEST_F(CheckCli, MissingHeaderAndMissingOperand)
{
    const CliTest::Result missing = Run("check absent.h");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("Unable to find file absent.h"), std::string::npos) << missing.err;
    // No operand is a usage error, so it gives 2, while a header that cannot be found gives 1.
    EXPECT_EQ(CliTest::Run("check").exitCode, 2);
}

TEST_F(CheckCli, KeepGoingReportsEveryFailureInTextOrderAndExitsOne)
{
    Write("include/inner.h", "int a;\nint @ b;\nstruct S { int s; MISSING m; };\nstruct S* p;\n");
    Write("outer.h", "#include \"include/inner.h\"\nnamespace N { int x; MISSING y; }\nint last;\n");
    const std::string inner = Printed(mDirectory.HostPath("include/inner.h"));
    const std::string outer = Printed(mDirectory.HostPath("outer.h"));
    // One thread and four must report the same errors in the same order: those of inner.h first,
    // because outer.h includes it on its first line.
    for (const char* jobs : {"1", "4"})
    {
        const CliTest::Result result = Run(std::string("check --keep-going --jobs ") + jobs + " outer.h");
        EXPECT_EQ(result.exitCode, 1) << jobs;
        EXPECT_EQ(result.err, inner + "(2): error: Unable to parse line\n" + inner +
                                  "(3): error: Unknown type - ::S::MISSING\n" + outer +
                                  "(2): error: Unknown type - ::N::MISSING\n")
            << jobs;
        EXPECT_EQ(result.out.rfind("3 errors: 2 headers read, ", 0), 0u) << result.out;
    }
}

TEST_F(CheckCli, KeepGoingGoesOnPastAMissingInclude)
{
    // A declaration stands on each side of the missing include, so the summary's 2 declarations
    // show that parsing went on after it. The file that was not found is left out of the count of
    // headers read.
    Write("m.h", "int before;\n#include \"mm_malloc.h\"\nint after;\n");
    const std::string error =
        Printed(mDirectory.HostPath("m.h")) + "(2): error: Couldn't find file mm_malloc.h\n";
    const CliTest::Result kept = Run("check --keep-going m.h");
    EXPECT_EQ(kept.exitCode, 1);
    EXPECT_EQ(kept.err, error);
    EXPECT_EQ(kept.out.rfind("1 error: 1 headers read, ", 0), 0u) << kept.out;
    EXPECT_NE(kept.out.find(" output lines, 2 declarations parsed, "), std::string::npos) << kept.out;
    // Without --keep-going the error text and the exit code are the same, but no summary is
    // printed.
    const CliTest::Result stopped = Run("check m.h");
    EXPECT_EQ(stopped.exitCode, 1);
    EXPECT_EQ(stopped.err, error);
    EXPECT_TRUE(stopped.out.empty()) << stopped.out;
}

TEST_F(CheckCli, AnErrorDirectiveIsAWarningThatStopsNothing)
{
    Write("api.h", "#ifndef _MSC_VER\n#error needs an MSVC build\n#endif\nint f(void);\n");
    const CliTest::Result result = Run("check api.h");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err,
              Printed(mDirectory.HostPath("api.h")) + "(2): warning: #error needs an MSVC build\n");
    EXPECT_EQ(result.out.rfind("ok: 1 headers read, ", 0), 0u) << result.out;
    // With --msvc the #ifndef branch is skipped, so the directive inside it gives no warning.
    const CliTest::Result msvc = Run("check --msvc api.h");
    EXPECT_TRUE(msvc.err.empty()) << msvc.err;
    const CliTest::Result preprocessed = Run("preprocess api.h");
    EXPECT_EQ(preprocessed.exitCode, 0);
    EXPECT_EQ(preprocessed.err, result.err);
}

} // namespace
