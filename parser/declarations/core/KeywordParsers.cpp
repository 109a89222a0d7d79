// The keyword parsers: keyword matching with its boundary rule, the multi-spelling keywords, the
// calling-convention keywords and "extern" with its linkage literal.
#include "parser/declarations/core/KeywordParsers.h"

#include "parser/declarations/core/LexicalParsers.h"

namespace CppParser
{

namespace
{

// Tries the NUL-terminated spellings at `cursor` in order; the first that matches wins.
bool MatchAnySpelling(const char16_t*& cursor, const char16_t* const* spellings)
{
    // The list ends at a null pointer, so every array passed in needs that last entry. A failed
    // try leaves `cursor` unchanged, so the next spelling starts from the same place.
    for (; *spellings != nullptr; ++spellings)
    {
        if (MatchKeyword(cursor, *spellings))
        {
            return true;
        }
    }
    return false;
}

} // namespace

bool MatchWholeKeyword(const char16_t*& cursor, const char16_t* keyword)
{
    const char16_t* p = cursor;
    const char16_t* k = keyword;
    while (*p != 0 && *k != 0)
    {
        // White space is kept out of this branch even when both sides are equal, because runs of
        // different length must still match: `a b` as keyword accepts `a   b` in the text.
        if (*p == *k && !IsWhiteSpace(*p))
        {
            ++p;
            ++k;
        }
        else if (IsWhiteSpace(*p) && IsWhiteSpace(*k))
        {
            SkipWhiteSpace(p);
            SkipWhiteSpace(k);
        }
        else
        {
            return false;
        }
    }
    // A keyword not used up means the text ended or differed too early. The second test is the
    // boundary rule: `const` does not match the start of `constant`.
    if (*k != 0 || IsIdentifierCharacter(*p))
    {
        return false;
    }
    SkipWhiteSpace(p);
    cursor = p;
    return true;
}

void KeywordParser::OnResetMatch()
{
    // The word has to be handed over again, since the constructor has no default for it.
    Recreate(*this, mKeyword);
}

bool KeywordParser::OnParse(const char16_t*& cursor)
{
    return MatchKeyword(cursor, mKeyword);
}

bool ExternParser::OnParse(const char16_t*& cursor)
{
    if (!MatchKeyword(cursor, GetKeyword()))
    {
        return false;
    }
    StringLiteralParser literal(u'"');
    // The literal is optional, so its absence does not fail the parser. The comparison includes
    // the quotes and any prefix, so `L"C"` is consumed but leaves the flag unset.
    if (ParseIfStarts(literal, cursor) && literal.GetMatch() == u"\"C\"")
    {
        mExternC = true;
    }
    return true;
}

bool InlineParser::OnParse(const char16_t*& cursor)
{
    static const char16_t* const spellings[] = {u"inline",        u"__inline", u"__inline__",
                                                u"__forceinline", u"_inline",  nullptr};
    return MatchAnySpelling(cursor, spellings);
}

bool InterfaceKeywordParser::OnParse(const char16_t*& cursor)
{
    static const char16_t* const spellings[] = {u"__interface", u"interface", nullptr};
    return MatchAnySpelling(cursor, spellings);
}

bool CompilerSymbolKeywordParser::OnParse(const char16_t*& cursor)
{
    const char16_t* p = cursor;
    if (*p != u'_')
    {
        return false;
    }
    ++p;
    // At most two underscores are stepped over. With three, the name is compared against the third
    // underscore and fails, and `cursor` stays put because only `p` has moved.
    if (*p == u'_')
    {
        ++p;
    }
    if (!MatchKeyword(p, mName))
    {
        return false;
    }
    cursor = p;
    return true;
}

} // namespace CppParser
