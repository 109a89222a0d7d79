// The lexical parsers: symbols, numbers, literals, the standard type names, balanced bracket
// groups, namespace qualifiers, template argument lists and template heads.
#include "parser/declarations/core/LexicalParsers.h"

namespace CppParser
{

namespace
{

bool IsDecimalDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool IsHexDigit(char16_t c)
{
    return IsDecimalDigit(c) || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

bool IsLetter(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// Depth of nested bracket groups being followed right now.
VANTREL_PARSER_FAST_TLS constinit thread_local RecursionLimit BracketNesting(BracketParser::MaxNestingDepth,
                                                                             BracketsNestedTooDeeply);

} // namespace

bool SymbolParser::OnParse(const char16_t*& cursor)
{
    const char16_t* p = cursor;
    while (IsIdentifierCharacter(*p))
    {
        ++p;
    }
    // An empty run is a failure, so a successful match always moves `cursor` by at least one code
    // unit.
    if (p == cursor)
    {
        return false;
    }
    cursor = p;
    return true;
}

bool NumberParser::OnParse(const char16_t*& cursor)
{
    const char16_t* p = cursor;
    const char16_t* digits;
    if (p[0] == u'0' && (p[1] == u'x' || p[1] == u'X'))
    {
        p += 2;
        digits = p;
        while (IsHexDigit(*p))
        {
            ++p;
        }
    }
    else
    {
        digits = p;
        while (IsDecimalDigit(*p))
        {
            ++p;
        }
    }
    // `0x` without a hex digit leaves `p` at `digits` and fails. The letter test rejects the whole
    // number instead of matching part of it: `12u` and `0x1G` both fail, while `12]` matches `12`.
    if (p == digits || IsLetter(*p))
    {
        return false;
    }
    SkipWhiteSpace(p);
    cursor = p;
    return true;
}

void StringLiteralParser::OnResetMatch()
{
    // Without the quote, a parser of character constants would fall back to the default double
    // quote.
    Recreate(*this, mQuote);
}

bool StringLiteralParser::OnParse(const char16_t*& cursor)
{
    const char16_t* p = cursor;
    if (*p == u'L')
    {
        ++p;
    }
    // An `L` may just begin an identifier such as `Long`, so a missing quote here is an ordinary
    // mismatch, not an error.
    if (*p != mQuote)
    {
        return false;
    }
    for (++p; *p != 0; ++p)
    {
        if (*p == mQuote)
        {
            cursor = p + 1;
            return true;
        }
        // The code unit after a backslash is skipped unseen, so in `"a\"b"` the middle quote does
        // not close the literal.
        if (*p == u'\\')
        {
            ++p;
            // Leaving the loop here keeps its `++p` from stepping past the terminating NUL.
            if (*p == 0)
            {
                break;
            }
        }
    }
    throw Exception(MismatchedQuotationMarks, cursor);
}

void StringMapParser::Append(std::u16string_view text)
{
    mStrings.emplace_back(text);
}

bool StringMapParser::MatchString(const char16_t*& cursor) const
{
    // List order decides when one string begins another at a word boundary: with `long` before
    // `long long`, the text `long long` matches only `long`.
    for (const std::u16string& text : mStrings)
    {
        if (MatchKeyword(cursor, text.c_str()))
        {
            return true;
        }
    }
    return false;
}

void StringMapParser::OnResetMatch()
{
    // The list is passed on because a default-constructed parser has an empty one and would match
    // nothing.
    Recreate(*this, std::move(mStrings));
}

bool StringMapParser::OnParse(const char16_t*& cursor)
{
    return MatchString(cursor);
}

const StringMapParser& StandardTypeNames()
{
    struct StandardNames
    {
        StringMapParser list;
        StandardNames()
        {
            for (const char16_t* name : {u"void", u"bool", u"char", u"int", u"double", u"short", u"long",
                                         u"float", u"wchar_t", u"__int32", u"__int64", u"size_t", u"errno_t",
                                         u"__int8", u"__int16", u"__ptr32", u"__ptr64"})
            {
                list.Append(name);
            }
        }
    };
    // A function-local static is initialised once, even when several threads arrive together. It
    // is const afterwards, so callers are limited to reading it through MatchString.
    static const StandardNames names;
    return names.list;
}

void BracketParser::OnResetMatch()
{
    // Both brackets are passed on, as the defaults would turn a parser of another kind into one
    // for round brackets.
    Recreate(*this, mOpen, mClose);
}

bool BracketParser::OnParse(const char16_t*& cursor)
{
    const char16_t* p = cursor;
    if (*p != mOpen)
    {
        return false;
    }
    // The level is taken while `p` is still on the opening bracket, which is the position reported
    // when the nesting is too deep.
    RecursionGuard level(BracketNesting, p);
    StepOver(p);
    const char16_t* start = p;
    // One parser of the same bracket kind serves all the groups directly inside this one. In
    // `(a(b)c)` it consumes `(b)` and moves `p` to `c`, so the inner `)` is never taken for the
    // outer one and the value is `a(b)c`.
    BracketParser nested(mOpen, mClose);
    while (*p != 0)
    {
        if (*p == mClose)
        {
            mValue = Trimmed(start, p);
            cursor = p + 1;
            return true;
        }
        if (*p != mOpen)
        {
            ++p;
            continue;
        }
        // A nested group that does not close runs into the end of the text, and so would this one
        // after stepping over its opening bracket: give up at once instead of rescanning the rest of
        // the text from every later opening bracket, which is exponential in the unclosed brackets.
        nested.ResetMatch();
        if (!nested.Parse(p))
        {
            return false;
        }
    }
    return false;
}

bool SquareBracketParserList::OnParse(const char16_t*& cursor)
{
    return ParseOneOrMore(cursor);
}

const StringRange& TemplateParametersParser::GetValue() const
{
    return GetOrEmpty(mBrackets).GetValue();
}

bool TemplateParametersParser::OnParse(const char16_t*& cursor)
{
    // The brackets are given explicitly because BracketParser defaults to round ones.
    return ParseChild(mBrackets, cursor, u'<', u'>');
}

bool NamespaceResolutionParser::OnParse(const char16_t*& cursor)
{
    const char16_t* p = cursor;
    // Template arguments are tried only after a name, so `<int>::` is not a qualifier, while a
    // bare `::` passes with neither.
    if (ParseIfStarts(mName, p))
    {
        ParseIfStarts(mTemplateArguments, p);
    }
    // StartsQualifier also lets through a name followed by `<`, so `A<int> x` gets this far and is
    // turned down here, with `cursor` still before `A`.
    if (p[0] != u':' || p[1] != u':')
    {
        return false;
    }
    p += 2;
    SkipWhiteSpace(p);
    cursor = p;
    return true;
}

bool NamespaceResolutionParserList::OnParse(const char16_t*& cursor)
{
    return ParseOneOrMore(cursor);
}

bool TemplateDefinitionParser::OnParse(const char16_t*& cursor)
{
    // The order matters: the argument list is tried only after the keyword has matched, from where
    // the keyword left `cursor`.
    return ParseChild(mTemplateKeyword, cursor) && ParseChild(mTemplateParameters, cursor);
}

} // namespace CppParser
