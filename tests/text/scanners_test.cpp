// The Parsing scanners as the preprocessor drives them: TryParse over fresh parser objects, bracket
// and text searches that honour literals, and the top-level comma split.
#include "parser/text/Scanners.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using Parsing::BracketParser;
using Parsing::QuotesParser;
using Parsing::StringRange;
using Parsing::TryParse;
using Parsing::WordParser;

namespace
{

// The pieces are ranges that point into `text`, so each is copied to a string of its own before
// the function returns.
std::vector<std::u16string> Split(const std::u16string& text)
{
    std::vector<StringRange> pieces;
    Parsing::SplitTopLevelCommas(StringRange(text), pieces);
    std::vector<std::u16string> strings;
    for (const StringRange& piece : pieces)
    {
        strings.push_back(piece.ToString());
    }
    return strings;
}

} // namespace

TEST(StringRange, Operations)
{
    const std::u16string text = u"define X";
    const StringRange r(text);
    EXPECT_TRUE(r.Equals(u"define X"));
    EXPECT_FALSE(r.Equals(u"define"));
    EXPECT_TRUE(r.StartsWith(u"define"));
    EXPECT_FALSE(r.StartsWith(u"define X1"));
    // A default range starts with nothing, not even the empty text, although further down it
    // equals u"".
    EXPECT_FALSE(StringRange().StartsWith(u""));
    const std::u16string prefix = u"def";
    EXPECT_TRUE(r.StartsWith(StringRange(prefix)));
    EXPECT_TRUE(StringRange(prefix) < r);
    EXPECT_FALSE(r < StringRange(prefix));
    EXPECT_TRUE(StringRange().Equals(u""));
    EXPECT_EQ(StringRange().ToString(), u"");

    const std::u16string padded = u" \t x y \r\n";
    StringRange p(padded);
    p.SkipLeadingWhitespace();
    p.TrimTrailingWhitespace();
    EXPECT_EQ(p.ToString(), u"x y");
}

TEST(WordParser, StopsAtWhitespaceAndPunctuationButUnderscoreAndDollar)
{
    // TryParse skips the blanks before the word and those after it: "include <x>" leaves "<x>",
    // while "_a$1" stops at the plus sign and leaves "+b". A word may start with a digit. U+00E9,
    // a letter, belongs to the word, and U+00BF, a punctuation mark, ends it.
    const struct
    {
        std::u16string text;
        std::u16string token;
        std::u16string rest;
    } cases[] = {
        {u"  _a$1+b", u"_a$1", u"+b"},        {u"include <x>", u"include", u"<x>"}, {u"12ab(", u"12ab", u"("},
        {u"caf\u00e9 x", u"caf\u00e9", u"x"}, {u"a\u00bfb", u"a", u"\u00bfb"},
    };
    for (const auto& c : cases)
    {
        WordParser word;
        const StringRange rest = TryParse(word, StringRange(c.text));
        EXPECT_EQ(word.GetToken().ToString(), c.token);
        EXPECT_EQ(rest.ToString(), c.rest);
    }
}

// The preprocessor's loops cut words with WordEnd; every code unit must end a word there exactly
// when it ends one for WordParser.
TEST(WordEnd, EndsWordsWhereWordParserDoes)
{
    WordParser word;
    // The counter is wider than a code unit: a char16_t cannot exceed 0xFFFF, so it would wrap to
    // 0 and the loop would not end.
    for (char32_t c = 0; c <= 0xFFFF; ++c)
    {
        // The unit under test stands between two letters. If it ends a word, both scanners must
        // stop at offset 1; if not, both must run to offset 3. The assertion stops the test at the
        // first unit they disagree on and prints its number.
        const std::u16string text = {u'a', static_cast<char16_t>(c), u'b'};
        const StringRange all(text);
        ASSERT_EQ(Parsing::WordEnd(all.begin, all.end), word.Parse(all).begin) << static_cast<unsigned>(c);
        ASSERT_EQ(Parsing::IsWordTerminator(static_cast<char16_t>(c)),
                  word.IsTerminator(static_cast<char16_t>(c)));
    }
    EXPECT_EQ(Parsing::WordEnd(nullptr, nullptr), nullptr);
}

TEST(SkipSpaceAndTrimmed, EveryCodeUpTo32IsBlank)
{
    // Four blanks lead, codes 0, 1, 9 and 32, so the first character kept is at offset 4. Code 31
    // lies between x and y, and trimming touches the ends alone.
    const std::u16string text = {u'\0', 1, u'\t', u' ', u'x', 31, u'y', u'\r', u'\n', 32};
    const StringRange all(text);
    EXPECT_EQ(Parsing::SkipSpace(all.begin, all.end), all.begin + 4);
    EXPECT_EQ(Parsing::Trimmed(all).ToString(), (std::u16string{u'x', 31, u'y'}));
    const std::u16string blank = u" \t ";
    EXPECT_TRUE(Parsing::Trimmed(StringRange(blank)).Empty());
    EXPECT_EQ(Parsing::SkipSpace(blank.data(), blank.data() + blank.size()), blank.data() + blank.size());
}

TEST(SkipSpaceAndTrimmed, TrimmedViewKeepsTheCharactersBetweenTheBlanks)
{
    const std::u16string text = {u'\0', 1, u'\t', u' ', u'x', 31, u' ', u'y', u'\r', u'\n', 32};
    const std::u16string_view trimmed = Parsing::Trimmed(std::u16string_view(text));
    EXPECT_EQ(trimmed, (std::u16string{u'x', 31, u' ', u'y'}));
    // The view must point into the original text, just after its four leading blanks, and not at a
    // copy.
    EXPECT_EQ(trimmed.data(), text.data() + 4);
    const struct
    {
        std::u16string_view text;
        std::u16string_view trimmed;
    } cases[] = {
        {u"", u""}, {u" \t ", u""}, {u"a", u"a"}, {u"  16 ", u"16"}, {u"! a b !", u"! a b !"},
    };
    for (const auto& test : cases)
    {
        EXPECT_EQ(Parsing::Trimmed(test.text), test.trimmed);
    }
}

TEST(TryParse, NothingConsumedLeavesTokenAndSkipsLeadingWhitespace)
{
    // The quote is not closed, so the parser takes nothing and its token stays null. The returned
    // range has still moved past the two leading blanks, so a changed start does not prove that
    // something was parsed; the token tells.
    const std::u16string text = u"  'abc";
    QuotesParser quotes(u'\'');
    const StringRange rest = TryParse(quotes, StringRange(text));
    EXPECT_EQ(rest.begin, text.data() + 2);
    EXPECT_EQ(rest.end, text.data() + text.size());
    EXPECT_EQ(quotes.GetToken().begin, nullptr);

    // Text of blanks alone comes back from its first character, unlike the blanks before the quote
    // above, which were skipped.
    const std::u16string blank = u"   ";
    WordParser word;
    const StringRange same = TryParse(word, StringRange(blank));
    EXPECT_EQ(same.begin, blank.data());
    EXPECT_EQ(word.GetToken().begin, nullptr);
}

TEST(TryParse, BracketParserTrimsContentsAndSkipsAfter)
{
    const std::u16string text = u" <  stdio.h > rest";
    BracketParser brackets(u'<', u'>');
    const StringRange rest = TryParse(brackets, StringRange(text));
    EXPECT_EQ(brackets.GetContents().ToString(), u"stdio.h");
    EXPECT_EQ(brackets.GetToken().ToString(), u"<  stdio.h >");
    EXPECT_EQ(rest.ToString(), u"rest");
    brackets.Reset();
    EXPECT_EQ(brackets.GetContents().begin, nullptr);

    const std::u16string open = u"(a, b";
    BracketParser unclosed(u'(', u')');
    EXPECT_EQ(TryParse(unclosed, StringRange(open)).begin, open.data());
    EXPECT_EQ(unclosed.GetContents().begin, nullptr);
}

TEST(TryParse, QuotesParserKeepsContentsAsWritten)
{
    // The backslash keeps the quote after it from closing the literal. The contents keep that
    // backslash and the blanks at both ends, where BracketParser would trim the blanks.
    const std::u16string text = u"\" a\\\"b \"x";
    QuotesParser quotes(u'"');
    const StringRange rest = TryParse(quotes, StringRange(text));
    EXPECT_EQ(quotes.GetContents().ToString(), u" a\\\"b ");
    EXPECT_EQ(rest.ToString(), u"x");
    quotes.Reset();
    EXPECT_TRUE(quotes.GetContents().Empty());
}

TEST(FindMatchingBracket, SkipsLiteralsAndCountsDepth)
{
    const struct
    {
        std::u16string text;
        // Offset one past the closing bracket: in "(a(b)c) d" the depth goes 1, 2, 1, 0 and
        // reaches 0 at offset 6, which gives 7. An unclosed literal hides the bracket behind it,
        // so that search finds none.
        long long end; // -1: none
    } cases[] = {
        {u"(a(b)c) d", 7}, {u"(\")\")x", 5}, {u"(')')", 5}, {u"('\\'')", 6},
        {u"(a", -1},       {u"(\"a)", -1},   {u"", -1},     {u"((x)", -1},
    };
    for (const auto& c : cases)
    {
        const char16_t* end = Parsing::FindMatchingBracket(StringRange(c.text), u'(', u')');
        if (c.end < 0)
        {
            EXPECT_EQ(end, nullptr);
        }
        else
        {
            EXPECT_EQ(end, c.text.data() + c.end);
        }
    }
}

TEST(SkipLiteral, EndsAfterTheClosingQuoteOrWhereAnUnclosedLiteralStops)
{
    using Parsing::UnclosedLiteral;
    const struct
    {
        std::u16string text;
        UnclosedLiteral unclosed;
        // With a line break inside the quotes the scan stops at 3, on the break itself, or at 6,
        // after the closing quote, when the literal may run on. A backslash before the break
        // continues the literal, so that case reaches 6 even under StopsAtLineBreak. A backslash
        // as the last character must not carry the scan past the end.
        std::size_t stop;
    } cases[] = {
        {u"\"ab\" x", UnclosedLiteral::StopsAtLineBreak, 4},
        {u"\"ab\" x", UnclosedLiteral::RunsToEnd, 4},
        {u"'\\'' x", UnclosedLiteral::RunsToEnd, 4},
        {u"\"a'b\"", UnclosedLiteral::StopsAtLineBreak, 5},
        {u"\"ab\nc\"", UnclosedLiteral::StopsAtLineBreak, 3},
        {u"\"ab\r\nc\"", UnclosedLiteral::StopsAtLineBreak, 3},
        {u"\"ab\nc\"", UnclosedLiteral::RunsToEnd, 6},
        {u"\"a\\\nb\" x", UnclosedLiteral::StopsAtLineBreak, 6},
        {u"'ab", UnclosedLiteral::StopsAtLineBreak, 3},
        {u"'ab", UnclosedLiteral::RunsToEnd, 3},
        {u"\"a\\", UnclosedLiteral::RunsToEnd, 3},
    };
    for (const auto& c : cases)
    {
        const char16_t* begin = c.text.data();
        EXPECT_EQ(Parsing::SkipLiteral(begin, begin + c.text.size(), c.unclosed), begin + c.stop)
            << std::string(c.text.begin(), c.text.end());
    }
}

TEST(FindText, OptionallySkipsStrings)
{
    const std::u16string text = u"a \"(x\" (y";
    const StringRange r(text);
    EXPECT_EQ(Parsing::FindText(r, u"(", false), text.data() + 3);
    EXPECT_EQ(Parsing::FindText(r, u"(", true), text.data() + 7);
    EXPECT_EQ(Parsing::FindText(r, u"z", false), nullptr);
    // The second quote is escaped, so the literal stays open and takes in the bracket at offset 5.
    const std::u16string unclosed = u"\"a\\\" (";
    EXPECT_EQ(Parsing::FindText(StringRange(unclosed), u"(", true), nullptr);
    EXPECT_EQ(Parsing::FindText(StringRange(unclosed), u"(", false), unclosed.data() + 5);
    const std::u16string tail = u"ab";
    EXPECT_EQ(Parsing::FindText(StringRange(tail), u"abc", false), nullptr);
}

TEST(SplitTopLevelCommas, Pieces)
{
    using Pieces = std::vector<std::u16string>;
    EXPECT_EQ(Split(u"f(a,b), [x,y], 'c,d'"), (Pieces{u"f(a,b)", u"[x,y]", u"'c,d'"}));
    // A comma at the end opens one more piece, an empty one, and two lone commas give three; yet
    // empty text gives no piece at all.
    EXPECT_EQ(Split(u"a,"), (Pieces{u"a", u""}));
    EXPECT_EQ(Split(u""), Pieces{});
    EXPECT_EQ(Split(u" a , b "), (Pieces{u"a", u"b"}));
    EXPECT_EQ(Split(u"{1,2},\"x,\\\"y\""), (Pieces{u"{1,2}", u"\"x,\\\"y\""}));
    EXPECT_EQ(Split(u",,"), (Pieces{u"", u"", u""}));
    EXPECT_EQ(Split(u"(a,b"), (Pieces{u"(a", u"b"})) << "an unclosed group does not hide commas";
    EXPECT_EQ(Split(u"g( (a, b) ) c, d"), (Pieces{u"g( (a, b) ) c", u"d"}));
}

// The split as the parser objects state it: at each character the three bracket parsers and the
// two quote parsers are tried through TryParse, and a group one of them takes is stepped over.
std::vector<std::u16string> SplitByParsers(const std::u16string& text)
{
    std::vector<std::u16string> pieces;
    const StringRange r(text);
    if (r.Empty())
    {
        return pieces;
    }
    BracketParser round(u'(', u')');
    BracketParser square(u'[', u']');
    BracketParser curly(u'{', u'}');
    QuotesParser doubleQuotes(u'"');
    QuotesParser singleQuotes(u'\'');
    Parsing::ParserBase* const groups[] = {&round, &square, &curly, &doubleQuotes, &singleQuotes};
    const auto append = [&](const char16_t* begin, const char16_t* end)
    {
        // Only the end needs trimming, since `pieceBegin` is set after the leading blanks were
        // skipped.
        StringRange piece(begin, end);
        piece.TrimTrailingWhitespace();
        pieces.push_back(piece.ToString());
    };
    StringRange rest(r);
    rest.SkipLeadingWhitespace();
    const char16_t* pieceBegin = rest.begin;
    const char16_t* p = pieceBegin;
    while (p != r.end)
    {
        if (*p == u',')
        {
            append(pieceBegin, p);
            StringRange after(p + 1, r.end);
            after.SkipLeadingWhitespace();
            pieceBegin = p = after.begin;
            continue;
        }
        const char16_t* next = p;
        for (Parsing::ParserBase* group : groups)
        {
            // TryParse also skips leading blanks when the parser then takes nothing, so `next` can
            // differ from `p` with no group consumed. In "a  ,b" the call at offset 1 gives 3, the
            // comma. That is harmless here: the characters passed over are blanks, so no comma is
            // lost.
            next = TryParse(*group, StringRange(p, r.end)).begin;
            if (next != p)
            {
                break;
            }
        }
        // An opening bracket or quote with no partner is stepped over like an ordinary character,
        // so in "(a,b" the loop still reaches the comma and splits there.
        p = next != p ? next : p + 1;
    }
    // The text after the last comma is a piece even when empty, so "a," ends with an empty one.
    append(pieceBegin, r.end);
    return pieces;
}

TEST(SplitTopLevelCommas, AgreesWithTheParserObjects)
{
    const char16_t alphabet[] = u"a ,([{)]}\"'\\";
    // The fixed seed repeats the same texts on each run. The product wraps modulo 2^32, and the
    // high bits are used because the low bits of such a generator repeat quickly. The first step
    // gives 1222621274, whose upper half is 18655, so the first text has 18655 % 20 = 15
    // characters.
    std::uint32_t random = 5;
    for (int i = 0; i < 100000; ++i)
    {
        std::u16string text;
        random = random * 1103515245u + 12345u;
        for (std::uint32_t length = (random >> 16) % 20; length != 0; --length)
        {
            random = random * 1103515245u + 12345u;
            // The size less one leaves out the zero that ends the literal.
            text += alphabet[(random >> 16) % (std::size(alphabet) - 1)];
        }
        ASSERT_EQ(Split(text), SplitByParsers(text)) << std::string(text.begin(), text.end());
    }
}

TEST(SplitTopLevelCommas, DeepNestingIsOnePiece)
{
    // The inner comma is 200,000 brackets deep and must stay hidden, while the last one splits. A
    // splitter that recursed once per bracket could run out of stack here.
    const std::size_t depth = 200'000;
    const std::u16string text = std::u16string(depth, u'(') + u"a,b" + std::u16string(depth, u')') + u",c";
    EXPECT_EQ(Split(text).size(), 2u);
}
