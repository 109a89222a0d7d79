// The type specifier parser and its helpers: user-defined type names, `__declspec(...)` groups and
// calling-convention keywords.
#include "parser/declarations/core/TypeParsers.h"

#include <string_view>

namespace CppParser
{

namespace
{

// Moves `p` from an opening quote past its closing quote (escapes stepped over), or to `end`.
void SkipLiteral(const char16_t*& p, const char16_t* end)
{
    const char16_t quote = *p;
    for (++p; p != end && *p != quote; ++p)
    {
        if (*p == u'\\' && p + 1 != end)
        {
            ++p;
        }
    }
    if (p != end)
    {
        ++p;
    }
}

// The contents of the balanced parenthesis group at `p` (literals stepped over) without surrounding
// white space, and `p` after the group; empty with `p` unchanged when no group opens there or it
// does not close before `end`.
StringRange TakeGroup(const char16_t*& p, const char16_t* end)
{
    if (p == end || *p != u'(')
    {
        return {};
    }
    const char16_t* const open = p;
    unsigned depth = 0;
    while (p != end)
    {
        if (*p == u'"' || *p == u'\'')
        {
            SkipLiteral(p, end);
            continue;
        }
        if (*p == u'(')
        {
            ++depth;
        }
        else if (*p == u')' && --depth == 0)
        {
            const char16_t* begin = open + 1;
            while (begin != p && IsWhiteSpace(*begin))
            {
                ++begin;
            }
            const StringRange contents = Trimmed(begin, p);
            ++p;
            return contents;
        }
        ++p;
    }
    p = open;
    return {};
}

} // namespace

// Qualifiers, name and template arguments, each optional; fails when together they consumed
// nothing.
bool UserDefinedVariableTypeParser::OnParse(const char16_t*& cursor)
{
    const char16_t* p = cursor;
    ParseIfStarts(mQualifiers, p);
    ParseIfStarts(mName, p);
    ParseIfStarts(mTemplateArguments, p);
    if (p == cursor)
    {
        return false;
    }
    cursor = p;
    return true;
}

bool DeclspecParser::OnParse(const char16_t*& cursor)
{
    const char16_t* p = cursor;
    if (!MatchKeyword(p, u"__declspec") || !ParseIfStarts(mArguments, p))
    {
        return false;
    }
    cursor = p;
    return true;
}

bool HoldsNoReturnWord(const char16_t* begin, const char16_t* end)
{
    constexpr std::u16string_view word = u"noreturn";
    const std::u16string_view text(begin, static_cast<std::size_t>(end - begin));
    for (std::size_t at = text.find(word); at != std::u16string_view::npos; at = text.find(word, at + 1))
    {
        const std::size_t after = at + word.size();
        if ((at == 0 || !IsIdentifierCharacter(text[at - 1])) &&
            (after == text.size() || !IsIdentifierCharacter(text[after])))
        {
            return true;
        }
    }
    return false;
}

bool DeclspecParser::IsNoReturn() const
{
    return HoldsNoReturnWord(GetValue().begin(), GetValue().end());
}

// The arguments are read as words, as the compiler's modifiers are: `modifier` among them, or nested
// in another modifier's parentheses, with its group right after it.
StringRange DeclspecParser::GetModifierGroup(std::u16string_view modifier) const
{
    StringRange group;
    const char16_t* const end = GetValue().end();
    for (const char16_t* p = GetValue().begin(); p != end;)
    {
        if (IsIdentifierCharacter(*p))
        {
            const char16_t* const word = p;
            while (p != end && IsIdentifierCharacter(*p))
            {
                ++p;
            }
            if (StringRange(word, p).View() == modifier)
            {
                while (p != end && IsWhiteSpace(*p))
                {
                    ++p;
                }
                if (const StringRange value = TakeGroup(p, end); !value.IsEmpty())
                {
                    group = value;
                }
            }
        }
        else if (*p == u'"' || *p == u'\'')
        {
            SkipLiteral(p, end);
        }
        else
        {
            ++p;
        }
    }
    return group;
}

StringRange DeclspecParser::GetAlignment() const
{
    return GetModifierGroup(u"align");
}

StringRange DeclspecParser::GetUuid() const
{
    const StringRange group = GetModifierGroup(u"uuid");
    if (group.size() < 2 || *group.begin() != u'"' || group.end()[-1] != u'"')
    {
        return {};
    }
    return StringRange(group.begin() + 1, group.end() - 1);
}

bool ParseDeclspec(DeclspecParser& declspec, const char16_t*& cursor, StringRange& alignment)
{
    if (!ParseIfStarts(declspec, cursor))
    {
        return false;
    }
    if (const StringRange declared = declspec.GetAlignment(); !declared.IsEmpty())
    {
        alignment = declared;
    }
    return true;
}

void CallingConventionParser::OnResetMatch()
{
    Recreate(*this, CallingConventionCdecl);
}

// The value reflects every keyword this object has read, by priority, so `__cdecl __stdcall` read
// by one object is stdcall just as `__stdcall __cdecl` is.
bool CallingConventionParser::OnParse(const char16_t*& cursor)
{
    const char16_t* p = cursor;
    if (!ParseChild(mStdcall, p) && !ParseChild(mFastcall, p) && !ParseChild(mCdecl, p) &&
        !ParseChild(mClrCall, p) && !ParseChild(mThisCall, p))
    {
        return false;
    }
    if (IsChildMatch(mStdcall))
    {
        mConvention = CallingConventionStdcall;
    }
    else if (IsChildMatch(mCdecl))
    {
        mConvention = CallingConventionCdecl;
    }
    else if (IsChildMatch(mFastcall))
    {
        mConvention = CallingConventionFastcall;
    }
    else if (IsChildMatch(mClrCall))
    {
        mConvention = CallingConventionClrCall;
    }
    else
    {
        mConvention = CallingConventionThisCall;
    }
    cursor = p;
    return true;
}

bool VariableTypeParser::IsTemplated() const
{
    return GetOrEmpty(mUserType).GetTemplateArguments().IsMatch() || IsChildMatch(mTemplateHead);
}

bool VariableTypeParser::ParseLeadingModifier(const char16_t*& p)
{
    return MatchKeyword(p, u"__w64") || MatchKeyword(p, u"__ptr64") || MatchKeyword(p, u"__ptr32") ||
           ParseChild(mVolatile, p) || ParseChild(mConst, p) || ParseChild(mSigned, p) ||
           ParseChild(mUnsigned, p);
}

bool VariableTypeParser::ParseTrailingModifier(const char16_t*& p)
{
    return MatchKeyword(p, u"__w64") || MatchKeyword(p, u"__ptr64") || MatchKeyword(p, u"__ptr32") ||
           ParseChild(mConst, p) || ParseChild(mVolatile, p) || ParseChild(mSigned, p) ||
           ParseChild(mUnsigned, p) || ParseChild(mLong, p);
}

bool VariableTypeParser::OnParse(const char16_t*& cursor)
{
    const char16_t* p = cursor;
    ParseChild(mTemplateHead, p);
    DeclspecParser declspec;
    ParseDeclspec(declspec, p, mAlignment);

    for (;;)
    {
        if (ParseLeadingModifier(p))
        {
            continue;
        }
        // The first "long" is a modifier; a second one (`long long`) is left for the type name.
        if (!IsChildMatch(mLong) && ParseChild(mLong, p))
        {
            continue;
        }
        if (MatchKeyword(p, u"typename"))
        {
            continue;
        }
        if (const char16_t* const tag = p; MatchKeyword(p, u"struct") || MatchKeyword(p, u"class") ||
                                           MatchKeyword(p, u"union") || MatchKeyword(p, u"enum"))
        {
            mTagKeyword = Trimmed(tag, p);
            continue;
        }
        break;
    }

    const char16_t* const start = p;
    bool standard;
    const char16_t* q = p;
    if (MatchKeyword(q, u"short") && MatchKeyword(q, u"int"))
    {
        p = q;
        standard = true;
    }
    else
    {
        standard = StandardTypeNames().MatchString(p);
    }

    if (standard)
    {
        mTypeName = StringRange(start, p);
    }
    else if (IsChildMatch(mLong))
    {
        // `long x` and `unsigned long x`: "long" is the type itself, not a modifier.
        mTypeName = mLong->GetMatch();
        ReleaseChild(mLong);
    }
    else if (IsChildMatch(mSigned) || IsChildMatch(mUnsigned))
    {
        // `unsigned x`: an implicit int, reported as an empty type name.
        mTypeName = StringRange(start, start);
    }
    else
    {
        if (!ParseChild(mUserType, p))
        {
            return false;
        }
        while (ParseChild(mConst, p) || ParseChild(mVolatile, p))
        {
        }
        mTypeName = mUserType->GetName();
        ParseDeclspec(declspec, p, mAlignment);
        cursor = p;
        return true;
    }

    mTypeName = Trimmed(mTypeName.begin(), mTypeName.end());

    while (ParseTrailingModifier(p))
    {
    }
    ParseDeclspec(declspec, p, mAlignment);
    cursor = p;
    return true;
}

} // namespace CppParser
