// The string result stream and the line map.
#include "parser/preprocessor/Output.h"
#include "preprocessor/PreprocessRun.h"

#include <gtest/gtest.h>

namespace CppPreprocessor2
{
namespace
{

// Checks how loaded rows turn into output text and how the line map leads from a character index
// in that text back to a file and line. Rows are handed to the stream one by one, and the text is
// read after Finish. The map keeps one start index per output line, so a lookup finds the entry
// whose stretch of text covers the index.
TEST(StringPreprocessorResultStream, OneTrimmedLineWithCrLfPerRow)
{
    const std::u16string text = u"a\n  b  \n\nc";
    TextFileRowCollection rows;
    rows.Load(u"F.h", Parsing::StringRange(text));
    RowTextStore store;
    rows.Rows()[2].SetText(store, u"  replaced ");
    FileLineCollection lines;
    std::u16string result;
    StringPreprocessorResultStream stream(lines, result);
    for (const TextFileRow& row : rows.Rows())
    {
        stream.AddRow(&row);
    }
    // The text is still empty after the last AddRow; it arrives with Finish, so a caller must not
    // read it earlier.
    EXPECT_TRUE(result.empty());
    stream.Finish();
    EXPECT_EQ(result, u"a\r\nb\r\nreplaced\r\nc\r\n");
    ASSERT_EQ(lines.Lines().size(), 4u);
    // `a` and `b` take three characters each with CR LF and `replaced` takes ten, so `c` starts at
    // 3 + 3 + 10 = 16.
    EXPECT_EQ(lines.Lines()[3].startIndex, 16u);
    EXPECT_EQ(lines.GetContainingFileForIndex(0), u"f.h");
}

TEST(FileLineCollection, AnswersTheLineThatHoldsAnIndex)
{
    // `a` CR LF `const int X = 5;` CR LF `b` CR LF
    const PreprocessorTest::Run run = PreprocessorTest::Preprocess("a\n#define X 5\nb");
    EXPECT_EQ(run.text, u"a\r\nconst int X = 5;\r\nb\r\n");
    ASSERT_EQ(run.lines.Lines().size(), 3u);
    struct Case
    {
        std::uint32_t index;
        std::uint32_t line;
    };
    const Case cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 2}, {19, 2}, {20, 2}, {21, 3}, {23, 3}, {1000, 3}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(run.lines.GetContainingFileLineNumberForIndex(c.index), c.line) << c.index;
        EXPECT_EQ(run.lines.GetContainingFileForIndex(c.index), u"root.h");
    }
    const std::uint32_t starts[] = {0, 3, 21};
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(run.lines.Lines()[i].startIndex, starts[i]);
        EXPECT_EQ(run.lines.Lines()[i].fileId, 1u);
    }
}

TEST(FileLineCollection, EmptyAnswersNothing)
{
    const FileLineCollection lines;
    EXPECT_EQ(lines.GetContainingFileForIndex(0), u"");
    EXPECT_EQ(lines.GetContainingFileLineNumberForIndex(7), 0u);
}

TEST(FileLineCollection, IdsInOrderOfFirstAppearance)
{
    FileLineCollection lines;
    lines.Add(u"b.h", 1, 0);
    lines.Add(u"a.h", 1, 3);
    lines.Add(u"b.h", 2, 6);
    lines.Add(u"a.h", 2, 9);
    EXPECT_EQ(lines.Lines()[0].fileId, 1u);
    EXPECT_EQ(lines.Lines()[1].fileId, 2u);
    EXPECT_EQ(lines.Lines()[2].fileId, 1u);
    EXPECT_EQ(lines.Lines()[3].fileId, 2u);
    EXPECT_EQ(lines.GetContainingFileForIndex(7), u"b.h");
    EXPECT_EQ(lines.GetContainingFileLineNumberForIndex(10), 2u);
    // Ids start at 1 and two were given out, so 3 is unknown and gives an empty name instead of an
    // error.
    EXPECT_EQ(lines.FileNameOf(3), u"");
}

} // namespace
} // namespace CppPreprocessor2
