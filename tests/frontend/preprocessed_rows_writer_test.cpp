// The preprocessed-file writer takes fast paths (ASCII rows, line numbers counted up in place, a
// fixed output buffer); its output must be the plain row-by-row formatting for every shape of input.
#include "parser/frontend/Pipeline.h"
#include "parser/platform/Text.h"
#include "parser/text/Paths.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace
{

struct Row
{
    std::u16string file;
    std::uint32_t line;
    std::u16string text;
};

// The format written out by hand: `name(line) : text` per row.
std::string Reference(const std::vector<Row>& rows)
{
    std::string out;
    for (const Row& row : rows)
    {
        out += Platform::Utf16ToUtf8(General::FileName(row.file)) + "(" + std::to_string(row.line) +
               ") : " + Platform::Utf16ToUtf8(row.text) + "\n";
    }
    return out;
}

std::string Written(const std::vector<Row>& rows)
{
    CppPreprocessor2::FileLineCollection lines;
    std::u16string text;
    for (const Row& row : rows)
    {
        lines.Add(row.file, row.line, static_cast<std::uint32_t>(text.size()));
        text += row.text + u"\r\n";
    }
    std::ostringstream out;
    Vantrel::Parser::WritePreprocessedRows(out, text, lines);
    return out.str();
}

TEST(PreprocessedRowsWriter, MatchesPlainFormattingAcrossLineNumberCarriesAndFiles)
{
    std::vector<Row> rows;
    for (std::uint32_t line = 1; line <= 1205; ++line)
    {
        rows.push_back({u"c:\\inc\\alpha.h", line,
                        line % 7 == 0 ? u"" : u"int a" + std::u16string(line % 5, u'x') + u";"});
        if (line == 99 || line == 999)
        {
            // An included file interrupts the count, which goes on after it.
            rows.push_back({u"c:beta.h", 9, u"typedef int B;"});
            rows.push_back({u"c:beta.h", 10, u""});
        }
    }
    // Counted on across the eighth and the ninth digit, mostly empty rows.
    for (const std::uint32_t start : {9999997u, 99999997u})
    {
        for (std::uint32_t line = start; line < start + 6; ++line)
        {
            rows.push_back({u"delta.h", line, line % 3 == 0 ? u"int d;" : u""});
        }
    }
    rows.push_back({u"gamma.h", 4294967295u, u"last"});
    EXPECT_EQ(Written(rows), Reference(rows));
}

TEST(PreprocessedRowsWriter, NonAsciiAndRowsLongerThanTheBuffer)
{
    std::u16string longRow(300000, u'a');
    longRow[150000] = u'\u00e9';
    std::u16string longAscii(600000, u'b');
    const std::vector<Row> rows = {
        {u"\\x\\caf\u00e9.h", 1, u"char c = '\u00e9'; // \u4e2d\U0001F600"},
        {u"\\x\\caf\u00e9.h", 2, longRow},
        {u"\\x\\caf\u00e9.h", 3, longAscii},
        {u"\\x\\caf\u00e9.h", 4, std::u16string(1, char16_t(0xD800)) + u"lone"},
        {u"\\x\\caf\u00e9.h", 5, u"abcdefg\u00e9abcdefgh"},
    };
    EXPECT_EQ(Written(rows), Reference(rows));
}

} // namespace
