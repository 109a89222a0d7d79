// The parse loop over a real preprocessing run: progress reports, elements, and failures reported
// with the header and line that the line map gives; and the header check built on it.
#include "parser/declarations/composite/ParserElement.h"
#include "parser/declarations/core/Pools.h"
#include "parser/frontend/ParseLoop.h"
#include "parser/frontend/Pipeline.h"
#include "parser/platform/Files.h"
#include "parser/platform/Text.h"
#include "support/RecordingProgress.h"
#include "support/TemporaryDirectory.h"
#include "vantrel/parser/Check.h"

#include <gtest/gtest.h>

namespace Vantrel::Parser
{
namespace
{

std::string N(const std::u16string& text)
{
    return Platform::Utf16ToUtf8(text);
}

// The file-name part of a library path.
std::string FileNameOf(const std::u16string& path)
{
    return N(path.substr(path.find_last_of(u'\\') + 1));
}

using VantrelTest::RecordingProgress;

// A directory of headers, preprocessed as a parse does, and the parse loop over the result.
class ParseLoopTest : public ::testing::Test
{
protected:
    void Write(const std::string& relative, const std::string& text) { mDirectory.Write(relative, text); }
    std::u16string Path(const std::string& relative) const { return mDirectory.Path(relative); }

    // Preprocesses `root` (taken to be root.h in the directory) and runs the loop over it.
    void Parse(const std::string& root)
    {
        PreprocessLoadedFile(Platform::Utf8ToUtf16(root), Path("root.h"), {}, {}, nullptr, mText, mLines);
        ParseLoadedFile(mText.c_str(), mLines, mElements, ProgressInterface(&mProgress));
    }

    VantrelTest::TemporaryDirectory mDirectory{"vantrel-parse-loop"};
    CppParser::ParserInitialise mPools;
    std::u16string mText;
    CppPreprocessor2::FileLineCollection mLines;
    CppParser::ParserElementList mElements;
    RecordingProgress mProgress;
};

TEST_F(ParseLoopTest, BlankTextYieldsNoElements)
{
    Parse("\r\n   \r\n\t\r\n");
    EXPECT_TRUE(mElements.empty());
    EXPECT_EQ(mProgress.calls, (std::vector<std::string>{"progress Parsing headers...", "timing Finished:"}));
}

TEST_F(ParseLoopTest, ParsesEveryDeclaration)
{
    Write("types.h", "#pragma once\ntypedef unsigned long DWORD;\nstruct S { DWORD a; };\n");
    Parse("#include \"types.h\"\n#include \"types.h\"\n#define LIMIT 4\nint f(DWORD d);\n");
    // The typedef, the struct, the constant the preprocessor made of LIMIT and the function.
    EXPECT_EQ(mElements.size(), 4u);
}

TEST_F(ParseLoopTest, FailureInAnIncludedHeaderReportsThatHeaderAndLine)
{
    struct Case
    {
        const char* header;
        const char* message;
        std::int32_t line;
    };
    const Case cases[] = {
        {"int a;\nint b;\n@@@ c;\nint d;\n", "Unable to parse line", 3},
        {"int a;\n\nusing ;\n", "Invalid using statement - no name", 3},
        {"/* one\n two */ struct S {\n int a;\n #pragma pack(push 2)\n};\n", "#pragma pack syntax incorrect",
         4},
        {"void f()\n{\n const char* s = \"x;\n}\n", "Mismatched quotation marks", 3},
    };
    for (const Case& c : cases)
    {
        Write("inc.h", c.header);
        std::u16string text;
        CppPreprocessor2::FileLineCollection lines;
        PreprocessLoadedFile(u"int first;\r\n#include \"inc.h\"\r\n", Path("root.h"), {}, {}, nullptr, text,
                             lines);
        CppParser::ParserElementList elements;
        RecordingProgress progress;
        try
        {
            ParseLoadedFile(text.c_str(), lines, elements, ProgressInterface(&progress));
            ADD_FAILURE() << c.header;
        }
        catch (const ParseLoadedFileException& error)
        {
            EXPECT_EQ(N(error.Message()), c.message) << c.header;
            EXPECT_EQ(error.LineNumber(), c.line) << c.header;
            EXPECT_EQ(FileNameOf(error.FileName()), "inc.h");
        }
        // A stage that fails reports its start but no timing.
        EXPECT_EQ(progress.calls, std::vector<std::string>{"progress Parsing headers..."});
    }
}

TEST_F(ParseLoopTest, WithoutALineMapFailuresCarryNoLocation)
{
    const std::u16string text = u"int a;\r\n@@@;";
    CppPreprocessor2::FileLineCollection empty;
    CppParser::ParserElementList elements;
    try
    {
        ParseLoadedFile(text.c_str(), empty, elements, ProgressInterface());
        ADD_FAILURE();
    }
    catch (const ParseLoadedFileException& error)
    {
        EXPECT_EQ(error.LineNumber(), 0);
        EXPECT_TRUE(error.FileName().empty());
        EXPECT_EQ(elements.size(), 1u);
    }
}

TEST_F(ParseLoopTest, TheRoundObserverSeesEachDeclarationAndMayReleaseIt)
{
    const std::u16string text = u"int a;\r\n;\r\nstruct S { int x; };\r\nint b;";
    CppPreprocessor2::FileLineCollection empty;
    CppParser::ParserElementList elements;
    std::vector<std::size_t> sizes;
    ParseLoadedFile(text.c_str(), empty, elements, ProgressInterface(),
                    [&sizes](CppParser::ParserElementList& parsed)
                    {
                        sizes.push_back(parsed.size());
                        parsed.ResetMatch();
                    });
    // The lone ";" is a round without an element.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{1, 0, 1, 1}));
    EXPECT_TRUE(elements.empty());
}

TEST_F(ParseLoopTest, CheckCountsHeadersLinesAndNestedDeclarations)
{
    Write("a.h", "#pragma once\nstruct S {\n int x;\n union { int i; float f; } u;\n};\n");
    Write("b.h", "#include \"a.h\"\nnamespace N { int g(); }\nextern \"C\" { int h(void); int k; }\n");
    FileParser settings;
    settings.AddSymbol(u"VERSION", u"3");
    RecordingProgress progress;
    const CheckSummary summary = CheckHeaders(settings, {Path("a.h"), Path("b.h")}, &progress);
    EXPECT_EQ(summary.headersRead, 2u);
    // Every file's rows, the empty one after its last line break included: 3 + 1 of the root text,
    // 5 + 1 of a.h (read once) and 3 + 1 of b.h.
    EXPECT_EQ(summary.outputLines, 4u + 6u + 4u);
    // VERSION; S with x and the union with i and f; N with g; the block with h and k.
    EXPECT_EQ(summary.declarationsParsed, 1u + 5u + 2u + 3u);
    EXPECT_GE(summary.seconds, 0.0);
    // Every declaration loads, into one definition or more (functions with their return values).
    EXPECT_GT(summary.definitionsLoaded, summary.declarationsParsed);
    EXPECT_EQ(progress.calls,
              (std::vector<std::string>{"progress Loading headers and preprocessing...",
                                        "timing Finished:", "progress Parsing headers...", "timing Finished:",
                                        "progress Processing parser elements...", "timing Finished:"}));
}

TEST_F(ParseLoopTest, CheckReportsTheFailingHeaderAndLine)
{
    Write("bad.h", "int a;\n\nint @ b;\n");
    try
    {
        CheckHeaders(FileParser(), {Path("bad.h")});
        ADD_FAILURE();
    }
    catch (const ParserException& error)
    {
        EXPECT_EQ(N(error.Message()), "Unable to parse line");
        EXPECT_EQ(error.LineNumber(), 3);
        EXPECT_EQ(FileNameOf(error.FilePath()), "bad.h");
    }
    EXPECT_THROW(CheckHeaders(FileParser(), {u"no-such-header.h"}), ParserException);
}

} // namespace
} // namespace Vantrel::Parser
