// The declarator parsers: pointer and reference marks, initial values, bit-field widths, one
// declarator with its array dimensions, and the declarator list of a declaration.
#include "parser/declarations/core/DeclaratorParsers.h"

#include "parser/declarations/composite/Scopes.h"

#include <string_view>
#include <utility>

namespace CppParser
{

namespace
{

bool IsAsciiLetter(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// Advances `p` to the first code unit of `stops` outside parentheses, or to the end of the text:
// a parenthesis group is stepped over whole, any other code unit singly, and white space after
// each step.
void SkipToTopLevelStop(const char16_t*& p, std::u16string_view stops)
{
    RoundBracketParser group;
    while (*p != 0 && stops.find(*p) == std::u16string_view::npos)
    {
        group.ResetMatch();
        if (!ParseIfStarts(group, p))
        {
            StepOver(p);
        }
    }
}

} // namespace

// Real headers write `void * volatile * Target` and, for MSVC, `char * __restrict Dest`: both
// qualifiers are read so that the name after them is read as the name.
bool VariablePointerOrReferenceParser::OnParse(const char16_t*& cursor)
{
    const char16_t* p = cursor;
    if (*p != u'*' && *p != u'&')
    {
        return false;
    }
    StepOver(p);
    ParseIfStarts(mConst, p);
    mVolatile = MatchKeyword(p, u"volatile");
    mPtr64 = MatchKeyword(p, u"__ptr64");
    mPtr32 = MatchKeyword(p, u"__ptr32");
    MatchKeyword(p, u"__restrict");
    cursor = p;
    return true;
}

bool VariablePointerOrReferenceParser::ParseConstAfterPointerSize(const char16_t*& p)
{
    if (!IsMatch() || mConst.IsMatch() || (!mPtr64 && !mPtr32))
    {
        return false;
    }
    return ParseIfStarts(mConst, p);
}

// `char * __ptr64 const p` of the x64 headers: the mark stops before the "const".
bool VariablePointerOrReferenceParserList::OnParse(const char16_t*& cursor)
{
    while (ParseElement(cursor))
    {
        (*rbegin())->ParseConstAfterPointerSize(cursor);
    }
    return !empty();
}

bool VariableAssignmentParser::OnParse(const char16_t*& cursor)
{
    const char16_t* p = cursor;
    if (*p != u'=')
    {
        return false;
    }
    StepOver(p);
    const char16_t* const start = p;

    ScopeParser block;
    StringLiteralParser string(u'"');
    StringLiteralParser character(u'\'');
    if (!ParseIfStarts(block, p) && !ParseIfStarts(string, p) && !ParseIfStarts(character, p))
    {
        // `= f(a, b), y` stops at the "," after the group.
        SkipToTopLevelStop(p, u",;)}");
    }
    mValue = Trimmed(start, p);
    cursor = p;
    return true;
}

bool StructAlignmentParser::OnParse(const char16_t*& cursor)
{
    const char16_t* p = cursor;
    if (*p != u':')
    {
        return false;
    }
    StepOver(p);
    const char16_t* const start = p;
    if (!ParseIfStarts(mWidth, p) || IsAsciiLetter(*p))
    {
        return false;
    }
    // `DWORD64 Reserved : 64 - MEM_EXTENDED_PARAMETER_TYPE_BITS;` of winnt.h: the rest of the
    // expression belongs to the width.
    SkipToTopLevelStop(p, u",;)}=");
    mWidthText = Trimmed(start, p);
    cursor = p;
    return true;
}

const StringRange& VariableNameParser::GetValue() const
{
    if (IsChildMatch(mAssignment))
    {
        return mAssignment->GetValue();
    }
    if (IsChildMatch(mConstructorArguments))
    {
        return mConstructorArguments->GetValue();
    }
    return StringRange::Empty();
}

void VariableNameParser::OnResetMatch()
{
    Recreate(*this, mReturnValueMode);
}

// `int *(*table)[4]`: the marks inside the parentheses are the declarator's own (a pointer to the
// array), those before "(" belong to the elements.
bool VariableNameParser::ParseParenthesisedForm(const char16_t*& p)
{
    StepOver(p);
    if (*p == 0)
    {
        return false;
    }
    ParseChild(mArrayElementPointers, p);
    if (!mReturnValueMode)
    {
        ParseIfStarts(mName, p);
    }
    if (*p != u')')
    {
        return false;
    }
    StepOver(p);
    if (!ParseChild(mArrays, p))
    {
        // `extern const DEVPROPKEY (DEVPKEY_PciRootBus_SecondaryInterface)` of pciprop.h: a name in
        // parentheses alone is the plain declarator where the declarator ends after it. Elsewhere,
        // as after an undefined macro's call `NAME(X)` without ";", it is no declarator.
        if (!mName.IsMatch() || IsChildMatch(mArrayElementPointers) ||
            std::u16string_view(u";,=)").find(*p) == std::u16string_view::npos)
        {
            return false;
        }
        ParseChild(mAssignment, p);
        return true;
    }
    std::swap(mPointers, mArrayElementPointers);
    return true;
}

bool VariableNameParser::OnParse(const char16_t*& cursor)
{
    const char16_t* p = cursor;
    if (!mReturnValueMode)
    {
        ParseChild(mLeadingQualifiers, p);
        ParseChild(mPointers, p);
        ParseChild(mInnerQualifiers, p);
    }
    // Parsed again in normal mode: marks after inner qualifiers are appended to the same list.
    ParseChild(mPointers, p);

    if (*p == u'(')
    {
        const char16_t* q = p;
        if (ParseParenthesisedForm(q))
        {
            cursor = q;
            return true;
        }
        ReleaseChild(mArrayElementPointers);
        mName.ResetMatch();
    }

    if (!mReturnValueMode && ParseIfStarts(mName, p))
    {
        ParseChild(mConstructorArguments, p);
    }

    ParseChild(mArrays, p);
    if (!GetArrays().empty())
    {
        // `char *names[8]`: an array of 8 `char*`, so the marks go to the elements.
        ReleaseChild(mArrayElementPointers);
        std::swap(mPointers, mArrayElementPointers);
    }

    ParseChild(mBitFieldWidth, p);
    ParseChild(mAssignment, p);
    cursor = p;
    return true;
}

bool VariableNameParserList::OnParse(const char16_t*& cursor)
{
    const char16_t* p = cursor;
    for (;;)
    {
        SkipWhiteSpace(p);
        if (!ParseElement(p))
        {
            return false;
        }
        if (*p != u',')
        {
            break;
        }
        ++p;
    }
    if (*p == u';')
    {
        ++p;
    }
    cursor = p;
    return true;
}

} // namespace CppParser
