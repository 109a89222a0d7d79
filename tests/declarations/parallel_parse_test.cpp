// The parse over worker threads gives the element trees and the error of the parse on one thread:
// each text is parsed round by round on the calling thread and then over threads with runs of
// several lengths, and the dumps of the elements handed on, in order, and the error raised must be
// equal. The texts are crafted to put declarations across run starts (bodies, literals holding ";"
// and braces, brackets that do not balance) and the real windows.h of mingw-w64.
#include "parser/declarations/composite/ParserElement.h"
#include "parser/declarations/core/Pools.h"
#include "parser/frontend/ParseLoop.h"
#include "parser/frontend/Pipeline.h"
#include "parser/platform/Text.h"
#include "support/TemporaryDirectory.h"
#include "tests/declarations/ElementDump.h"
#include "tests/declarations/MingwHeaders.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace DeclarationTest
{
namespace
{

using Vantrel::Parser::ParseLoadedFileException;
using Vantrel::Parser::ParseThreads;
using Vantrel::Parser::ParseThreadsStatistics;

// What a parse handed on: the dumps of its elements in order, then its error as "header(line):
// message", if any.
struct ParseOutcome
{
    std::string dump;
    std::string error;
};

// Adds the dump of `elements`, one line per tree line.
void RecordElements(ParseOutcome& outcome, const CppParser::ParserElementList& elements, const char16_t* text)
{
    if (!elements.empty())
    {
        outcome.dump += DumpElements(elements, text) + "\n";
    }
}

void RecordError(ParseOutcome& outcome, const ParseLoadedFileException& error)
{
    outcome.error = Platform::Utf16ToUtf8(error.FileName()) + "(" + std::to_string(error.LineNumber()) +
                    "): " + Platform::Utf16ToUtf8(error.Message());
}

ParseOutcome ParseOnOneThread(const std::u16string& text, const CppPreprocessor2::FileLineCollection& lines)
{
    const CppParser::ParserInitialise pools;
    CppParser::ParserElementList elements;
    ParseOutcome outcome;
    try
    {
        Vantrel::Parser::ParseLoadedFile(text.c_str(), lines, elements, Vantrel::Parser::ProgressInterface(),
                                         [&](CppParser::ParserElementList& parsed)
                                         {
                                             RecordElements(outcome, parsed, text.c_str());
                                             parsed.ResetMatch();
                                         });
    }
    catch (const ParseLoadedFileException& error)
    {
        RecordError(outcome, error);
    }
    return outcome;
}

ParseOutcome ParseOnThreads(const std::u16string& text, const CppPreprocessor2::FileLineCollection& lines,
                            unsigned jobs, std::size_t runLength, ParseThreadsStatistics& statistics)
{
    const CppParser::ParserInitialise pools;
    ParseOutcome outcome;
    ParseThreads threads;
    threads.jobs = jobs;
    threads.runLength = runLength;
    try
    {
        Vantrel::Parser::ParseLoadedFileOnThreads(
            text, lines, Vantrel::Parser::ProgressInterface(),
            [&](const CppParser::ParserElementList& parsed)
            { RecordElements(outcome, parsed, text.c_str()); },
            threads, &statistics);
    }
    catch (const ParseLoadedFileException& error)
    {
        RecordError(outcome, error);
    }
    return outcome;
}

struct CraftedText
{
    const char* name;
    const char* header;
    // Some run starts lie inside a declaration when every split point starts a run.
    bool splitsInsideADeclaration;
};

// One declaration or more across a split point, and the errors that stop a parse.
const CraftedText CraftedTexts[] = {
    {"BodiesAndDeclaratorsAfterBraces",
     "struct A { int a; struct B { int b; } inner; } a1, *a2;\n"
     "enum E { X = 1, Y = (2 + 3) } e;\n"
     "typedef struct tagP { int p; } P, *PP;\n"
     "#pragma pack(push, 4)\nstruct Q { char c; double d; };\n#pragma pack(pop)\n"
     "extern \"C\" { int k; void f(int, char); }\n"
     "union U { int i; float f; } u;\n",
     false},
    {"LiteralsHoldingSemicolonsAndBraces",
     "char c = ';';\nchar d = '}';\nconst char* s = \"a;b}c{(\";\nconst char* t = \"\\\";}\";\n"
     "int after;\n",
     false},
    {"UnbalancedBracketsInASkippedBody",
     "static __inline int f(void) { return (1)); int x; }\nint z;\n"
     "static __inline int g(void) { int y[2]]; return 0; }\nint w;\n",
     true},
    {"UnbalancedOpeningBracketInASkippedBody",
     "static __inline int f(void) { return ((1); }\nint z;\nstruct S { int s; };\nint w;\n", false},
    {"ParseErrorAfterDeclarations", "int a;\nint b;\nstruct S { int s; };\nint c(;\nint d;\n", false},
    {"FirstOfTwoParseErrors", "int a;\nint b(;\nint c;\nint d[;\nint e;\n", false},
    {"ErrorInsideABody", "int a;\nstruct S { int s; int t(; };\nint b;\n", false},
    {"UnclosedCharacterLiteral", "int a;\nchar c = 'x;\nint b;\n", false},
};

class ParallelParseOfCraftedText : public ::testing::TestWithParam<CraftedText>
{
};

TEST_P(ParallelParseOfCraftedText, EqualsTheParseOnOneThread)
{
    const CraftedText& crafted = GetParam();
    const VantrelTest::TemporaryDirectory directory("vantrel-parallel-parse");
    directory.Write("crafted.h", crafted.header);
    directory.Write("root.h", "int first;\n#include \"crafted.h\"\nint last;\n");
    std::u16string text;
    CppPreprocessor2::FileLineCollection lines;
    Vantrel::Parser::PreprocessLoadedFile(Platform::Utf8ToUtf16(directory.Read("root.h")),
                                          directory.Path("root.h"), {}, {}, nullptr, text, lines);
    const ParseOutcome alone = ParseOnOneThread(text, lines);
    ASSERT_FALSE(alone.dump.empty());
    for (const unsigned jobs : {2u, 3u, 8u})
    {
        for (const std::size_t runLength : {std::size_t{1}, std::size_t{9}, std::size_t{40}})
        {
            ParseThreadsStatistics statistics;
            const ParseOutcome threaded = ParseOnThreads(text, lines, jobs, runLength, statistics);
            EXPECT_EQ(threaded.dump, alone.dump) << "jobs " << jobs << ", runs of " << runLength;
            EXPECT_EQ(threaded.error, alone.error) << "jobs " << jobs << ", runs of " << runLength;
            if (runLength == 1)
            {
                EXPECT_GT(statistics.workers, 0u);
                EXPECT_GT(statistics.runs, 1u);
                EXPECT_EQ(statistics.runsParsedAgain > 0, crafted.splitsInsideADeclaration)
                    << statistics.runsParsedAgain;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Crafted, ParallelParseOfCraftedText, ::testing::ValuesIn(CraftedTexts),
                         [](const ::testing::TestParamInfo<CraftedText>& info) { return info.param.name; });

// The parse ends at a NUL, as the parse on one thread does, though the text goes on past it.
TEST(ParallelParse, EndsAtANulInTheText)
{
    const std::u16string text(u"int a; int b;\0int c; int d;\0", 28);
    const CppPreprocessor2::FileLineCollection noLines;
    const ParseOutcome alone = ParseOnOneThread(text, noLines);
    ASSERT_NE(alone.dump.find("\"int b;\""), std::string::npos) << alone.dump;
    ASSERT_EQ(alone.dump.find("\"int c;\""), std::string::npos) << alone.dump;
    for (const unsigned jobs : {2u, 8u})
    {
        ParseThreadsStatistics statistics;
        const ParseOutcome threaded = ParseOnThreads(text, noLines, jobs, 1, statistics);
        EXPECT_EQ(threaded.dump, alone.dump);
        EXPECT_EQ(threaded.error, alone.error);
        EXPECT_GT(statistics.workers, 0u);
    }
}

// The real header set in C, over 8 threads with the usual runs and with short ones.
TEST(ParallelParse, OfWindowsHeadersEqualsTheParseOnOneThread)
{
    if (!std::filesystem::exists(MingwInclude / "windows.h"))
    {
        GTEST_SKIP() << "mingw-w64 headers are not installed";
    }
    const std::u16string text = PreprocessMingwHeader("windows.h").Text();
    const CppPreprocessor2::FileLineCollection noLines;
    const ParseOutcome alone = ParseOnOneThread(text, noLines);
    ASSERT_EQ(alone.error, "");
    for (const std::size_t runLength : {ParseThreads::DefaultRunLength, std::size_t{512}})
    {
        ParseThreadsStatistics statistics;
        const ParseOutcome threaded = ParseOnThreads(text, noLines, 8, runLength, statistics);
        EXPECT_TRUE(threaded.dump == alone.dump) << "runs of " << runLength;
        EXPECT_EQ(threaded.error, "");
        EXPECT_GT(statistics.runs, 10u);
    }
}

} // namespace
} // namespace DeclarationTest
