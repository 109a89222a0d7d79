// Conditional blocks over in-memory rows: which rows stay, which conditions are evaluated, and the
// errors of unmatched directives and bad conditions; plus the symbol evaluator and a run of the
// whole driver.
#include "parser/expressions/ExpressionEvaluator.h"
#include "parser/platform/Text.h"
#include "parser/preprocessor/Conditionals.h"
#include "parser/preprocessor/DefineDirectives.h"
#include "parser/preprocessor/MacroExpander.h"
#include "parser/preprocessor/MacroTable.h"
#include "parser/preprocessor/MacroValues.h"
#include "parser/preprocessor/Output.h"
#include "parser/preprocessor/Preprocessor.h"
#include "parser/preprocessor/PreprocessorException.h"
#include "parser/preprocessor/Rows.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace CppPreprocessor2
{
namespace
{

// Tests conditional blocks at three levels: the row handler alone, its keyword parser and symbol
// evaluator, and the whole driver. The handler tests wrap literal lines in rows and pass each
// through the conditional step first and the definition step second. That order lets a definition
// affect later conditions and keeps definitions in skipped regions from being recorded. Skipped
// rows are emptied rather than removed, so results can be compared position by position. The
// driver tests then check the output text, its line count and the place an error reports.
std::u16string Wide(const std::string& text)
{
    return Platform::Utf8ToUtf16(text);
}

// Rows over lines the fixture keeps alive. Run applies the conditional step to every row, then
// records the definitions among the rows that stay.
class ConditionalRows
{
public:
    explicit ConditionalRows(const std::vector<std::string>& lines)
    {
        for (const std::string& line : lines)
        {
            mTexts.push_back(Wide(line));
        }
        // The rows are built in a second pass, when all texts are in place, because each row's
        // range refers to its text. Numbers start at 1, so the second line reports as 2.
        for (std::size_t i = 0; i < mTexts.size(); ++i)
        {
            mRows.emplace_back(Parsing::StringRange(mTexts[i]), nullptr, static_cast<std::uint32_t>(i + 1));
        }
    }

    // The rows after the run; directive rows of definitions keep their text.
    std::vector<std::string> Run()
    {
        for (TextFileRow& row : mRows)
        {
            TextFileRowIfHandlerLineReader reader(row);
            mHandler.Process(reader, mExpander);
            // The conditional step has already emptied directives and skipped rows, so only a row
            // that stays can define a macro.
            if (!row.IsEmpty() && ProcessDefineRow(mTable, mExpander, row, mStore))
            {
                // A recorded definition is replaced by the word `defined`, which lets the expected
                // rows show that it was taken.
                row.SetText(mStore, u"defined");
            }
        }
        std::vector<std::string> texts;
        for (const TextFileRow& row : mRows)
        {
            texts.push_back(Platform::Utf16ToUtf8(row.range.View()));
        }
        return texts;
    }

    // The message and line of the error that Run raises, or "no error".
    std::string RunError()
    {
        // Stops at the first error and adds the number of the row being processed, as in
        // `Unmatched #endif @2`. Blocks still open at the end raise nothing here; the handler
        // keeps them for the caller to inspect.
        for (TextFileRow& row : mRows)
        {
            try
            {
                TextFileRowIfHandlerLineReader reader(row);
                mHandler.Process(reader, mExpander);
                ProcessDefineRow(mTable, mExpander, row, mStore);
            }
            catch (const CppPreprocessor2Exception& error)
            {
                return Platform::Utf16ToUtf8(error.What()) + " @" + std::to_string(row.lineNumber);
            }
        }
        return "no error";
    }

    const IfBlockHandler& Handler() const { return mHandler; }

private:
    // A deque does not move its elements as it grows, so ranges into these strings stay valid.
    std::deque<std::u16string> mTexts;
    std::vector<TextFileRow> mRows;
    MacroTable mTable;
    // Built from `mTable`, which therefore has to be declared before it: members are initialised
    // in order of declaration.
    MacroExpander mExpander{mTable};
    RowTextStore mStore;
    IfBlockHandler mHandler;
};

struct BlockCase
{
    std::vector<std::string> rows;
    // One entry for each row; conditional directives and skipped rows appear as empty strings.
    std::vector<std::string> expected;
};

// In the third case the inner `#else` and first `#endif` belong to the skipped `#if 1 +`, so `b`
// stays out and only `c`, after the outer `#endif`, is kept. Names without a definition count as
// 0, as do an empty macro and a bare `defined`. `#ifdef FOO BAR` fails although FOO is defined,
// because the text after the name counts too.
const BlockCase BlockCases[] = {
    {{"#if 1", "a", "#else", "b", "#endif"}, {"", "a", "", "", ""}},
    {{"#if 0", "a", "#else", "b", "#endif"}, {"", "", "", "b", ""}},
    // Nothing inside an inactive region is evaluated, not even an invalid condition.
    {{"#if 0", "#if 1 +", "a", "#else", "b", "#endif", "#endif", "c"}, {"", "", "", "", "", "", "", "c"}},
    {{"#if 0", "a", "#elif 1", "b", "#else", "c", "#endif"}, {"", "", "", "b", "", "", ""}},
    {{"#if 0", "#elif 0", "#elseif 1", "c", "#endif"}, {"", "", "", "c", ""}},
    // An #elif after a taken branch is not evaluated.
    {{"#if 1", "a", "#elif 1 +", "b", "#endif"}, {"", "a", "", "", ""}},
    {{"#define FOO(x) x", "#ifdef FOO", "yes", "#endif"}, {"defined", "", "yes", ""}},
    {{"#ifdef FOO", "no", "#endif", "#ifndef FOO", "yes", "#endif"}, {"", "", "", "", "yes", ""}},
    {{"#define FOO", "#ifdef FOO BAR", "no", "#endif"}, {"defined", "", "", ""}},
    {{"#define FOO", "#define BAR 3", "#if defined FOO && BAR > 2", "yes", "#endif"},
     {"defined", "defined", "", "yes", ""}},
    {{"#define FOO", "#if (defined FOO)", "yes", "#endif"}, {"defined", "", "yes", ""}},
    {{"#define FOO", "#if defined  FOO", "yes", "#endif"}, {"defined", "", "yes", ""}},
    {{"#if defined(FOO) || defined BAR", "no", "#else", "yes", "#endif"}, {"", "", "", "yes", ""}},
    {{"#if UNKNOWN_NAME", "no", "#else", "yes", "#endif"}, {"", "", "", "yes", ""}},
    {{"#define EMPTY", "#if EMPTY", "no", "#endif"}, {"defined", "", "", ""}},
    {{"#if defined", "no", "#else", "yes", "#endif"}, {"", "", "", "yes", ""}},
    {{"# if 1", "yes", "#  endif"}, {"", "yes", ""}},
    {{"#define V 2", "#if V == 2", "yes", "#endif"}, {"defined", "", "yes", ""}},
    {{"#define ADD(a, b) a + b", "#if ADD(1, 2) == 3", "yes", "#endif"}, {"defined", "", "yes", ""}},
    // G's value ` 1` (E is empty) counts once trimmed.
    {{"#define E", "#define G E 1", "#if G", "yes", "#endif"}, {"defined", "defined", "", "yes", ""}},
    // An include guard: the second test of the guard fails.
    {{"#ifndef GUARD", "#define GUARD", "body", "#endif", "#ifndef GUARD", "again", "#endif"},
     {"", "defined", "body", "", "", "", ""}},
    // Definitions in inactive regions are not recorded.
    {{"#if 0", "#define HIDDEN 1", "#endif", "#ifdef HIDDEN", "no", "#endif"}, {"", "", "", "", "", ""}},
    {{"#if 1", "#if 0", "a", "#endif", "b", "#endif"}, {"", "", "", "", "b", ""}},
    // Not conditional directives.
    {{"#iffy", "#include <a.h>", "#", "if 1"}, {"#iffy", "#include <a.h>", "#", "if 1"}},
};

TEST(ConditionalBlocksTest, RowsOfInactiveRegionsAreEmptied)
{
    for (const BlockCase& c : BlockCases)
    {
        // New rows for each case also mean a new macro table, so no definition carries over.
        ConditionalRows rows(c.rows);
        // The message reads two rows, so a case in the table needs at least that many.
        EXPECT_EQ(rows.Run(), c.expected) << "first rows: " << c.rows[0] << " / " << c.rows[1];
        EXPECT_EQ(rows.Handler().OpenBlockCount(), 0u) << c.rows[0];
    }
}

TEST(ConditionalBlocksTest, ErrorsNameTheDirective)
{
    // The part after `@` is the row that raised the error. An `#elif` is evaluated when no earlier
    // branch was taken, so `#elif (1` after `#if 0` fails in row 2. The three directives that
    // continue a block share one message when no block is open.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"a", "#endif"}, "Unmatched #endif @2"},
        {{"#if 1", "#endif", "#endif"}, "Unmatched #endif @3"},
        {{"#else"}, "Unmatched #elseif/#else/#elif @1"},
        {{"#elif 1"}, "Unmatched #elseif/#else/#elif @1"},
        {{"#elseif 1"}, "Unmatched #elseif/#else/#elif @1"},
        {{"#if 1 +"}, "Error in #if expression - Invalid operator format @1"},
        {{"#if 1 2"}, "Error in #if expression - Invalid expression format @1"},
        {{"#if defined X", "#elif defined"}, "no error"},
        {{"#if 0", "#elif (1"}, "Error in #if expression - Invalid number of values @2"},
        {{"#if defined +"}, "Error in #if expression - Invalid expression format @1"},
        // An error of the expansion inside a condition stops the run like any other.
        {{"#define F(a, b) a", "#if F(1)"}, "Incorrect number of #define parameters for symbol 'F' @2"},
    };
    for (const auto& [lines, message] : cases)
    {
        ConditionalRows rows(lines);
        EXPECT_EQ(rows.RunError(), message) << lines.back();
    }
}

// C evaluates conditions in intmax_t and uintmax_t; each verdict is also clang's for both Windows
// targets when clang is installed.
TEST(ConditionalBlocksTest, ConditionsComputeInTheWidestTypes)
{
    // Plain numbers are signed 64-bit where they fit: 0xFFFFFFFF is 4294967295 and greater than
    // -1. 0xFFFFFFFFFFFFFFFF fits only the unsigned type, which turns -1 into the same value, so
    // the comparison is false. One unsigned operand makes the whole operation unsigned: `1ui8 - 2`
    // wraps to a huge number, and in `(0 ? 1u : -1)` even the branch not chosen makes -1 unsigned.
    const struct
    {
        std::vector<std::string> definitions;
        std::string condition;
        bool taken;
    } cases[] = {
        {{}, "0xffffffffUL == 4294967295U", true},
        {{}, "-1 > 0u", true},
        {{}, "0x7fffffffffffffff > 0", true},
        {{}, "0xFFFFFFFF > -1", true},
        {{}, "0xFFFFFFFFFFFFFFFF > -1", false},
        {{}, "'\\xff' < 0", true},
        {{}, "0 && (1 / 0)", false},
        {{}, "9223372036854775807 + 1 < 0", true},
        // winsnmp.h picks its 32-bit types so.
        {{"#define ULONG_MAX 0xffffffffUL"}, "ULONG_MAX == 4294967295U", true},
        {{"#define MAXUINT64 0xffffffffffffffffULL"}, "MAXUINT64 == -1 && MAXUINT64 > 0", true},
        {{"#define BIG (0x3ULL << 32)"}, "BIG == 12884901888", true},
        {{"#define ADD(a, b) ((a) + (b))"}, "ADD(0xFFFFFFFFu, 1) == 0x100000000", true},
        {{"#define LLONG_MAX 9223372036854775807LL", "#define LLONG_MIN (-LLONG_MAX - 1)"},
         "LLONG_MIN < 0",
         true},
        {{}, "1 ? 0 : 1", false},
        {{}, "0 ? 0 : 2 ? 3 : 0", true},
        {{}, "(0 ? 1u : -1) > 0", true},
        {{"#define PICK(c) ((c) ? 0x10 : 0)"}, "PICK(1) == 16 && PICK(0) == 0", true},
        {{}, "0xFFFFFFFFi32 == 0xFFFFFFFF", true},
        {{}, "1ui8 - 2 > 0", true},
        {{}, "1i64 - 2 < 0", true},
    };
    // Asked once before the loop. Without this compiler the cases are still checked against the
    // table, and only the comparison is left out.
    const bool haveClang = std::system("clang-14 --version > /dev/null 2>&1") == 0;
    for (const auto& c : cases)
    {
        std::vector<std::string> lines = c.definitions;
        lines.insert(lines.end(), {"#if " + c.condition, "taken", "#endif"});
        ConditionalRows rows(lines);
        // The last three lines are the `#if`, `taken` and `#endif`, so `taken` is second from the
        // end: with one definition there are 4 lines and it has index 2.
        EXPECT_EQ(rows.Run()[lines.size() - 2] == "taken", c.taken) << c.condition;
        if (!haveClang)
        {
            continue;
        }
        // The process id keeps test processes that run side by side from overwriting each other's
        // file.
        const std::string input = testing::TempDir() + "condition_" + std::to_string(getpid()) + ".c";
        std::ofstream file(input);
        for (const std::string& line : lines)
        {
            file << line << "\n";
        }
        // Closing writes out the buffered text; clang, a separate process, might otherwise read an
        // incomplete file.
        file.close();
        for (const char* target : {"i686-pc-windows-msvc", "x86_64-pc-windows-msvc"})
        {
            // A pipeline's exit status is that of its last command, so the result is 0 exactly
            // when grep finds `taken` in the preprocessed text.
            const std::string command = std::string("clang-14 -E -P -w --target=") + target + " " + input +
                                        " 2>/dev/null | grep -q taken";
            EXPECT_EQ(std::system(command.c_str()) == 0, c.taken) << target << ": " << c.condition;
        }
        std::remove(input.c_str());
    }
    // A division that is really evaluated is an error, unlike `0 && (1 / 0)` in the table, whose
    // right side cannot change the result.
    ConditionalRows division({"#if 1 / 0", "#endif"});
    EXPECT_EQ(division.RunError(), "Error in #if expression - Division by zero @1");
}

TEST(ConditionalBlocksTest, OpenBlocksAreCountedToTheInnermost)
{
    // The `#else` continues the block of row 2 and opens none, and the `#endif` closes the `#if 0`
    // of row 4. Rows 1 and 2 remain open, and the innermost is 2.
    ConditionalRows rows({"#if 1", "#ifdef X", "#else", "#if 0", "#endif"});
    rows.Run();
    EXPECT_EQ(rows.Handler().OpenBlockCount(), 2u);
    EXPECT_EQ(rows.Handler().InnermostBlockLineNumber(), 2u);
    // With no open block the line is 0, which cannot be mistaken for a row because rows count from
    // 1.
    EXPECT_EQ(IfBlockHandler().InnermostBlockLineNumber(), 0u);
}

TEST(ConditionalBlocksTest, DeepNestingNeedsNoStack)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 100000; ++i)
    {
        // X is never defined, so both forms are taken and every level stays active; under a false
        // condition the rows below would be skipped without evaluation.
        lines.push_back(i % 2 == 0 ? "#if 1" : "#ifndef X");
    }
    // Code that called itself once per parenthesis would need 100000 nested calls here. This row
    // opens a block as well, hence the count of 100001.
    lines.push_back("#if " + std::string(100000, '(') + "1" + std::string(100000, ')'));
    ConditionalRows rows(lines);
    EXPECT_EQ(rows.RunError(), "no error");
    EXPECT_EQ(rows.Handler().OpenBlockCount(), 100001u);
}

TEST(IfKeywordParserTest, RecognisesTheKeywords)
{
    // A keyword needs no blank after it, as in `#if(1)`, but must end there, so `#iffy` is none.
    // Case matters, blanks after the `#` do not, and `#elseif` is the same kind as `#elif`.
    const std::pair<std::string, IfKeywordParser::Kind> cases[] = {
        {"#if 1", IfKeywordParser::If},       {"#if(1)", IfKeywordParser::If},
        {"#ifdef X", IfKeywordParser::Ifdef}, {"#ifndef X", IfKeywordParser::Ifndef},
        {"#else", IfKeywordParser::Else},     {"#elif 1", IfKeywordParser::Elif},
        {"#elseif 1", IfKeywordParser::Elif}, {"#  endif", IfKeywordParser::Endif},
        {"#iffy", IfKeywordParser::None},     {"#define X", IfKeywordParser::None},
        {"if 1", IfKeywordParser::None},      {"#If 1", IfKeywordParser::None},
    };
    for (const auto& [row, kind] : cases)
    {
        // Kept in a variable because the range only refers to the text, which has to live through
        // the parse.
        const std::u16string text = Wide(row);
        IfKeywordParser parser;
        Parsing::TryParse(parser, Parsing::StringRange(text));
        EXPECT_EQ(parser.GetKind(), kind) << row;
    }
    const std::u16string text = u"#if(1) ";
    IfKeywordParser parser;
    // The parser takes the keyword alone and returns the rest untouched, including the trailing
    // blank, for the condition to be read from.
    EXPECT_EQ(Parsing::TryParse(parser, Parsing::StringRange(text)).View(), u"(1) ");
}

TEST(DefinedSymbolEvaluatorTest, StrictAndLenientDifferOnlyForNamesWithoutValue)
{
    MacroTable table;
    // The two arrays run in parallel. A macro with parameters is registered with its parameter
    // list as part of the name text.
    const std::u16string names[] = {u"ONE", u"NAME", u"F(x)"};
    const std::u16string values[] = {u"1", u"other", u"x * 2"};
    for (int i = 0; i < 3; ++i)
    {
        RegisterDefinition(table, Parsing::StringRange(names[i]), Parsing::StringRange(values[i]));
    }
    MacroExpander expander(table);
    // The flag decides what happens to a name that yields no number: the strict evaluator reports
    // it as unknown, the lenient one accepts it as 0.
    const DefinedSymbolEvaluator strict(expander, true);
    const DefinedSymbolEvaluator lenient(expander, false);
    struct Case
    {
        std::u16string symbol;
        bool strictKnows;
        int value;
    };
    // `F(3)` expands to `3 * 2` and gives 6. `NAME` is defined, but its value `other` is no
    // number, so it fares like a missing name. A `defined` test is known even to the strict
    // evaluator, whatever its answer.
    const Case cases[] = {
        {u"ONE", true, 1},
        {u"F(3)", true, 6},
        {u"defined(ONE)", true, 1},
        {u"defined ( F )", true, 1},
        {u"defined(MISSING)", true, 0},
        {u"defined", true, 0},
        {u"NAME", false, 0},
        {u"MISSING", false, 0},
    };
    for (const Case& c : cases)
    {
        const General::ConstStringRange symbol(c.symbol);
        int value = -1;
        EXPECT_EQ(strict.Evaluate(symbol, value), c.strictKnows) << Platform::Utf16ToUtf8(c.symbol);
        // Reset to a value no case expects, so that a result left by the strict call, or none
        // written at all, cannot pass.
        value = -1;
        EXPECT_TRUE(lenient.Evaluate(symbol, value));
        EXPECT_EQ(value, c.value) << Platform::Utf16ToUtf8(c.symbol);
    }
}

TEST(ConditionalDriverTest, BlockLeftOpenReportsItsLine)
{
    // The `#endif` in row 4 closes the `#ifdef` of row 3, which leaves the `#if` of row 2 open at
    // the end.
    const std::u16string text = u"a\n#if 1\n#ifdef X\n#endif\nb";
    FileLineCollection lines;
    std::u16string result;
    StringPreprocessorResultStream stream(lines, result);
    try
    {
        CppPreprocessor::Preprocess(u"", u"Root.h", text, {}, stream);
        // Reached only when nothing was thrown; without it the test would pass silently.
        FAIL() << "no error";
    }
    catch (const CppPreprocessor2Exception& error)
    {
        EXPECT_EQ(Platform::Utf16ToUtf8(error.What()),
                  "Couldn't find matching #endif for #if/#ifdef/#ifndef");
        // The driver was given `Root.h`, but the error carries the name in lower case.
        EXPECT_EQ(error.FileName(), u"root.h");
        // The reported line is where the open block starts, not row 5, where the text ends and the
        // gap is noticed.
        EXPECT_EQ(error.LineNumber(), 2u);
    }
}

TEST(ConditionalDriverTest, ConditionsSeeEarlierDefinitions)
{
    const std::u16string text = u"#define WINVER 0x0601\n#if WINVER >= 0x0600\nvista\n#else\nxp\n#endif";
    FileLineCollection lines;
    std::u16string result;
    StringPreprocessorResultStream stream(lines, result);
    CppPreprocessor::Preprocess(u"", u"root.h", text, {}, stream);
    // Six input rows give six CR LF lines. The definition comes out as a constant with its number
    // as written, and directives and the skipped `xp` leave empty lines.
    EXPECT_EQ(Platform::Utf16ToUtf8(result), "const int WINVER = 0x0601;\r\n\r\nvista\r\n\r\n\r\n\r\n");
}

// In an inactive region only the conditional directives count: a `#define`, an `#undef`, an
// `#include` of a file that does not exist, a `#pragma` and a nested condition that cannot be
// evaluated change nothing and raise nothing, and every row still gives its output line.
TEST(ConditionalDriverTest, InactiveRegionsTakeNoOtherStep)
{
    // The malformed `# if (((` in row 7 must still count as a level, or the `#endif` in row 9
    // would close the outer block. `#elif KEEP` in row 11 is taken only because the skipped
    // `#undef` had no effect, and `#ifdef DROPPED` fails because the skipped `#define` had none.
    const std::u16string text = u"#define KEEP 1\n"
                                u"#if 0\n"
                                u"#define DROPPED 2\n"
                                u"#undef KEEP\n"
                                u"#include <missing.h>\n"
                                u"#pragma pack(push, 1)\n"
                                u"  # if (((\n"
                                u"#elif (((\n"
                                u"#endif\n"
                                u"int dropped;\n"
                                u"#elif KEEP\n"
                                u"#ifdef DROPPED\n"
                                u"int no;\n"
                                u"#else\n"
                                u"int yes;\n"
                                u"#endif\n"
                                u"#else\n"
                                u"int dropped;\n"
                                u"#endif\n"
                                u"int after = KEEP;";
    FileLineCollection lines;
    std::u16string result;
    StringPreprocessorResultStream stream(lines, result);
    CppPreprocessor::Preprocess(u"", u"root.h", text, {}, stream);
    std::string expected = "const int KEEP = 1;\r\n";
    // Rows 2 to 19 are directives or skipped text and come out empty, except row 15, the `int
    // yes;` in the branch that is taken.
    for (int row = 2; row <= 19; ++row)
    {
        expected += row == 15 ? "int yes;\r\n" : "\r\n";
    }
    expected += "int after = 1;\r\n";
    EXPECT_EQ(Platform::Utf16ToUtf8(result), expected);
    // One entry for each of the 20 input rows, so the line map stays in step with the output.
    EXPECT_EQ(lines.Lines().size(), 20u);
}

} // namespace
} // namespace CppPreprocessor2
