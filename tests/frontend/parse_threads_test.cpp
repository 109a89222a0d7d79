// The parse over threads seen from the pipeline: the split points of the text, the jobs setting,
// and the errors a parse and a check report with one job and with eight, which must be the same
// header, line and message, the parse error winning over an earlier loading error.
#include "parser/frontend/ParseLoop.h"
#include "parser/frontend/TopLevelSplitter.h"
#include "parser/platform/Text.h"
#include "support/RecordingProgress.h"
#include "support/TemporaryDirectory.h"
#include "vantrel/parser/Check.h"
#include "vantrel/parser/FileParser.h"
#include "vantrel/parser/ParserException.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace Vantrel::Parser
{
namespace
{

struct SplitCase
{
    const char* text;
    // The text from each split point on, the end excluded.
    std::vector<std::u16string> rests;
};

class TopLevelSplits : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(TopLevelSplits, FallAfterDeclarationEnds)
{
    const std::u16string text = Platform::Utf8ToUtf16(GetParam().text);
    const char16_t* const end = text.data() + text.size();
    TopLevelSplitter splitter(text.data(), end);
    std::vector<std::u16string> rests;
    for (const char16_t* point = splitter.Next(1); point != end; point = splitter.Next(1))
    {
        rests.emplace_back(point, end);
    }
    EXPECT_EQ(rests, GetParam().rests);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TopLevelSplits,
    ::testing::Values(SplitCase{"int a; int b;", {u"int b;"}},
                      // Declarators after a body belong to its declaration; a directive after it does not.
                      SplitCase{"struct S { int a; } s, *p; int b;", {u"int b;"}},
                      SplitCase{"struct S { int a; }\n#pragma pack(pop)\nint b;",
                                {u"#pragma pack(pop)\nint b;"}},
                      SplitCase{"enum E { A } ;\n int b;", {u"int b;"}},
                      // Literals, brackets and bodies hide their ";" and braces.
                      SplitCase{"char c = ';'; char d = '}'; int e;", {u"char d = '}'; int e;", u"int e;"}},
                      SplitCase{"const char* s = \"a;}\\\";\"; int e;", {u"int e;"}},
                      SplitCase{"int f(int a, int (*g)(char;)); int e;", {u"int e;"}},
                      // A name after a body may be a declarator: no split before it.
                      SplitCase{"extern \"C\" { int a; int b; }\nint e; int f;", {u"int f;"}},
                      // A closing bracket that opened nothing counts for nothing; an unclosed literal ends at
                      // the line break.
                      SplitCase{"int a); int b];\nint e;", {u"int b];\nint e;", u"int e;"}},
                      SplitCase{"char c = ';\nint e;", {}},
                      SplitCase{"char c = 'x\nint e; int f;", {u"int f;"}}));

TEST(TopLevelSplitter, KeepsRunsAtLeastTheGivenLength)
{
    const std::u16string text = u"int a; int b; int c; int d; int e;";
    const char16_t* const end = text.data() + text.size();
    TopLevelSplitter splitter(text.data(), end);
    EXPECT_EQ(std::u16string(splitter.Next(10), end), u"int c; int d; int e;");
    EXPECT_EQ(std::u16string(splitter.Next(10), end), u"int e;");
    EXPECT_EQ(splitter.Next(10), end);
    EXPECT_EQ(splitter.Next(10), end);
}

TEST(FileParserJobs, DefaultsToOneAndIsBounded)
{
    FileParser parser;
    EXPECT_EQ(parser.Jobs(), 1u);
    parser.SetJobs(3);
    EXPECT_EQ(parser.Jobs(), 3u);
    parser.SetJobs(1);
    EXPECT_EQ(parser.Jobs(), 1u);
    parser.SetJobs(FileParser::MaxJobs + 1);
    EXPECT_EQ(parser.Jobs(), FileParser::MaxJobs);
    parser.SetJobs(0);
    EXPECT_EQ(parser.Jobs(), std::max(1u, std::thread::hardware_concurrency()));
}

// Headers long enough for several runs of the parse over threads: `pad.h` holds 4000 declarations.
class ParseThreadsErrors : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pad;
        for (int i = 0; i < 4000; ++i)
        {
            pad += "int pad" + std::to_string(i) + ";\n";
        }
        mDirectory.Write("pad.h", pad);
    }

    // The error of a parse of `root` and of a check of it, with `jobs` jobs, as
    // "file(line): message"; "parsed" and "checked" when there is none.
    std::vector<std::string> Errors(const std::string& root, unsigned jobs)
    {
        Write("root.h", root);
        FileParser parser;
        parser.SetJobs(jobs);
        std::vector<std::string> errors;
        try
        {
            DefinitionFileLineCollection lines;
            parser.Parse(lines, mDirectory.Path("root.h"));
            errors.emplace_back("parsed");
        }
        catch (const ParserException& error)
        {
            errors.push_back(Describe(error));
        }
        try
        {
            CheckHeaders(parser, {mDirectory.Path("root.h")});
            errors.emplace_back("checked");
        }
        catch (const ParserException& error)
        {
            errors.push_back(Describe(error));
        }
        return errors;
    }

    // The errors with one job, which must also be those with eight.
    std::vector<std::string> SameErrorsWithOneAndEightJobs(const std::string& root)
    {
        const std::vector<std::string> one = Errors(root, 1);
        EXPECT_EQ(Errors(root, 8), one);
        return one;
    }

    std::u16string Write(const std::string& relative, const std::string& text) const
    {
        return mDirectory.Write(relative, text);
    }

private:
    static std::string Describe(const ParserException& error)
    {
        const std::u16string& path = error.FilePath();
        return Platform::Utf16ToUtf8(path.substr(path.find_last_of(u'\\') + 1)) + "(" +
               std::to_string(error.LineNumber()) + "): " + Platform::Utf16ToUtf8(error.Message());
    }

    VantrelTest::TemporaryDirectory mDirectory{"vantrel-parse-threads"};
};

TEST_F(ParseThreadsErrors, ALaterParseErrorWinsOverAnEarlierLoadingError)
{
    EXPECT_EQ(
        SameErrorsWithOneAndEightJobs("Unknown early;\n#include \"pad.h\"\nint late(;\n"),
        (std::vector<std::string>{"root.h(3): Unable to parse line", "root.h(3): Unable to parse line"}));
}

TEST_F(ParseThreadsErrors, ALoadingErrorAloneIsReportedWithItsLine)
{
    EXPECT_EQ(SameErrorsWithOneAndEightJobs("#include \"pad.h\"\nUnknown late;\n#include \"pad.h\"\n"),
              (std::vector<std::string>{"root.h(2): Unknown type - ::Unknown",
                                        "root.h(2): Unknown type - ::Unknown"}));
}

TEST_F(ParseThreadsErrors, TheFirstParseErrorInTextOrderWins)
{
    EXPECT_EQ(
        SameErrorsWithOneAndEightJobs("#include \"pad.h\"\nint first[;\n#include \"pad.h\"\nint second(;\n"),
        (std::vector<std::string>{"root.h(2): Unable to parse line", "root.h(2): Unable to parse line"}));
}

TEST_F(ParseThreadsErrors, AParseWithoutErrorsLoadsAlike)
{
    EXPECT_EQ(SameErrorsWithOneAndEightJobs("#include \"pad.h\"\nstruct S { int s; } s;\n"),
              (std::vector<std::string>{"parsed", "checked"}));
}

TEST_F(ParseThreadsErrors, ReportsTheStagesAsOneJobDoes)
{
    const std::u16string root = Write("root.h", "#include \"pad.h\"\n");
    for (const unsigned jobs : {1u, 8u})
    {
        VantrelTest::RecordingProgress progress;
        FileParser parser(&progress);
        parser.SetJobs(jobs);
        DefinitionFileLineCollection lines;
        parser.Parse(lines, root);
        EXPECT_EQ(progress.calls,
                  (std::vector<std::string>{"progress Loading headers and preprocessing...",
                                            "timing Finished:", "progress Parsing headers...",
                                            "timing Finished:", "progress Processing parser elements...",
                                            "timing Finished:"}))
            << "jobs " << jobs;
    }
}

} // namespace
} // namespace Vantrel::Parser
