// Loading text into rows: line splitting, comment removal, line joining, the loaders and the file
// cache with `#pragma once`.
#include "parser/platform/Files.h"
#include "parser/platform/Text.h"
#include "parser/preprocessor/PreprocessorException.h"
#include "parser/preprocessor/Rows.h"
#include "support/TemporaryDirectory.h"

#include <gtest/gtest.h>

namespace CppPreprocessor2
{
namespace
{

std::u16string U(const std::string& text)
{
    return Platform::Utf8ToUtf16(text);
}

// The strings are copies, so Prepared can return them after its loader, cache and rows are gone.
std::vector<std::string> Texts(const TextFileRowCollection& rows)
{
    std::vector<std::string> texts;
    for (const TextFileRow& row : rows.Rows())
    {
        texts.push_back(Platform::Utf16ToUtf8(row.range.View()));
    }
    return texts;
}

// The rows of `text` as the file cache prepares them.
std::vector<std::string> Prepared(const std::string& text)
{
    FileLoaderMock loader;
    loader.Add(u"t.h", U(text));
    FileCache cache(loader);
    TextFileRowCollection rows;
    // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros return without a value and
    // cannot stand in a function that returns rows. After a failure the function still returns
    // whatever the rows hold.
    EXPECT_TRUE(cache.GetFile(u"t.h", rows));
    return Texts(rows);
}

using Rows = std::vector<std::string>;

// Each line end starts another row, so a text with n line ends gives n + 1 rows: "a\nb\n" gives
// three, the last one empty. Only the empty text departs from this and gives no rows at all.
TEST(TextFileRowCollection, SplitsAtLineFeedsAndTrims)
{
    struct Case
    {
        std::string text;
        Rows rows;
    };
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\nb\n", {"a", "b", ""}},
        {"  a \r\n\tb\r\n", {"a", "b", ""}},
        {"\n", {"", ""}},
        {"x\n\n\ny", {"x", "", "", "y"}},
    };
    for (const Case& c : cases)
    {
        const std::u16string text = U(c.text);
        TextFileRowCollection rows;
        rows.Load(u"Dir\\File.H", Parsing::StringRange(text));
        EXPECT_EQ(Texts(rows), c.rows) << c.text;
        // Load folds the file name to lower case, so spellings that differ only in case give one
        // name.
        EXPECT_EQ(rows.FileName(), u"dir\\file.h");
        for (std::size_t i = 0; i < rows.Rows().size(); ++i)
        {
            // Line numbers count from 1, blank rows included, and error reports rely on them.
            EXPECT_EQ(rows.Rows()[i].lineNumber, i + 1);
            EXPECT_EQ(rows.Rows()[i].owner, &rows);
        }
    }
}

// Files saved with old Mac line ends: a CR that no LF follows ends a line, as compilers read it; a
// CR LF pair stays one line end.
TEST(TextFileRowCollection, ACarriageReturnAloneEndsALine)
{
    struct Case
    {
        std::string text;
        Rows rows;
    };
    // In "a\r\r\nb" the first CR stands alone and the second pairs with the LF, which makes two
    // line ends and three rows. In "a\n\rb\r\n" the order is reversed: LF then CR is no pair, so
    // both end a line and an empty row lies between "a" and "b".
    const Case cases[] = {
        {"a\rb", {"a", "b"}},         {"a\r", {"a", ""}},
        {"a\r\r\nb", {"a", "", "b"}}, {"a\n\rb\r\n", {"a", "", "b", ""}},
        {"\r\r", {"", "", ""}},       {" a \r\tb\n\r\nc", {"a", "b", "", "c"}},
    };
    for (const Case& c : cases)
    {
        const std::u16string text = U(c.text);
        TextFileRowCollection rows;
        rows.Load(u"t.h", Parsing::StringRange(text));
        EXPECT_EQ(Texts(rows), c.rows) << c.text;
        for (std::size_t i = 0; i < rows.Rows().size(); ++i)
        {
            EXPECT_EQ(rows.Rows()[i].lineNumber, i + 1);
        }
    }
    // A line comment ends at the CR, so the lines after it are code again.
    EXPECT_EQ(Prepared("// x\rint hidden;\rint bad(;"), (Rows{"", "int hidden;", "int bad(;"}));
    // A backslash before a lone CR continues the line too. The joined text goes into the first row
    // and the row it came from stays as an empty one, so the final "A" is still row 3.
    EXPECT_EQ(Prepared("#define A 1 \\\r+ 2\rA"), (Rows{"#define A 1 + 2", "", "A"}));
}

// Neither step changes the number of rows. A row that lies wholly in a comment or was joined to
// the one before becomes empty, so later rows keep their line numbers: "next" after a definition
// of three lines is still row 4. Comments go before lines are joined, so a backslash at the end of
// a line comment is cut with it and the following row stays code.
TEST(FileCache, RemovesCommentsAndJoinsLines)
{
    struct Case
    {
        std::string text;
        Rows rows;
    };
    const Case cases[] = {
        {"int a; // tail", {"int a;"}},
        {"int/**/x", {"intx"}},
        {"a /* one */ b /* two */ c", {"a  b  c"}},
        {"x = 1; /* start\nmiddle\nend */ y = 2; // tail", {"x = 1;", "", "y = 2;"}},
        {"s = \"/* not a comment\";\nnext", {"s = \"/* not a comment\";", "next"}},
        {"s = \"// kept\"; // cut", {"s = \"// kept\";"}},
        {"a //* line comment */ b", {"a"}},
        {"a /*/ still open */ b", {"a  b"}},
        {"/* whole */", {""}},
        {"a /* x\n*/ b // c", {"a", "b"}},
        {"#define A 1 \\\n+ 2", {"#define A 1 + 2", ""}},
        {"#define A \\\n  1 \\\n  + 2\nnext", {"#define A 1 + 2", "", "", "next"}},
        {"a \\\n\nb", {"a", "", "b"}},
        {"// comment \\\nnext", {"", "next"}},
        {"\\\nx", {"x", ""}},
        {"a /* c */ \\\nb", {"a b", ""}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Prepared(c.text), c.rows) << c.text;
    }
}

// A row of many comments is cut in one pass; the result is that of removing them one by one.
TEST(FileCache, ManyCommentsOnOneRow)
{
    std::string row = "int ";
    std::string expected = "int ";
    for (int i = 0; i < 30000; ++i)
    {
        row += i % 1000 == 0 ? "a\"/*\"/**/" : "a/**/";
        expected += i % 1000 == 0 ? "a\"/*\"" : "a";
    }
    EXPECT_EQ(Prepared(row + "b; // end"), Rows{expected + "b;"});
}

// Comment removal as the plain rule states it: per row, the first `//` and the first `/*` outside
// double quotes are each searched from where the uncommented text goes on.
Rows RemoveCommentsBySearch(const std::vector<std::u16string>& lines)
{
    Rows rows;
    // The only state carried from one row to the next. Quotes are not carried: each row is
    // searched afresh, so a quote left open ends with its row.
    bool inComment = false;
    for (const std::u16string& line : lines)
    {
        const char16_t* pos = line.data();
        const char16_t* const end = line.data() + line.size();
        std::u16string kept;
        const auto findClose = [end](const char16_t* from) -> const char16_t*
        {
            // Both characters must lie in this row, so a `*` at the end of one row and a `/` at
            // the start of the next do not close a comment.
            for (const char16_t* p = from; p + 1 < end; ++p)
            {
                if (p[0] == u'*' && p[1] == u'/')
                {
                    return p;
                }
            }
            return nullptr;
        };
        if (inComment)
        {
            const char16_t* close = findClose(pos);
            if (close == nullptr)
            {
                // A row wholly inside a comment still gives an empty row, which keeps the result
                // in step with the input lines.
                rows.push_back("");
                continue;
            }
            inComment = false;
            pos = close + 2;
        }
        for (;;)
        {
            const Parsing::StringRange rest(pos, end);
            const char16_t* lineComment = Parsing::FindText(rest, u"//", true);
            const char16_t* blockComment = Parsing::FindText(rest, u"/*", true);
            if (blockComment == nullptr || (lineComment != nullptr && lineComment < blockComment))
            {
                kept.append(pos, lineComment != nullptr ? lineComment : end);
                break;
            }
            kept.append(pos, blockComment);
            const char16_t* close = findClose(blockComment + 2);
            if (close == nullptr)
            {
                inComment = true;
                break;
            }
            pos = close + 2;
        }
        // Trimming comes once, after all pieces are put together, so blanks around a removed
        // comment in the middle survive while those before a cut tail go. A row whose comment
        // stays open also arrives here with the text kept before it.
        rows.push_back(Platform::Utf16ToUtf8(Parsing::Trimmed(Parsing::StringRange(kept)).View()));
    }
    return rows;
}

TEST(RemoveComments, AgreesWithSearchingEachCommentFromItsRow)
{
    const char16_t alphabet[] = u"/*\"\\ a";
    // The fixed seed makes every run try the same texts, so a failure can be repeated.
    std::uint32_t random = 99;
    const auto next = [&random]
    {
        random = random * 1103515245u + 12345u;
        // The high half is used because the low bits of a generator that wraps at a power of two
        // repeat after short periods, and the callers take small remainders.
        return random >> 16;
    };
    for (int i = 0; i < 20000; ++i)
    {
        std::vector<std::u16string> lines(1 + next() % 3);
        std::u16string text;
        for (std::u16string& line : lines)
        {
            for (std::uint32_t length = next() % 16; length != 0; --length)
            {
                // The size less one leaves out the terminating NUL of the alphabet.
                line += alphabet[next() % (std::size(alphabet) - 1)];
            }
            // Rows come trimmed to comment removal.
            line = Parsing::Trimmed(Parsing::StringRange(line)).ToString();
            text += (&line == &lines.front() ? u"" : u"\n") + line;
        }
        // An empty text loads as no rows, while the search gives one empty row for its single
        // line, so the two cannot be compared.
        if (text.empty())
        {
            continue;
        }
        const Rows expected = RemoveCommentsBySearch(lines);
        TextFileRowCollection rows;
        rows.Load(u"t.h", Parsing::StringRange(text));
        RowTextStore store;
        try
        {
            // Called directly, not through the file cache, so no lines are joined and a backslash
            // at the end of a row stays in both results.
            RemoveComments(rows, store);
        }
        catch (const CppPreprocessor2Exception&)
        {
            // Only a comment left open at the end of the rows is an error.
            continue;
        }
        ASSERT_EQ(Texts(rows), expected) << Platform::Utf16ToUtf8(text);
    }
}

TEST(FileCache, NullCharacterInsideALineIsAnError)
{
    struct Case
    {
        // Built with an explicit length, since a string made from a plain literal would stop at
        // the first NUL. In the second case the length of 9 also takes in the literal's own
        // terminator, which puts a NUL at both ends of the line.
        std::string text;
        std::uint32_t line;
    };
    // 0 when the file is fine: a NUL at either end of a line is blank, one in a comment goes with it.
    const Case cases[] = {
        {std::string("int a;\nint b\0c;", 15), 2},
        {std::string("\0\0int a;", 9), 0},
        {std::string("int a;\0\0\nint b;", 15), 0},
        {std::string("int a; /* \0 */\n// \0\nint b;", 25), 0},
        {std::string("#define A 1 \\\n+ \0 2", 19), 2},
        {std::string("s = \"\0\";", 8), 1},
    };
    for (const Case& c : cases)
    {
        FileLoaderMock loader;
        loader.Add(u"t.h", Platform::AnsiToWide(c.text));
        FileCache cache(loader);
        TextFileRowCollection rows;
        try
        {
            cache.GetFile(u"t.h", rows);
            // Reached only when nothing was thrown, which is right only for the cases marked 0. A
            // throw in one of those fails below instead, because rows are numbered from 1. In the
            // continued definition the error names row 2, where the NUL stands, and not row 1,
            // which takes the joined text.
            EXPECT_EQ(c.line, 0u) << "no error for line " << c.line;
        }
        catch (const CppPreprocessor2Exception& error)
        {
            EXPECT_EQ(error.What(), u"Unexpected null character");
            EXPECT_EQ(error.FileName(), u"t.h");
            EXPECT_EQ(error.LineNumber(), c.line);
        }
    }
}

TEST(FileCache, UnclosedBlockCommentReportsItsStart)
{
    struct Case
    {
        std::string text;
        std::uint32_t line;
    };
    const Case cases[] = {
        {"a\nb /* open", 2},
        {"a /* x */ b\n/* open\nmore\n", 2},
        {"/*/", 1},
    };
    for (const Case& c : cases)
    {
        FileLoaderMock loader;
        loader.Add(u"C:\\Inc\\T.h", U(c.text));
        FileCache cache(loader);
        TextFileRowCollection rows;
        try
        {
            cache.GetFile(u"c:\\inc\\t.h", rows);
            // Without this a call that returns normally would pass unnoticed, as the other checks
            // are all in the handler.
            ADD_FAILURE() << "no error for " << c.text;
        }
        catch (const CppPreprocessor2Exception& error)
        {
            EXPECT_EQ(error.What(), u"Mismatched comment block");
            EXPECT_EQ(error.FileName(), u"c:\\inc\\t.h");
            EXPECT_EQ(error.LineNumber(), c.line) << c.text;
        }
    }
}

// Counts the loads that reach the real loader.
class CountingLoader : public FileLoaderMock
{
public:
    bool Load(const std::u16string& path, std::u16string& text) override
    {
        // Counted before the load is tried, so failed loads count as well; MissingFileIsTriedAgain
        // depends on that.
        ++loads;
        lastPath = path;
        return FileLoaderMock::Load(path, text);
    }
    int loads = 0;
    std::u16string lastPath;
};

TEST(FileCache, LoadsEachFileOnceAndHandsOutCopies)
{
    CountingLoader loader;
    loader.Add(u"c:\\a.h", u"int a;\nint b;");
    FileCache cache(loader);
    TextFileRowCollection first;
    TextFileRowCollection second;
    ASSERT_TRUE(cache.GetFile(u"C:\\A.H", first));
    EXPECT_EQ(loader.lastPath, u"c:\\a.h");
    // Changes the caller's rows only. The second request is served without another load and must
    // still show "int a;", so the cache may not hand out its own rows for editing.
    first.Rows()[0].Clear();
    ASSERT_TRUE(cache.GetFile(u"c:\\a.h", second));
    EXPECT_EQ(loader.loads, 1);
    EXPECT_EQ(Texts(second), (Rows{"int a;", "int b;"}));
    EXPECT_EQ(second.FileName(), u"c:\\a.h");
    // A copied row must point to the collection it now lives in, not to the one it was copied
    // from.
    EXPECT_EQ(second.Rows()[1].owner, &second);
}

// A failed load is not remembered, so each request asks the loader again and a file that appears
// later can be found.
TEST(FileCache, MissingFileIsTriedAgain)
{
    CountingLoader loader;
    FileCache cache(loader);
    TextFileRowCollection rows;
    EXPECT_FALSE(cache.GetFile(u"c:\\missing.h", rows));
    EXPECT_FALSE(cache.GetFile(u"c:\\missing.h", rows));
    EXPECT_EQ(loader.loads, 2);
}

TEST(FileCache, PragmaOnceGivesNoRowsTheSecondTime)
{
    FileLoaderMock loader;
    loader.Add(u"once.h", u"#if 0\n#  pragma   once // anywhere\n#endif\nint x;");
    loader.Add(u"plain.h", u"#pragma onceX\nint y;");
    FileCache cache(loader);
    TextFileRowCollection rows;
    ASSERT_TRUE(cache.GetFile(u"once.h", rows));
    EXPECT_EQ(rows.Rows().size(), 4u);
    ASSERT_TRUE(cache.GetFile(u"ONCE.h", rows));
    EXPECT_TRUE(rows.Rows().empty());
    ASSERT_TRUE(cache.GetFile(u"plain.h", rows));
    ASSERT_TRUE(cache.GetFile(u"plain.h", rows));
    EXPECT_EQ(rows.Rows().size(), 2u);
}

TEST(TextFileRow, CopiesShareReplacementText)
{
    const std::u16string text = u"abc";
    TextFileRowCollection rows;
    rows.Load(u"x.h", Parsing::StringRange(text));
    RowTextStore store;
    rows.Rows()[0].SetText(store, u"replaced");
    const TextFileRowCollection copy(rows);
    // The copy must go on showing "replaced", so giving a row new text may not overwrite earlier
    // text that another collection still shows.
    rows.Rows()[0].SetText(store, u"again");
    EXPECT_EQ(copy.Rows()[0].range.View(), u"replaced");
    EXPECT_EQ(copy.Rows()[0].owner, &copy);
}

// GoogleTest builds a new fixture object for each test, so each has its own directory object and
// the file names may repeat between tests.
class DiskFiles : public ::testing::Test
{
protected:
    std::u16string Write(const std::string& name, const std::string& bytes)
    {
        return mDirectory.Write(name, bytes);
    }

    VantrelTest::TemporaryDirectory mDirectory{"vantrel-rows"};
};

TEST_F(DiskFiles, Utf16AndAnsiFilesGiveTheSameRows)
{
    // "café" and "x" on two lines: Windows-1252 and UTF-16LE with its mark.
    const std::u16string ansi = Write("ansi.h", "caf\xE9\r\nx");
    // 16 bytes: two for the mark and two for each of the seven characters. The length is explicit
    // because of the NULs, and the literal is split after the mark because a "c" right behind \xFE
    // would be read as another hex digit.
    const std::u16string wide = Write("wide.h", std::string("\xFF\xFE"
                                                            "c\0a\0f\0\xE9\0\r\0\n\0x\0",
                                                            16));
    FileLoader loader;
    std::u16string ansiText;
    std::u16string wideText;
    ASSERT_TRUE(loader.Load(ansi, ansiText));
    ASSERT_TRUE(loader.Load(wide, wideText));
    // The loader keeps the CR LF as it stands; line ends are dealt with only when the text is
    // split into rows.
    EXPECT_EQ(ansiText, u"caf\u00e9\r\nx");
    EXPECT_EQ(wideText, ansiText);
}

TEST_F(DiskFiles, ByteOrderMarksChooseTheEncoding)
{
    // "café" and "x" on two lines; without a mark the bytes are Windows-1252.
    const std::u16string expected = u"caf\u00e9\r\nx";
    struct Case
    {
        std::string name;
        std::string bytes;
        std::u16string text;
    };
    // The mark is not part of the resulting text. Once a UTF-8 mark is found the encoding is
    // settled: a bad byte after it becomes U+FFFD and does not turn the file back into
    // Windows-1252.
    const Case cases[] = {
        {"utf8.h",
         "\xEF\xBB\xBF"
         "caf\xC3\xA9\r\nx",
         expected},
        {"utf16be.h", std::string("\xFE\xFF\0c\0a\0f\0\xE9\0\r\0\n\0x", 16), expected},
        {"utf16le.h",
         std::string("\xFF\xFE"
                     "c\0a\0f\0\xE9\0\r\0\n\0x\0",
                     16),
         expected},
        // Bytes that only begin like a mark, and UTF-8 without one, stay Windows-1252.
        {"partial.h",
         "\xEF\xBB"
         "x",
         u"\u00ef\u00bbx"},
        {"plain_utf8.h", "caf\xC3\xA9", u"caf\u00c3\u00a9"},
        {"utf8_bad.h", "\xEF\xBB\xBF\xFFx", u"\ufffdx"},
    };
    FileLoader loader;
    for (const Case& c : cases)
    {
        std::u16string text;
        ASSERT_TRUE(loader.Load(Write(c.name, c.bytes), text)) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
    }
}

TEST_F(DiskFiles, LoaderFindsFilesIgnoringCaseAndMissesQuietly)
{
    const std::u16string path = Write("MixedCase.H", "int m;");
    FileLoader loader;
    std::u16string text;
    // The file cache lowers a path before it asks the loader, so the loader must find
    // "MixedCase.H" from the lowered path even where the file system tells case apart.
    EXPECT_TRUE(loader.Load(Platform::AsciiLower(path), text));
    EXPECT_EQ(text, u"int m;");
    // A missing file is reported by the return value, not by an exception.
    EXPECT_FALSE(loader.Load(path + u"x", text));
}

} // namespace
} // namespace CppPreprocessor2
