// The front end's error path: positions of the preprocessed text located in its line map, the
// diagnostics sink of a parse, and each stage's failure reaching the host through the sink as one
// ParserException with the header and line of the failure.
#include "parser/declarations/core/Pools.h"
#include "parser/frontend/Diagnostics.h"
#include "parser/frontend/Loading.h"
#include "parser/frontend/ParseLoop.h"
#include "parser/frontend/Pipeline.h"
#include "parser/frontend/SourceLocator.h"
#include "parser/platform/Text.h"
#include "parser/preprocessor/PreprocessorException.h"
#include "support/TemporaryDirectory.h"
#include "vantrel/parser/ParserException.h"

#include <gtest/gtest.h>

namespace Vantrel::Parser
{
namespace
{

using General::SourceLocation;

// Converts to UTF-8 so that messages can be compared with plain narrow literals and searched with
// std::string calls such as ends_with.
std::string N(const std::u16string& text)
{
    return Platform::Utf16ToUtf8(text);
}

TEST(SourceLocatorTest, PositionsBecomeHeaderAndLineAndNoPositionNone)
{
    // Two lines of root.h, then lines 10 and 11 of a.h; every line is 10 characters long.
    const std::u16string text(40, u'x');
    CppPreprocessor2::FileLineCollection lines;
    lines.Add(u"root.h", 1, 0);
    lines.Add(u"root.h", 2, 10);
    lines.Add(u"c:\\inc\\a.h", 10, 20);
    lines.Add(u"c:\\inc\\a.h", 11, 30);
    // The locator needs the start address of the text because positions are addresses; it has to
    // take their distance from that start to reach the indices in the line map.
    const SourceLocator locator(lines, text.data());
    const auto start = reinterpret_cast<std::uintptr_t>(text.data());
    const struct
    {
        // An address, not an index, so the cases scale by the character size: index 39 is 78 bytes
        // past the start.
        std::uintptr_t position;
        SourceLocation location;
    } cases[] = {
        {start, {u"root.h", 1}},
        {start + 19 * sizeof(char16_t), {u"root.h", 2}},
        {start + 20 * sizeof(char16_t), {u"c:\\inc\\a.h", 10}},
        {start + 39 * sizeof(char16_t), {u"c:\\inc\\a.h", 11}},
        {0, {}},
        {start - sizeof(char16_t), {}},
    };
    for (const auto& c : cases)
    {
        // The printed distance is in bytes and unsigned, so the two positions before the start
        // show up as very large numbers.
        EXPECT_EQ(locator.Locate(c.position), c.location) << c.position - start;
        EXPECT_EQ(locator.HeaderOf(c.position), c.location.header);
        EXPECT_EQ(locator.LineOf(c.position), c.location.line);
    }
    EXPECT_EQ(locator.Locate(text.data() + 25), (SourceLocation{u"c:\\inc\\a.h", 10}));
    // No text yet: nothing has a place.
    EXPECT_EQ(SourceLocator(lines, std::uintptr_t{0}).Locate(start), SourceLocation{});
}

TEST(DiagnosticSinkTest, KeepsWarningsAndRaisesTheFirstErrorWithItsHeaderAndLine)
{
    DiagnosticSink sink;
    Diagnostic warning;
    warning.severity = DiagnosticSeverity::Warning;
    warning.header = u"a.h";
    warning.line = 4;
    warning.message = u"first";
    sink.Report(warning);
    // The same object is changed and reported again. Entry 0 must still read "first" below, so the
    // sink has to keep its own copy of what it was given.
    warning.header.clear();
    warning.line = 0;
    warning.message = u"second";
    sink.Report(warning);
    EXPECT_EQ(sink.ErrorCount(), 0u);
    try
    {
        // ReportError must throw; the ADD_FAILURE after it is reached only if the call returns.
        sink.ReportError(u"Unable to parse line", {u"c:\\inc\\b.h", 12});
        ADD_FAILURE();
    }
    catch (const ParserException& error)
    {
        EXPECT_EQ(N(error.Message()), "Unable to parse line");
        EXPECT_EQ(error.LineNumber(), 12);
        EXPECT_EQ(error.FilePath(), u"c:\\inc\\b.h");
    }
    // The error is recorded as well as thrown: two warnings and one error make three entries in
    // report order, while ErrorCount counts the error alone.
    ASSERT_EQ(sink.Diagnostics().size(), 3u);
    EXPECT_EQ(sink.ErrorCount(), 1u);
    EXPECT_EQ(N(sink.Diagnostics()[0].message), "first");
    EXPECT_EQ(sink.Diagnostics()[1].header, u"");
    EXPECT_EQ(sink.Diagnostics()[1].line, 0);
    EXPECT_EQ(sink.Diagnostics()[2].severity, DiagnosticSeverity::Error);
    EXPECT_EQ(sink.Diagnostics()[2].header, u"c:\\inc\\b.h");
    EXPECT_EQ(sink.Diagnostics()[2].line, 12);
}

TEST(LocatedErrorsTest, TheLegacyFieldsAreThoseOfTheLocation)
{
    // Here the header and line are passed separately and must come back both as one Location and
    // through the single accessors. Built from a message alone, the exception has the default
    // location.
    const CppPreprocessor2::CppPreprocessor2Exception located(u"Unmatched #endif", u"root.h", 7);
    EXPECT_EQ(located.Location(), (SourceLocation{u"root.h", 7}));
    EXPECT_EQ(located.FileName(), u"root.h");
    EXPECT_EQ(located.LineNumber(), 7u);
    EXPECT_EQ(CppPreprocessor2::CppPreprocessor2Exception(u"Couldn't find file x.h").Location(),
              SourceLocation{});

    // This exception takes the location as one value, and what() gives the message as narrow text.
    const ParseLoadedFileException parsed(u"Unable to parse line", {u"a.h", 3});
    EXPECT_EQ(parsed.LineNumber(), 3);
    EXPECT_EQ(parsed.FileName(), u"a.h");
    EXPECT_STREQ(parsed.what(), "Unable to parse line");
}

// Headers in a directory, preprocessed and parsed as a check does, with one sink for the parse.
class StageErrorTest : public ::testing::Test
{
protected:
    // The error that the parse of `root` (taken to be root.h) raises, after `header` is written as
    // inc.h; every stage of the parse reports to `mSink`.
    ParserException ErrorOf(const std::string& root, const std::string& header)
    {
        // Only inc.h is written to disk. The root is handed over as text, and its path merely
        // names it.
        mDirectory.Write("inc.h", header);
        // Declared before the tree and the parse, so it is destroyed after both.
        const CppParser::ParserInitialise pools;
        std::u16string text;
        CppPreprocessor2::FileLineCollection lines;
        try
        {
            // Preprocessing fills `text` and `lines`, which the parse below reads, so it has to
            // come first. If it throws, no tree is built.
            PreprocessLoadedFile(Platform::Utf8ToUtf16(root), mDirectory.Path("root.h"), {}, {}, nullptr,
                                 text, lines, mSink);
            LoadedTree tree(LayoutTarget::Win64);
            // The try block covers both this constructor and FinishLoading, so the test does not
            // depend on which of the two raises a parse or load failure.
            ParseAndLoad parse(tree, text, lines, ProgressInterface(), 1, mSink);
            parse.FinishLoading();
        }
        catch (const ParserException& error)
        {
            return error;
        }
        // Reached only when no stage threw. The message matches none of the expected ones, so the
        // calling test fails on a comparison.
        return ParserException(u"no error", 0, {});
    }

    VantrelTest::TemporaryDirectory mDirectory{"vantrel-diagnostics"};
    // A member rather than a local of ErrorOf, so that a test can read the diagnostics after the
    // error has been returned.
    DiagnosticSink mSink;
};

TEST_F(StageErrorTest, EachStageReportsItsFailureOnceWithHeaderAndLine)
{
    const struct
    {
        const char* header;
        const char* message;
        // The line counted in inc.h. An unclosed conditional is reported where it opens, so the
        // first case expects 2, the row of the `#if`, and not the end of the header.
        std::int64_t line;
    } cases[] = {
        {"int a;\n#if 1\n", "Couldn't find matching #endif for #if/#ifdef/#ifndef", 2},
        {"int a;\nint b;\n@@@ c;\n", "Unable to parse line", 3},
        {"int a;\n\nMISSING m;\n", "Unknown type - ::MISSING", 3},
    };
    for (const auto& c : cases)
    {
        // The sink accumulates, so without a new one the second case would find two diagnostics
        // where exactly one is expected.
        mSink = DiagnosticSink();
        // The root holds a single row, so an expected line of 2 or 3 can only come from mapping
        // the failure back into inc.h.
        const ParserException error = ErrorOf("#include \"inc.h\"\n", c.header);
        EXPECT_EQ(N(error.Message()), c.message) << c.header;
        EXPECT_EQ(error.LineNumber(), c.line) << c.header;
        EXPECT_TRUE(N(error.FilePath()).ends_with("inc.h")) << c.header;
        // ASSERT rather than EXPECT, because front() on an empty list would be undefined.
        ASSERT_EQ(mSink.Diagnostics().size(), 1u) << c.header;
        const Diagnostic& reported = mSink.Diagnostics().front();
        EXPECT_EQ(reported.severity, DiagnosticSeverity::Error);
        EXPECT_EQ(reported.message, error.Message());
        EXPECT_EQ(reported.header, error.FilePath());
        EXPECT_EQ(reported.line, error.LineNumber());
    }
}

} // namespace
} // namespace Vantrel::Parser
