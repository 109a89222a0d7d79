// The General ranges: null and empty alike, and the word, literal, bracket and prefix scanners.
#include "parser/text/Ranges.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

using General::BracketedString;
using General::ConstStringRange;
using General::ParsedString;
using General::QuotedString;
using General::WordString;

// Checks the range type, a pair of pointers into text held elsewhere, and the scanners built on
// it. A scanner looks at the start of a range and yields the part it recognises, or an empty range
// when nothing fits. StringParser::Next then moves the range past that part, which is how scanners
// are chained. The strings scanned here are named variables, since a range is valid no longer than
// its text.
TEST(ConstStringRange, NullAndEmptyBehaveAlike)
{
    const std::u16string text = u"abc";
    const ConstStringRange null;
    // Empty but with a real address inside the text, unlike the default range, so equality cannot
    // rest on comparing pointers.
    const ConstStringRange empty(text.data() + 1, text.data() + 1);
    for (const ConstStringRange* r : {&null, &empty})
    {
        EXPECT_TRUE(r->empty());
        EXPECT_EQ(r->size(), 0u);
        EXPECT_EQ(r->ToString(), u"");
    }
    EXPECT_TRUE(null == empty);
    EXPECT_FALSE(null != empty);
    EXPECT_FALSE(null < empty);
    EXPECT_FALSE(empty < null);
    EXPECT_TRUE(null < ConstStringRange(text));
}

TEST(ConstStringRange, ComparesByCharacters)
{
    const std::u16string a = u"abc abd ab";
    const ConstStringRange abc(a.data(), a.data() + 3);
    const ConstStringRange abd(a.data() + 4, a.data() + 7);
    const ConstStringRange ab(a.data() + 8, a.data() + 10);
    const std::u16string copy = u"abc";
    // The same characters at another address, so this holds by content alone.
    EXPECT_TRUE(abc == ConstStringRange(copy));
    EXPECT_TRUE(abc != abd);
    EXPECT_TRUE(abc < abd);
    EXPECT_TRUE(ab < abc) << "a proper prefix is smaller";
    EXPECT_FALSE(abc < ab);

    // The keys point into `a`, and the lookup below uses a range over other storage, which works
    // because the order goes by characters.
    std::map<ConstStringRange, int> byRange{{abd, 2}, {abc, 1}};
    EXPECT_EQ(byRange.at(ConstStringRange(copy)), 1);
}

TEST(WordString, TakesWordCharactersOnly)
{
    const struct
    {
        std::u16string text;
        // A digit may come first, and `_` and `$` count as word characters.
        std::u16string word;
    } cases[] = {
        {u"9abc+1", u"9abc"}, {u"+x", u""}, {u"_a$b c", u"_a$b"}, {u"", u""}, {u"Zz09", u"Zz09"},
    };
    for (const auto& c : cases)
    {
        const WordString word{ConstStringRange(c.text)};
        EXPECT_EQ(word.ToString(), c.word);
        // Holds for the empty word too: it sits at the start of the text, not at null.
        EXPECT_EQ(word.begin(), c.text.data());
    }
    EXPECT_TRUE(WordString(ConstStringRange()).empty());
}

TEST(QuotedString, WidePrefixAndEscapedQuote)
{
    // Blanks may stand between the `L` and the quote. The escaped quote does not close the
    // literal, and the contents keep their backslash.
    const std::u16string text = u"L 'a\\'b' tail";
    const QuotedString literal(ConstStringRange(text), u'\'');
    EXPECT_TRUE(literal.IsUnicode());
    EXPECT_EQ(literal.GetContents().ToString(), u"a\\'b");
    EXPECT_EQ(literal.ToString(), u"L 'a\\'b'");
    EXPECT_EQ(literal.begin(), text.data());
}

TEST(QuotedString, EmptyWhenNotALiteral)
{
    // In the last text the second quote is escaped, so the literal stays open. An `L` without a
    // complete literal behind it does not count as a wide prefix.
    for (const std::u16string text : {u"'abc", u"abc'", u"", u"L", u"L x'", u"'\\'"})
    {
        const QuotedString literal(ConstStringRange(text), u'\'');
        EXPECT_TRUE(literal.empty()) << ConstStringRange(text).size();
        EXPECT_FALSE(literal.IsUnicode());
        EXPECT_TRUE(literal.GetContents().empty());
    }
    // An empty literal is still a literal: the range holds the two quotes and just the contents
    // are empty. That tells it apart from the failures above.
    const std::u16string plain = u"\"\" x";
    const QuotedString empty(ConstStringRange(plain), u'"');
    EXPECT_EQ(empty.ToString(), u"\"\"");
    EXPECT_TRUE(empty.GetContents().empty());
}

TEST(BracketedString, BalancedGroupAndTrimmedContents)
{
    // The group keeps its inner blanks while the contents are trimmed. Quotes have no meaning
    // here: in the last case the `)` between them closes the group, which gives `(")`.
    const struct
    {
        std::u16string text;
        std::u16string group;
        std::u16string contents;
    } cases[] = {
        {u"(a(b)c) d", u"(a(b)c)", u"a(b)c"},
        {u"(  x  )", u"(  x  )", u"x"},
        {u"()", u"()", u""},
        {u"(a", u"", u""},
        {u"x(a)", u"", u""},
        {u"(\")\")", u"(\")", u"\""},
    };
    for (const auto& c : cases)
    {
        const BracketedString group(ConstStringRange(c.text), u'(', u')');
        EXPECT_EQ(group.ToString(), c.group);
        EXPECT_EQ(group.GetContents().ToString(), c.contents);
        EXPECT_EQ(group.begin(), c.text.data());
    }
}

TEST(BracketedString, DeepNestingIsScannedWithoutRecursion)
{
    // At a million levels, one call per level would be likely to exhaust the stack.
    const std::size_t depth = 1'000'000;
    const std::u16string text = std::u16string(depth, u'(') + u"x" + std::u16string(depth, u')');
    const BracketedString group(ConstStringRange(text), u'(', u')');
    EXPECT_EQ(group.size(), text.size());
}

TEST(ParsedString, PrefixMatchNotWordMatch)
{
    // The match succeeds although the word goes on with `X`, so a caller that needs a whole word
    // has to check what follows. A prefix longer than the text gives an empty range.
    const std::u16string text = u"definedX";
    const std::u16string defined = u"defined";
    const std::u16string longer = u"definedXY";
    const std::u16string other = u"define!";
    EXPECT_EQ(ParsedString(ConstStringRange(text), ConstStringRange(defined)).ToString(), u"defined");
    EXPECT_TRUE(ParsedString(ConstStringRange(text), ConstStringRange(longer)).empty());
    EXPECT_TRUE(ParsedString(ConstStringRange(text), ConstStringRange(other)).empty());
    EXPECT_TRUE(ParsedString(ConstStringRange(), ConstStringRange(defined)).empty());
}

TEST(StringParser, SkipTrimAndNext)
{
    // The control character 1 counts as whitespace along with blank, tab and line ends.
    const std::u16string text = u" \t\x01 word \r\n";
    ConstStringRange r(text);
    General::StringParser::SkipWhitespace(r);
    General::StringParser::TrimTrailingWhitespace(r);
    EXPECT_EQ(r.ToString(), u"word");

    const std::u16string blank = u"   ";
    ConstStringRange allBlank(blank);
    General::StringParser::TrimTrailingWhitespace(allBlank);
    EXPECT_TRUE(allBlank.empty());
    // Trimming moves the end back to the start and no further, and leaves the start where it was.
    EXPECT_EQ(allBlank.begin(), blank.data());

    ConstStringRange null;
    General::StringParser::SkipWhitespace(null);
    General::StringParser::TrimTrailingWhitespace(null);
    EXPECT_EQ(null.begin(), nullptr);
}

TEST(StringParser, NextWithEmptyConsumedDoesNotSkip)
{
    const std::u16string text = u"  +x";
    ConstStringRange r(text);
    // No word starts at a blank, so nothing is consumed, and the leading blanks stay although
    // skipping is asked for.
    General::StringParser::Next(r, WordString(r), true);
    EXPECT_EQ(r.begin(), text.data());

    const std::u16string words = u"ab   cd";
    ConstStringRange w(words);
    // With true the three blanks behind `ab` go as well; with false, below, they remain.
    General::StringParser::Next(w, WordString(w), true);
    EXPECT_EQ(w.ToString(), u"cd");
    ConstStringRange kept(words);
    General::StringParser::Next(kept, WordString(kept), false);
    EXPECT_EQ(kept.ToString(), u"   cd");
}

TEST(StringHelpers, SkipWhitespaceStopsAtNul)
{
    const char16_t text[] = u" \t\n\x1f"
                            "x";
    const char16_t* p = text;
    General::StringHelpers::SkipWhitespace(p);
    EXPECT_EQ(*p, u'x');

    const char16_t blank[] = u"  ";
    const char16_t* q = blank;
    General::StringHelpers::SkipWhitespace(q);
    // IsSpace also accepts 0, so skipping a terminated string has to stop at the NUL by itself or
    // it would run past the end.
    EXPECT_EQ(q, blank + 2);

    EXPECT_TRUE(General::StringHelpers::IsSpace(0));
    EXPECT_TRUE(General::StringHelpers::IsSpace(32));
    EXPECT_FALSE(General::StringHelpers::IsSpace(33));
    // The no-break space is not whitespace here; the test covers the limit at 32.
    EXPECT_FALSE(General::StringHelpers::IsSpace(0xA0));
}
