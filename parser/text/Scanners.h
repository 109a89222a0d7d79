// The Parsing family: a plain pointer pair over wide text and the tiny scanner objects that the
// preprocessor's row and directive code drives through TryParse, plus the bracket, text and comma
// searches built on them. Nothing here allocates except ToString and the piece list of
// SplitTopLevelCommas. Whitespace is every code unit of 32 or less.
#pragma once

#include "parser/platform/CharClass.h"
#include "parser/text/Ranges.h"

#include <array>
#include <bit>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Parsing
{

// A NUL-terminated text as a view; empty for null. Inline, so that a literal's length is known where
// it is compared.
inline std::u16string_view TextView(const char16_t* text)
{
    return text == nullptr ? std::u16string_view() : std::u16string_view(text);
}

// [begin, end) into text the range does not own; both null by default.
struct StringRange
{
    const char16_t* begin = nullptr;
    const char16_t* end = nullptr;

    StringRange() = default;
    StringRange(const char16_t* first, const char16_t* last) : begin(first), end(last) {}
    // The whole text of `text`.
    explicit StringRange(const std::u16string& text) : begin(text.data()), end(text.data() + text.size()) {}
    // A view of a temporary would dangle at once.
    explicit StringRange(std::u16string&&) = delete;

    bool Empty() const { return begin == end; }
    std::size_t Size() const { return static_cast<std::size_t>(end - begin); }
    // The characters as a view; empty for an empty range.
    std::u16string_view View() const
    {
        return Empty() ? std::u16string_view() : std::u16string_view(begin, Size());
    }
    // A new string with the characters.
    std::u16string ToString() const { return std::u16string(View()); }

    // The range holds exactly the NUL-terminated `text`.
    bool Equals(const char16_t* text) const { return View() == TextView(text); }
    // The range is not empty and begins with `text`.
    bool StartsWith(const char16_t* text) const { return !Empty() && View().starts_with(TextView(text)); }
    // The range is not empty and begins with the characters of `other`.
    bool StartsWith(StringRange other) const;
    // Lexicographic by code unit, a proper prefix first: the ordering of the symbol maps.
    bool operator<(const StringRange& other) const { return View() < other.View(); }

    // Moves `begin` forward over whitespace.
    void SkipLeadingWhitespace();
    // Moves `end` backward over whitespace, never past `begin`.
    void TrimTrailingWhitespace();
};

// The first position at or after `p` that is no whitespace; `end` when there is none.
inline const char16_t* SkipSpace(const char16_t* p, const char16_t* end)
{
    while (p != end && General::StringHelpers::IsSpace(*p))
    {
        ++p;
    }
    return p;
}

// Where a string or character literal that is never closed stops.
enum class UnclosedLiteral
{
    // At the first line break: a scan of a whole text, where one stray quote must not take the
    // rest of the text with it.
    StopsAtLineBreak,
    // At the end of the range: a scan of one declaration's text.
    RunsToEnd,
};

// `p` moved past the string or character literal whose opening quote it is on: after the closing
// quote (a backslash making the next code unit ordinary), or where `unclosed` stops a literal that
// is not closed: onto the line break, or at `end`.
const char16_t* SkipLiteral(const char16_t* p, const char16_t* end, UnclosedLiteral unclosed);

// `r` without whitespace at either end.
inline StringRange Trimmed(StringRange r)
{
    r.begin = SkipSpace(r.begin, r.end);
    while (r.end != r.begin && General::StringHelpers::IsSpace(r.end[-1]))
    {
        --r.end;
    }
    return r;
}

// `text` without whitespace at either end, as a view into the same characters.
inline std::u16string_view Trimmed(std::u16string_view text)
{
    const StringRange trimmed = Trimmed(StringRange(text.data(), text.data() + text.size()));
    return std::u16string_view(trimmed.begin, trimmed.Size());
}

// The word terminators among the first 256 code units, for IsWordTerminator.
extern const std::array<bool, 256> WordTerminators;

// True for the code units that end a word: whitespace, and punctuation other than `_` and `$`.
// The rule of WordParser, from a table, since it runs for every character of every row.
inline bool IsWordTerminator(char16_t c)
{
    return c < 256 ? WordTerminators[c] : Platform::IsWidePunct(c);
}

// One past the word that starts at `p` (the code units up to the first terminator), or `p` when
// none does.
inline const char16_t* WordEnd(const char16_t* p, const char16_t* end)
{
    while (p != end && !IsWordTerminator(*p))
    {
        ++p;
    }
    return p;
}

// The first code unit in [p, end) that is one of `Units`, or `end`. Looks at eight code units a
// step where SSE2 is there, for the searches that run over every character of every file.
template <char16_t... Units> const char16_t* FindFirstOf(const char16_t* p, const char16_t* end)
{
#if defined(__SSE2__)
    for (; end - p >= 8; p += 8)
    {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i found = (_mm_cmpeq_epi16(block, _mm_set1_epi16(static_cast<short>(Units))) | ...);
        if (const auto mask = static_cast<unsigned>(_mm_movemask_epi8(found)); mask != 0)
        {
            return p + std::countr_zero(mask) / 2;
        }
    }
#endif
    while (p != end && ((*p != Units) && ...))
    {
        ++p;
    }
    return p;
}

// A scanner object. Its token is the text that the last successful TryParse consumed, without
// trailing whitespace; both null until then.
class ParserBase
{
public:
    ParserBase() = default;
    ParserBase(const ParserBase&) = default;
    ParserBase& operator=(const ParserBase&) = default;
    virtual ~ParserBase() = default;

    // Scans from `input.begin` and returns the rest; returning `input` unchanged means no match.
    virtual StringRange Parse(StringRange input) = 0;
    // Forgets the result fields of the last parse.
    virtual void Reset() {}

    const StringRange& GetToken() const { return mToken; }

private:
    friend StringRange TryParse(ParserBase& parser, StringRange input);

    StringRange mToken;
};

// { char that is not a terminator }
class WordParser : public ParserBase
{
public:
    StringRange Parse(StringRange input) override;
    // Whitespace, and punctuation other than `_` and `$`, end a word.
    virtual bool IsTerminator(char16_t c) const;
};

// open { ... } close, quotes inside honoured; the rest continues after whitespace
class BracketParser : public ParserBase
{
public:
    BracketParser(char16_t open, char16_t close) : mOpen(open), mClose(close) {}

    StringRange Parse(StringRange input) override;
    void Reset() override;

    // The text between the brackets, whitespace trimmed at both ends.
    const StringRange& GetContents() const { return mContents; }

private:
    char16_t mOpen;
    char16_t mClose;
    StringRange mContents;
};

// quote { char | '\' char } quote
class QuotesParser : public ParserBase
{
public:
    explicit QuotesParser(char16_t quote) : mQuote(quote) {}

    StringRange Parse(StringRange input) override;
    void Reset() override;

    // The text between the quotes, as written.
    const StringRange& GetContents() const { return mContents; }

private:
    char16_t mQuote;
    StringRange mContents;
};

// Runs `parser` on `input` with leading whitespace skipped. When it consumes something, its token
// becomes the consumed text without trailing whitespace and the rest is returned with leading
// whitespace skipped; otherwise the token is untouched and the parser's own result is returned
// (`input` itself when only whitespace is left).
StringRange TryParse(ParserBase& parser, StringRange input);

// One past the `close` that balances the `open` depth counted from `r.begin`, skipping the
// contents of "..." and '...' literals (backslash escapes honoured). Null when `r` ends first or a
// literal is not closed.
const char16_t* FindMatchingBracket(StringRange r, char16_t open, char16_t close);

// The first position in `r` where the NUL-terminated `text` starts; with `skipDoubleQuotes` the
// contents of "..." literals are not searched and an unclosed `"` ends the search. Null when not
// found.
const char16_t* FindText(StringRange r, const char16_t* text, bool skipDoubleQuotes);

// Appends to `out` the pieces of `r` between commas that are outside (), [], {} groups and "...",
// '...' literals, each without surrounding whitespace. The last piece is always appended (`a,`
// gives `a` and an empty piece); an empty `r` gives none.
void SplitTopLevelCommas(StringRange r, std::vector<StringRange>& out);

} // namespace Parsing
