// The Parsing family's range operations, scanner objects and searches. Every scan is one forward
// loop over the range with a depth counter where brackets nest, so deep nesting costs no stack.
#include "parser/text/Scanners.h"

#include "parser/platform/CharClass.h"

#include <array>
#include <cstddef>

namespace Parsing
{

// One flag per code unit below 256, filled once by the lambda when the table is initialised.
// Whitespace and punctuation end a word, except `_` and `$`, which are tested first and stay part
// of it.
const std::array<bool, 256> WordTerminators = []
{
    std::array<bool, 256> terminators{};
    for (unsigned c = 0; c < 256; ++c)
    {
        const auto unit = static_cast<char16_t>(c);
        terminators[c] = General::StringHelpers::IsSpace(unit) ||
                         (unit != u'_' && unit != u'$' && Platform::IsWidePunct(unit));
    }
    return terminators;
}();

namespace
{

// The closing `quote` of the literal whose opening quote is at `open`, a backslash making the next
// character ordinary; `end` when the literal is not closed.
const char16_t* FindClosingQuote(const char16_t* open, const char16_t* end, char16_t quote)
{
    const char16_t* p = open + 1;
    while (p != end && *p != quote)
    {
        // Without the `p + 1 != end` test, a backslash as the last character would carry `p` past
        // `end` and the loop would miss its stop.
        if (*p == u'\\' && p + 1 != end)
        {
            ++p;
        }
        ++p;
    }
    return p;
}

} // namespace

// An empty range starts with nothing, not even an empty `other`; a non-empty range does start with
// an empty `other`.
bool StringRange::StartsWith(StringRange other) const
{
    return !Empty() && View().starts_with(other.View());
}

void StringRange::SkipLeadingWhitespace()
{
    begin = SkipSpace(begin, end);
}

void StringRange::TrimTrailingWhitespace()
{
    while (end != begin && General::StringHelpers::IsSpace(end[-1]))
    {
        --end;
    }
}

// `p` must stand on the opening quote, since that character is read before any comparison with
// `end`.
const char16_t* SkipLiteral(const char16_t* p, const char16_t* end, UnclosedLiteral unclosed)
{
    const char16_t quote = *p;
    const bool stopsAtLineBreak = unclosed == UnclosedLiteral::StopsAtLineBreak;
    for (++p; p != end && *p != quote && !(stopsAtLineBreak && (*p == u'\r' || *p == u'\n')); ++p)
    {
        // The escaped character is stepped over unexamined, so a quote there does not end the
        // literal: `"a\"b"x` ends just before `x`.
        if (*p == u'\\' && p + 1 != end)
        {
            ++p;
        }
    }
    // A closing quote is consumed; a line break that stopped the scan is left for the caller.
    return p != end && *p == quote ? p + 1 : p;
}

// A result that begins where `input` does means no word was found, which is how TryParse
// recognises failure.
StringRange WordParser::Parse(StringRange input)
{
    const char16_t* p = input.begin;
    while (p != input.end && !IsTerminator(*p))
    {
        ++p;
    }
    return StringRange(p, input.end);
}

bool WordParser::IsTerminator(char16_t c) const
{
    return IsWordTerminator(c);
}

// Failure returns `input` unchanged and leaves `mContents` as it was. For `( a ) b` the contents
// are `a` and the rest starts at `b`.
StringRange BracketParser::Parse(StringRange input)
{
    if (input.Empty() || *input.begin != mOpen)
    {
        return input;
    }
    const char16_t* const after = FindMatchingBracket(input, mOpen, mClose);
    if (after == nullptr)
    {
        return input;
    }
    mContents = StringRange(input.begin + 1, after - 1);
    mContents.SkipLeadingWhitespace();
    mContents.TrimTrailingWhitespace();
    return StringRange(SkipSpace(after, input.end), input.end);
}

void BracketParser::Reset()
{
    mContents = StringRange();
}

StringRange QuotesParser::Parse(StringRange input)
{
    if (input.Empty() || *input.begin != mQuote)
    {
        return input;
    }
    const char16_t* const close = FindClosingQuote(input.begin, input.end, mQuote);
    if (close == input.end)
    {
        return input;
    }
    mContents = StringRange(input.begin + 1, close);
    return StringRange(close + 1, input.end);
}

// Empties the contents but keeps their position, where BracketParser drops its pointers too.
void QuotesParser::Reset()
{
    mContents.end = mContents.begin;
}

// Blank input comes back untouched without calling the parser. When the parser takes nothing, the
// result has still lost its leading whitespace and `mToken` keeps its earlier value, so a moved
// `begin` alone does not prove a match.
StringRange TryParse(ParserBase& parser, StringRange input)
{
    const char16_t* const start = SkipSpace(input.begin, input.end);
    if (start == input.end)
    {
        return input;
    }
    StringRange rest = parser.Parse(StringRange(start, input.end));
    if (rest.begin == start)
    {
        return rest;
    }
    // BracketParser already skips the blanks after its group, so they are trimmed off the token
    // here.
    StringRange token(start, rest.begin);
    token.TrimTrailingWhitespace();
    parser.mToken = token;
    rest.SkipLeadingWhitespace();
    return rest;
}

// Expects `r` to start at the opening bracket, as both callers here ensure. Brackets inside
// literals are not counted: `(")")` matches at its last character.
const char16_t* FindMatchingBracket(StringRange r, char16_t open, char16_t close)
{
    std::ptrdiff_t depth = 0;
    for (const char16_t* p = r.begin; p != r.end; ++p)
    {
        const char16_t c = *p;
        if (c == u'"' || c == u'\'')
        {
            p = FindClosingQuote(p, r.end, c);
            // An unclosed literal runs to the end of the range, so no closing bracket can follow
            // it.
            if (p == r.end)
            {
                return nullptr;
            }
        }
        else if (c == open)
        {
            ++depth;
        }
        else if (c == close && --depth == 0)
        {
            return p + 1;
        }
    }
    return nullptr;
}

// With `skipDoubleQuotes`, no match can start at or inside a double-quoted literal, and an
// unclosed one ends the search. Single quotes are not special.
const char16_t* FindText(StringRange r, const char16_t* text, bool skipDoubleQuotes)
{
    const std::u16string_view wanted = TextView(text);
    for (const char16_t* p = r.begin; p != r.end; ++p)
    {
        if (skipDoubleQuotes && *p == u'"')
        {
            p = FindClosingQuote(p, r.end, u'"');
            if (p == r.end)
            {
                return nullptr;
            }
        }
        else if (StringRange(p, r.end).View().starts_with(wanted))
        {
            return p;
        }
    }
    return nullptr;
}

// Appends to `out` without clearing it. `a, f(b,c),` gives `a`, `f(b,c)` and an empty piece.
void SplitTopLevelCommas(StringRange r, std::vector<StringRange>& out)
{
    if (r.Empty())
    {
        return;
    }
    const auto appendPiece = [&out](const char16_t* begin, const char16_t* end)
    {
        StringRange piece(begin, end);
        piece.TrimTrailingWhitespace();
        out.push_back(piece);
    };

    const char16_t* pieceBegin = SkipSpace(r.begin, r.end);
    const char16_t* p = pieceBegin;
    while (p != r.end)
    {
        const char16_t c = *p;
        if (c == u',')
        {
            appendPiece(pieceBegin, p);
            pieceBegin = SkipSpace(p + 1, r.end);
            p = pieceBegin;
            continue;
        }
        // A group that a BracketParser or QuotesParser would take through TryParse is stepped over
        // whole, with the blanks after it; one that does not close is an ordinary character.
        const char16_t* groupEnd = nullptr;
        if (c == u'(' || c == u'[' || c == u'{')
        {
            const char16_t close = c == u'(' ? u')' : (c == u'[' ? u']' : u'}');
            groupEnd = FindMatchingBracket(StringRange(p, r.end), c, close);
        }
        else if (c == u'"' || c == u'\'')
        {
            const char16_t* quote = FindClosingQuote(p, r.end, c);
            groupEnd = quote == r.end ? nullptr : quote + 1;
        }
        // An unclosed group advances by one character, so its commas still split: `(a,b` gives
        // `(a` and `b`.
        p = groupEnd != nullptr ? SkipSpace(groupEnd, r.end) : p + 1;
    }
    // The last piece has no comma after it; blank but non-empty input yields one empty piece here.
    appendPiece(pieceBegin, r.end);
}

} // namespace Parsing
