// Tests of the lexical parsers: symbols, numbers, literals and their errors, the standard type
// names, bracket groups (against a bracket-matching oracle over a real Windows header, and with
// the nesting limit), array dimensions, namespace qualifiers and template heads.
#include "parser/declarations/core/LexicalParsers.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace CppParser
{
namespace
{

std::string Narrow(std::u16string_view text)
{
    return std::string(text.begin(), text.end());
}

// One row for any lexical parser. Failing rows set match and next to u"" and 0, which aren't read;
// in a matching row, u'\0' as next means that the cursor reached the end of the text.
struct TokenCase
{
    std::function<std::unique_ptr<ParserBase>()> make;
    std::u16string text;
    bool matches;
    std::u16string match;
    char16_t next; // the code unit at the cursor after a match
};

// The constructor arguments are captured by value, because the factory runs long after the table
// is built. StringLiteralParser gets its quote character this way, and BracketParser its opening
// and closing pair.
template <class T, class... Args> std::function<std::unique_ptr<ParserBase>()> Make(Args... args)
{
    return [=] { return std::make_unique<T>(args...); };
}

class TokenParserTest : public testing::TestWithParam<TokenCase>
{
};

TEST_P(TokenParserTest, MatchesAsTableSays)
{
    const TokenCase& c = GetParam();
    std::unique_ptr<ParserBase> parser = c.make();
    const char16_t* cursor = c.text.c_str();
    ASSERT_EQ(parser->Parse(cursor), c.matches) << Narrow(c.text);
    if (c.matches)
    {
        EXPECT_EQ(parser->GetMatch().View(), c.match) << Narrow(c.text);
        // The cursor stands behind the white space that follows the token, while the match ends
        // before it: "abc def" gives the match "abc" and the next code unit "d".
        EXPECT_EQ(*cursor, c.next) << Narrow(c.text);
    }
    else
    {
        // A refused token must leave the cursor on its original address, even when part of it was
        // acceptable, as in "12abc" or "((a)".
        EXPECT_EQ(cursor, c.text.c_str());
    }
}

// A symbol is a run of identifier characters with no further demands: it may start with a digit,
// as "2D" does, may contain "$", and may be a keyword such as "const". Empty text is a failure,
// not an empty match.
INSTANTIATE_TEST_SUITE_P(Symbols, TokenParserTest,
                         testing::Values(TokenCase{Make<SymbolParser>(), u"abc def", true, u"abc", u'd'},
                                         TokenCase{Make<SymbolParser>(), u"2D;", true, u"2D", u';'},
                                         TokenCase{Make<SymbolParser>(), u"$x_1::", true, u"$x_1", u':'},
                                         TokenCase{Make<SymbolParser>(), u"const", true, u"const", u'\0'},
                                         TokenCase{Make<SymbolParser>(), u"+a", false, u"", 0},
                                         TokenCase{Make<SymbolParser>(), u"", false, u"", 0}));

// A number must not run into an identifier character, so "12abc", "10L" and "0x10U" fail as a
// whole instead of matching their digits. "0x" needs at least one hex digit. A dot does end a
// number, so "1.5" matches just "1", and a sign isn't part of it.
INSTANTIATE_TEST_SUITE_P(Numbers, TokenParserTest,
                         testing::Values(TokenCase{Make<NumberParser>(), u"0x1F]", true, u"0x1F", u']'},
                                         TokenCase{Make<NumberParser>(), u"0X1f ,", true, u"0X1f", u','},
                                         TokenCase{Make<NumberParser>(), u"0", true, u"0", u'\0'},
                                         TokenCase{Make<NumberParser>(), u"123 ;", true, u"123", u';'},
                                         TokenCase{Make<NumberParser>(), u"007)", true, u"007", u')'},
                                         TokenCase{Make<NumberParser>(), u"1.5", true, u"1", u'.'},
                                         TokenCase{Make<NumberParser>(), u"0x", false, u"", 0},
                                         TokenCase{Make<NumberParser>(), u"0x;", false, u"", 0},
                                         TokenCase{Make<NumberParser>(), u"12abc", false, u"", 0},
                                         TokenCase{Make<NumberParser>(), u"0x1G", false, u"", 0},
                                         TokenCase{Make<NumberParser>(), u"10L", false, u"", 0},
                                         TokenCase{Make<NumberParser>(), u"0x10U", false, u"", 0},
                                         TokenCase{Make<NumberParser>(), u"-1", false, u"", 0},
                                         TokenCase{Make<NumberParser>(), u"x1", false, u"", 0}));

// A backslash takes the next character with it: in "a\"b" the inner quote doesn't close the
// literal, while in "a\\" the second backslash is the escaped one and the quote after it closes.
// Adjacent literals aren't joined. The L prefix belongs to the match, but an L with no quote after
// it is no literal.
INSTANTIATE_TEST_SUITE_P(
    Literals, TokenParserTest,
    testing::Values(TokenCase{Make<StringLiteralParser>(u'"'), u"L\"a\\\"b\" x", true, u"L\"a\\\"b\"", u'x'},
                    TokenCase{Make<StringLiteralParser>(u'"'), u"\"a\\\\\" x", true, u"\"a\\\\\"", u'x'},
                    TokenCase{Make<StringLiteralParser>(u'"'), u"\"\";", true, u"\"\"", u';'},
                    TokenCase{Make<StringLiteralParser>(u'"'), u"\"a\" \"b\"", true, u"\"a\"", u'"'},
                    TokenCase{Make<StringLiteralParser>(u'\''), u"'c' ,", true, u"'c'", u','},
                    TokenCase{Make<StringLiteralParser>(u'\''), u"L'\\''", true, u"L'\\''", u'\0'},
                    TokenCase{Make<StringLiteralParser>(u'"'), u"'c'", false, u"", 0},
                    TokenCase{Make<StringLiteralParser>(u'\''), u"\"abc\"", false, u"", 0},
                    TokenCase{Make<StringLiteralParser>(u'"'), u"Lx", false, u"", 0},
                    TokenCase{Make<StringLiteralParser>(u'"'), u"L", false, u"", 0}));

// A group counts only its own pair of brackets. The round parser therefore closes "(a[) ]" at the
// first ")", and the brace parser closes at the brace inside the quotes. In "<a, v<b>> c" the ">>"
// closes two levels. The opening bracket must be the first character, so " ()" fails, and so does
// a group that isn't closed.
INSTANTIATE_TEST_SUITE_P(
    Brackets, TokenParserTest,
    testing::Values(TokenCase{Make<RoundBracketParser>(), u"( a ( b ) c ) x", true, u"( a ( b ) c )", u'x'},
                    TokenCase{Make<RoundBracketParser>(), u"(a[) ]", true, u"(a[)", u']'},
                    TokenCase{Make<SquareBracketParser>(), u"[f(]) ", true, u"[f(]", u')'},
                    TokenCase{Make<RoundBracketParser>(), u"(", false, u"", 0},
                    TokenCase{Make<RoundBracketParser>(), u"((a)", false, u"", 0},
                    TokenCase{Make<RoundBracketParser>(), u" ()", false, u"", 0},
                    TokenCase{Make<RoundBracketParser>(), u"[]", false, u"", 0},
                    TokenCase{Make<BracketParser>(u'<', u'>'), u"<a, v<b>> c", true, u"<a, v<b>>", u'c'},
                    TokenCase{Make<BracketParser>(u'{', u'}'), u"{ \"}\" }", true, u"{ \"}", u'"'}));

// One row for a literal that is never closed; quote is the character that the parser is built for.
struct LiteralErrorCase
{
    std::u16string text;
    char16_t quote;
};

class LiteralErrorTest : public testing::TestWithParam<LiteralErrorCase>
{
};

TEST_P(LiteralErrorTest, UnterminatedLiteralThrowsAtItsStart)
{
    // The row lives as long as the test, so the start, the cursor and the position in the
    // exception can be compared as pointers into the same text.
    const LiteralErrorCase& c = GetParam();
    const char16_t* start = c.text.c_str() + 2; // every case starts with two blanks
    const char16_t* cursor = start;
    StringLiteralParser parser(c.quote);
    try
    {
        parser.Parse(cursor);
        // FAIL returns from the test at once, so the cursor check at the end runs only after the
        // expected exception.
        FAIL() << "no exception for " << Narrow(c.text);
    }
    catch (const Exception& e)
    {
        EXPECT_EQ(e.What(), MismatchedQuotationMarks);
        // The reported position is where Parse was called. For the L"..." rows this is the L, not
        // the quote after it.
        EXPECT_EQ(e.GetPosition(), start) << Narrow(c.text);
    }
    EXPECT_EQ(cursor, start);
}

INSTANTIATE_TEST_SUITE_P(Unterminated, LiteralErrorTest,
                         testing::Values(LiteralErrorCase{u"  \"abc", u'"'},
                                         LiteralErrorCase{u"  \"abc\\", u'"'},
                                         LiteralErrorCase{u"  L\"abc\\\"", u'"'},
                                         LiteralErrorCase{u"  L\"", u'"'}, LiteralErrorCase{u"  'x", u'\''},
                                         LiteralErrorCase{u"  '\\'", u'\''}));

TEST(StandardTypeNamesTest, NamesNeedABoundary)
{
    // Each refusal has its own cause: "__int80", "int32" and "longer" begin with a listed name but
    // run on, "Int" differs in case, and "unsigned" isn't a standard type name to this list.
    struct Case
    {
        const char16_t* text;
        bool matches;
    } cases[] = {{u"__int8 x", true}, {u"__int80", false}, {u"int32", false},   {u"int*", true},
                 {u"longer", false},  {u"long", true},     {u"wchar_t*", true}, {u"unsigned", false},
                 {u"size_t)", true},  {u"Int", false},     {u"__ptr64", true},  {u"short int", true}};
    for (const Case& c : cases)
    {
        const char16_t* cursor = c.text;
        EXPECT_EQ(StandardTypeNames().MatchString(cursor), c.matches) << Narrow(c.text);
        // The cursor moves exactly when a name matches; where it stops isn't checked here.
        EXPECT_EQ(cursor != c.text, c.matches);
    }
}

TEST(StandardTypeNamesTest, HoldsEveryStandardNameAndIsSharedAndUnmatched)
{
    for (const char16_t* name :
         {u"void", u"bool", u"char", u"int", u"double", u"short", u"long", u"float", u"wchar_t", u"__int32",
          u"__int64", u"size_t", u"errno_t", u"__int8", u"__int16", u"__ptr32", u"__ptr64"})
    {
        const char16_t* cursor = name;
        EXPECT_TRUE(StandardTypeNames().MatchString(cursor)) << Narrow(name);
        // The whole name must be consumed. A shorter name that is a prefix of this one would leave
        // the cursor before the end.
        EXPECT_EQ(*cursor, 0);
    }
    // Two calls return the same object, so its state is shared by all callers.
    EXPECT_EQ(&StandardTypeNames(), &StandardTypeNames());
    // After all the successful calls above, the shared object still holds no match: MatchString
    // reports through its result and the cursor alone.
    EXPECT_FALSE(StandardTypeNames().IsMatch());
}

// "pack" comes first and agrees with the text in its "p" before it fails, so that attempt must
// leave the cursor in place for "push" to be tried from the same start.
TEST(StringMapParserTest, FirstMatchingStringInListOrderWins)
{
    StringMapParser map;
    map.Append(u"pack");
    map.Append(u"push");
    const char16_t* cursor = u"push (";
    ASSERT_TRUE(map.Parse(cursor));
    EXPECT_TRUE(map.GetMatch() == u"push");
    EXPECT_EQ(*cursor, u'(');
}

// GetValue is the text between the outer brackets without the white space at either end; inner
// white space stays. "( a ( b ) c )" gives "a ( b ) c". When there is nothing but white space
// inside, as in "( \t )", trimming from both ends has to stop at an empty value.
TEST(BracketParserTest, ValueExcludesInnerWhiteSpaceAtBothEnds)
{
    struct Case
    {
        std::function<std::unique_ptr<BracketParser>()> make;
        const char16_t* text;
        const char16_t* value;
    } cases[] = {
        {[] { return std::make_unique<RoundBracketParser>(); }, u"( a ( b ) c )", u"a ( b ) c"},
        {[] { return std::make_unique<RoundBracketParser>(); }, u"()", u""},
        {[] { return std::make_unique<RoundBracketParser>(); }, u"( \t )", u""},
        {[] { return std::make_unique<SquareBracketParser>(); }, u"[]", u""},
        {[] { return std::make_unique<SquareBracketParser>(); }, u"[ MAX_PATH + 1 ]", u"MAX_PATH + 1"},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<BracketParser> parser = c.make();
        const char16_t* cursor = c.text;
        ASSERT_TRUE(parser->Parse(cursor)) << Narrow(c.text);
        EXPECT_EQ(parser->GetValue().View(), std::u16string_view(c.value)) << Narrow(c.text);
    }
    RoundBracketParser parser;
    const char16_t* cursor = u"(x)";
    ASSERT_TRUE(parser.Parse(cursor));
    // Resetting must drop the value together with the match, or a reused parser would still show
    // the old "x".
    parser.ResetMatch();
    EXPECT_TRUE(parser.GetValue().IsEmpty());
}

// Nested(2) gives "((x))". The opening brackets take the indices from 0 to depth - 1, which the
// position check for the nesting limit relies on.
std::u16string Nested(std::size_t depth, std::u16string_view inner = u"x")
{
    return std::u16string(depth, u'(') + std::u16string(inner) + std::u16string(depth, u')');
}

TEST(BracketParserTest, NestingUpToTheLimitParses)
{
    const std::u16string text = Nested(BracketParser::MaxNestingDepth);
    RoundBracketParser parser;
    const char16_t* cursor = text.c_str();
    ASSERT_TRUE(parser.Parse(cursor));
    EXPECT_EQ(*cursor, 0);
    // The text has no white space, so the value is everything except the two outer brackets.
    EXPECT_EQ(parser.GetValue().size(), text.size() - 2);
}

TEST(BracketParserTest, NestingBeyondTheLimitThrowsAndLeavesNoDepthBehind)
{
    // The first depth is the smallest that must be refused. The second is far beyond the limit and
    // must be stopped at the same place, however much deeper the text goes.
    for (std::size_t depth : {std::size_t(BracketParser::MaxNestingDepth) + 1, std::size_t(200000)})
    {
        const std::u16string text = Nested(depth);
        RoundBracketParser parser;
        const char16_t* cursor = text.c_str();
        try
        {
            parser.Parse(cursor);
            FAIL() << "no exception at depth " << depth;
        }
        catch (const Exception& e)
        {
            EXPECT_EQ(e.What(), BracketsNestedTooDeeply);
            // With a limit of N, the brackets at indices 0 to N - 1 are allowed and the one at
            // index N is the first too deep, so the position is the same for both depths.
            EXPECT_EQ(e.GetPosition(), text.c_str() + BracketParser::MaxNestingDepth);
        }
        EXPECT_EQ(cursor, text.c_str());
    }
    // The depth of the failed attempts was unwound: a group at the limit still parses.
    const std::u16string text = Nested(BracketParser::MaxNestingDepth);
    RoundBracketParser parser;
    const char16_t* cursor = text.c_str();
    EXPECT_TRUE(parser.Parse(cursor));
}

TEST(BracketParserTest, ManyUnclosedBracketsFailWithoutRescanning)
{
    // Each unclosed opening bracket would otherwise rescan the rest of the text from every later
    // one; with 400 of them that never ends.
    std::u16string text;
    // The brackets nest as deep as their count, so 400 has to stay within MaxNestingDepth; beyond
    // it Parse would throw, as in the test above, instead of returning false.
    for (int i = 0; i < 400; ++i)
    {
        text += u"(a ";
    }
    RoundBracketParser parser;
    const char16_t* cursor = text.c_str();
    EXPECT_FALSE(parser.Parse(cursor));
    EXPECT_EQ(cursor, text.c_str());
}

// Widens each byte to one code unit without decoding, so an index in the result is a byte offset
// in the file. A file that can't be opened gives an empty text, which the caller takes as a
// missing header.
std::u16string ReadHeader(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function named bytes.
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return std::u16string(bytes.begin(), bytes.end());
}

// For every opening bracket of a real header: the parser closes the group exactly where a
// bracket-matching stack does, and fails where the stack leaves the bracket open.
TEST(BracketParserTest, AgreesWithABracketStackOnARealHeader)
{
    const std::u16string text = ReadHeader("/usr/share/mingw-w64/include/winuser.h");
    if (text.empty())
    {
        GTEST_SKIP() << "mingw-w64 headers not installed";
    }
    // Each pair is checked over the whole text by itself. Comments and strings get no special
    // treatment on either side, and neither do operators such as "<<" or "->", so many brackets of
    // the second pair may have no partner.
    for (const auto& [open, close] : {std::pair{u'(', u')'}, std::pair{u'<', u'>'}})
    {
        // Holds the index of the closing bracket for each opening one; npos means that it stays
        // open. For "(a(b)" entry 2 becomes 4, while entry 0 keeps npos.
        std::vector<std::size_t> matching(text.size(), std::u16string::npos);
        std::vector<std::size_t> stack;
        for (std::size_t i = 0; i < text.size(); ++i)
        {
            // A closing bracket belongs to the latest bracket still open. One that comes while the
            // stack is empty has no partner and is ignored.
            if (text[i] == open)
            {
                stack.push_back(i);
            }
            else if (text[i] == close && !stack.empty())
            {
                matching[stack.back()] = i;
                stack.pop_back();
            }
        }
        std::size_t groups = 0;
        for (std::size_t i = 0; i < text.size(); ++i)
        {
            if (text[i] != open)
            {
                continue;
            }
            // Every opening bracket gets a new parser that starts right on it, so inner groups are
            // checked as groups of their own and not just as parts of the outer ones.
            BracketParser parser(open, close);
            const char16_t* cursor = text.c_str() + i;
            const bool parsed = parser.Parse(cursor);
            ASSERT_EQ(parsed, matching[i] != std::u16string::npos) << "at " << i;
            if (!parsed)
            {
                continue;
            }
            ++groups;
            // Compares the end of the match, one past the closing bracket, because the cursor may
            // have moved on over white space.
            ASSERT_EQ(parser.GetMatch().end(), text.c_str() + matching[i] + 1) << "at " << i;
        }
        // Keeps the test from passing without checking anything, for instance on a text with
        // hardly any closed groups.
        EXPECT_GT(groups, 10u);
    }
}

// White space between and inside the brackets is skipped, and an empty pair counts as a dimension
// with an empty value. The last element is therefore the "[]", which the check through rbegin
// confirms.
TEST(SquareBracketParserListTest, ReadsDimensionsInSourceOrder)
{
    SquareBracketParserList list;
    const char16_t* cursor = u"[10] [ 20 ][] x";
    ASSERT_TRUE(list.Parse(cursor));
    EXPECT_EQ(*cursor, u'x');
    std::vector<std::u16string> values;
    for (const SquareBracketParser* dimension : list)
    {
        values.emplace_back(dimension->GetValue().View());
    }
    EXPECT_EQ(values, (std::vector<std::u16string>{u"10", u"20", u""}));
    EXPECT_TRUE((*list.rbegin())->GetValue().IsEmpty());

    // Without a bracket at the cursor the list reports failure and stays empty; zero dimensions
    // don't count as a match.
    SquareBracketParserList none;
    const char16_t* other = u"x[1]";
    EXPECT_FALSE(none.Parse(other));
    EXPECT_TRUE(none.empty());
}

// The vectors names and templateArguments run in parallel, with one entry per qualifier and an
// empty string where there are no arguments. A row with empty vectors expects Parse to fail.
struct QualifierCase
{
    std::u16string text;
    std::vector<std::u16string> names;
    std::vector<std::u16string> templateArguments;
    char16_t next;
};

class NamespaceResolutionParserListTest : public testing::TestWithParam<QualifierCase>
{
};

TEST_P(NamespaceResolutionParserListTest, ReadsQualifiersAndStopsBeforeTheName)
{
    const QualifierCase& c = GetParam();
    NamespaceResolutionParserList list;
    const char16_t* cursor = c.text.c_str();
    // The expected result follows from the row: Parse succeeds exactly when at least one qualifier
    // is listed.
    ASSERT_EQ(list.Parse(cursor), !c.names.empty()) << Narrow(c.text);
    std::vector<std::u16string> names;
    std::vector<std::u16string> arguments;
    for (const NamespaceResolutionParser* qualifier : list)
    {
        names.emplace_back(qualifier->GetName().View());
        arguments.emplace_back(qualifier->GetTemplateArguments().GetValue().View());
    }
    EXPECT_EQ(names, c.names) << Narrow(c.text);
    EXPECT_EQ(arguments, c.templateArguments) << Narrow(c.text);
    EXPECT_EQ(*cursor, c.next) << Narrow(c.text);
}

// A name counts as a qualifier only when "::" follows it, after any template arguments. In
// "std::map<K, V> m" that leaves "std" alone, since no "::" comes after the ">". A leading "::" is
// a qualifier with an empty name, so "::Foo::" has two. A single colon separates nothing, and
// "A:B" fails with the cursor still on "A".
INSTANTIATE_TEST_SUITE_P(
    Qualifiers, NamespaceResolutionParserListTest,
    testing::Values(QualifierCase{u"::Foo::", {u"", u"Foo"}, {u"", u""}, u'\0'},
                    QualifierCase{u"A::B::C", {u"A", u"B"}, {u"", u""}, u'C'},
                    QualifierCase{u"A :: B ::\tC", {u"A", u"B"}, {u"", u""}, u'C'},
                    QualifierCase{u"std::vector<int>::iterator", {u"std", u"vector"}, {u"", u"int"}, u'i'},
                    QualifierCase{u"std::map<K, V> m", {u"std"}, {u""}, u'm'},
                    QualifierCase{u"::GetTickCount()", {u""}, {u""}, u'G'},
                    QualifierCase{u"A:B", {}, {}, u'A'}, QualifierCase{u"A", {}, {}, u'A'},
                    QualifierCase{u":", {}, {}, u':'}));

TEST(TemplateParsersTest, TemplateArgumentsBalanceNestedAngleBrackets)
{
    TemplateParametersParser arguments;
    const char16_t* cursor = u"<a, vector<b>> x";
    ASSERT_TRUE(arguments.Parse(cursor));
    EXPECT_TRUE(arguments.GetValue() == u"a, vector<b>");
    EXPECT_TRUE(arguments.GetMatch() == u"<a, vector<b>>");
    EXPECT_EQ(*cursor, u'x');

    // Read while the match is still held, so that the effect of the reset can be measured. The
    // pool is shared, which is why the check compares counts and doesn't expect a fixed number.
    const std::size_t live = ParserMemoryPool<BracketParser>::Instance().LiveCount();
    arguments.ResetMatch();
    // Exactly one BracketParser goes back to the pool: the matched argument list holds a single
    // one, although "<b>" is nested inside it.
    EXPECT_EQ(ParserMemoryPool<BracketParser>::Instance().LiveCount(), live - 1);
    EXPECT_TRUE(arguments.GetValue().IsEmpty());
}

// IsTemplated follows the match: false on a new parser, true after a successful Parse and false
// again after the reset. The value keeps the default argument with its parentheses, and the cursor
// skips the blank to stand on "struct".
TEST(TemplateParsersTest, TemplateHeadHoldsEverythingBetweenTheOuterBrackets)
{
    TemplateDefinitionParser head;
    EXPECT_FALSE(head.IsTemplated());
    const char16_t* cursor = u"template<class T, int N = sizeof(T)> struct S;";
    ASSERT_TRUE(head.Parse(cursor));
    EXPECT_TRUE(head.IsTemplated());
    EXPECT_TRUE(head.GetTemplateParameters().GetValue() == u"class T, int N = sizeof(T)");
    EXPECT_EQ(*cursor, u's');
    head.ResetMatch();
    EXPECT_FALSE(head.IsTemplated());
}

// The four texts lack, in turn, the arguments, the boundary after the keyword, the closing bracket
// and the keyword. In the first and third the keyword matches before the failure, so the cursor
// has to be taken back over it.
TEST(TemplateParsersTest, TemplateHeadNeedsKeywordAndArguments)
{
    for (const char16_t* text : {u"template x", u"templates<T>", u"template <T", u"<T> x"})
    {
        TemplateDefinitionParser head;
        const char16_t* cursor = text;
        EXPECT_FALSE(head.Parse(cursor)) << Narrow(text);
        EXPECT_EQ(cursor, text);
    }
}

} // namespace
} // namespace CppParser
