// The scanners of the General family: words, quoted literals, bracket groups and prefixes at the
// start of a range, and the whitespace steps over ranges and NUL-terminated text. Every scan is a
// single forward loop, so no input nests deeply enough to matter.
#include "parser/text/Ranges.h"

#include <cstddef>

namespace General
{

namespace StringParser
{

void SkipWhitespace(ConstStringRange& r)
{
    while (r.mBegin != r.mEnd && StringHelpers::IsSpace(*r.mBegin))
    {
        ++r.mBegin;
    }
}

void TrimTrailingWhitespace(ConstStringRange& r)
{
    while (r.mEnd != r.mBegin && StringHelpers::IsSpace(r.mEnd[-1]))
    {
        --r.mEnd;
    }
}

void Next(ConstStringRange& r, const ConstStringRange& consumed, bool skipWhitespace)
{
    if (consumed.empty())
    {
        return;
    }
    r.mBegin = consumed.end();
    if (skipWhitespace)
    {
        SkipWhitespace(r);
    }
}

} // namespace StringParser

namespace StringHelpers
{

void SkipWhitespace(const char16_t*& p)
{
    while (*p != 0 && IsSpace(*p))
    {
        ++p;
    }
}

} // namespace StringHelpers

WordString::WordString(const ConstStringRange& r) : ConstStringRange(r.begin(), r.begin())
{
    while (mEnd != r.end() && IsWordCharacter(*mEnd))
    {
        ++mEnd;
    }
}

QuotedString::QuotedString(const ConstStringRange& r, char16_t quote)
    : ConstStringRange(r.begin(), r.begin()), mQuote(quote)
{
    const char16_t* p = r.begin();
    const char16_t* const limit = r.end();
    bool isUnicode = false;
    if (p != limit && *p == u'L')
    {
        isUnicode = true;
        ++p;
        while (p != limit && StringHelpers::IsSpace(*p))
        {
            ++p;
        }
    }
    if (p == limit || *p != quote)
    {
        return;
    }
    const char16_t* const contentsBegin = ++p;
    while (p != limit && *p != quote)
    {
        // A backslash makes the next character ordinary, even a quote.
        if (*p == u'\\' && p + 1 != limit)
        {
            ++p;
        }
        ++p;
    }
    if (p == limit)
    {
        return;
    }
    mContents = ConstStringRange(contentsBegin, p);
    mIsUnicode = isUnicode;
    mEnd = p + 1;
}

BracketedString::BracketedString(const ConstStringRange& r, char16_t open, char16_t close)
    : ConstStringRange(r.begin(), r.begin()), mOpen(open), mClose(close)
{
    if (r.empty() || *r.begin() != open)
    {
        return;
    }
    std::size_t depth = 1;
    for (const char16_t* p = r.begin() + 1; p != r.end(); ++p)
    {
        if (*p == open)
        {
            ++depth;
        }
        else if (*p == close && --depth == 0)
        {
            mEnd = p + 1;
            return;
        }
    }
}

ConstStringRange BracketedString::GetContents() const
{
    if (empty())
    {
        return *this;
    }
    ConstStringRange contents(mBegin + 1, mEnd - 1);
    StringParser::SkipWhitespace(contents);
    StringParser::TrimTrailingWhitespace(contents);
    return contents;
}

ParsedString::ParsedString(const ConstStringRange& r, const ConstStringRange& prefix)
    : ConstStringRange(r.begin(), r.begin())
{
    if (!r.empty() && prefix.size() <= r.size() && r.View().starts_with(prefix.View()))
    {
        mEnd = r.begin() + prefix.size();
    }
}

} // namespace General
