// Non-owning views over wide text and the small scanners of the General family: a word, a quoted
// literal, a balanced bracket group or an expected prefix at the start of a range. The views never
// copy or own text; the string they point into must outlive them. Whitespace is every code unit of
// 32 or less.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace General
{

class ConstStringRange;

namespace StringParser
{

// Moves `r.begin` forward over whitespace; an empty range stays as it is.
void SkipWhitespace(ConstStringRange& r);
// Moves `r.end` backward over whitespace, never past `r.begin`.
void TrimTrailingWhitespace(ConstStringRange& r);
// When `consumed` is not empty, `r` continues at `consumed.end` (whitespace skipped if asked);
// an empty `consumed` leaves `r` unchanged.
void Next(ConstStringRange& r, const ConstStringRange& consumed, bool skipWhitespace);

} // namespace StringParser

namespace StringHelpers
{

// True for every code unit of 32 or less.
inline bool IsSpace(char16_t c)
{
    return c <= 32;
}
// Advances `p` over whitespace of a NUL-terminated text, stopping at the NUL.
void SkipWhitespace(const char16_t*& p);

} // namespace StringHelpers

// A view [begin, end) into a wide string it does not own. A default range has no string ("null");
// null and begin == end are both empty and behave alike everywhere.
class ConstStringRange
{
public:
    ConstStringRange() = default;
    ConstStringRange(const char16_t* begin, const char16_t* end) : mBegin(begin), mEnd(end) {}
    // The whole text of `text`.
    explicit ConstStringRange(const std::u16string& text)
        : mBegin(text.data()), mEnd(text.data() + text.size())
    {
    }
    // A view of a temporary would dangle at once.
    explicit ConstStringRange(std::u16string&&) = delete;
    virtual ~ConstStringRange() = default;

    ConstStringRange(const ConstStringRange&) = default;
    ConstStringRange& operator=(const ConstStringRange&) = default;

    const char16_t* begin() const { return mBegin; }
    const char16_t* end() const { return mEnd; }
    bool empty() const { return mBegin == mEnd; }
    // Number of characters; 0 when empty.
    std::size_t size() const { return static_cast<std::size_t>(mEnd - mBegin); }
    // The characters as a view; empty when the range is empty.
    std::u16string_view View() const
    {
        return empty() ? std::u16string_view() : std::u16string_view(mBegin, size());
    }
    // A new string with the characters; the empty string when the range is empty.
    std::u16string ToString() const { return std::u16string(View()); }

    // Equal when both hold the same characters; all empty ranges are equal.
    bool operator==(const ConstStringRange& other) const { return View() == other.View(); }
    bool operator!=(const ConstStringRange& other) const { return !(*this == other); }
    // Lexicographic by code unit, a proper prefix first: the ordering of maps keyed by ranges.
    bool operator<(const ConstStringRange& other) const { return View() < other.View(); }

protected:
    friend void StringParser::SkipWhitespace(ConstStringRange& r);
    friend void StringParser::TrimTrailingWhitespace(ConstStringRange& r);
    friend void StringParser::Next(ConstStringRange& r, const ConstStringRange& consumed,
                                   bool skipWhitespace);

    const char16_t* mBegin = nullptr;
    const char16_t* mEnd = nullptr;
};

// [0-9a-zA-Z_$]+ at the start of a range (a word may start with a digit)
class WordString : public ConstStringRange
{
public:
    // The word at `r.begin()`; empty there when the first character cannot start a word.
    explicit WordString(const ConstStringRange& r);

    // True for the characters a word is made of.
    static bool IsWordCharacter(char16_t c)
    {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
               c == u'_' || c == u'$';
    }
};

// [ 'L' whitespace* ] quote { char | '\' char } quote
class QuotedString : public ConstStringRange
{
public:
    // The literal at `r.begin()`, including any `L` prefix; empty when there is none or it is not
    // closed inside `r`.
    QuotedString(const ConstStringRange& r, char16_t quote);

    char16_t GetQuote() const { return mQuote; }
    // The text between the quotes, escapes left as written.
    const ConstStringRange& GetContents() const { return mContents; }
    // The literal had an `L` prefix.
    bool IsUnicode() const { return mIsUnicode; }

private:
    char16_t mQuote;
    ConstStringRange mContents;
    bool mIsUnicode = false;
};

// open { open ... close | char } close   (quotes are not special)
class BracketedString : public ConstStringRange
{
public:
    // The balanced group at `r.begin()`; empty there when `r` does not start with `open` or ends
    // before the group closes.
    BracketedString(const ConstStringRange& r, char16_t open, char16_t close);

    char16_t GetOpen() const { return mOpen; }
    char16_t GetClose() const { return mClose; }
    // The text between the brackets, whitespace trimmed at both ends; the empty group itself when
    // there is no group.
    ConstStringRange GetContents() const;

private:
    char16_t mOpen;
    char16_t mClose;
};

// prefix, matched by characters (not as a whole word)
class ParsedString : public ConstStringRange
{
public:
    // The first `prefix.size()` characters of `r` when `r` starts with `prefix`; else the empty
    // range at `r.begin()`.
    ParsedString(const ConstStringRange& r, const ConstStringRange& prefix);
};

} // namespace General
