// The union parser and the enum parser with its enumerator list.
#include "parser/declarations/composite/UnionEnumParsers.h"

#include "parser/declarations/composite/ParserElement.h"
#include "parser/declarations/core/DeclaratorParsers.h"
#include "parser/declarations/core/TypeParsers.h"

namespace CppParser
{

UntemplatedUnionParser::UntemplatedUnionParser() = default;
UntemplatedUnionParser::~UntemplatedUnionParser() = default;

const ParserElementList& UntemplatedUnionParser::GetElements() const
{
    return GetOrEmpty(mElements);
}

bool UntemplatedUnionParser::OnParse(const char16_t*& cursor)
{
    // Parsing advances this copy. The caller's cursor is written only just before a successful
    // return, so a failed match leaves it where it was.
    const char16_t* c = cursor;
    UnionKeywordParser keyword;
    if (!ParseIfStarts(keyword, c))
    {
        return false;
    }
    // `union __declspec(align(16)) U { ... }`, as the alignment macros of system headers write it:
    // of the declspecs only the alignment is kept, as in a struct.
    DeclspecParser declspec;
    // Each pass reads one declspec into the same parser, so with several alignments the last one
    // stands.
    while (ParseDeclspec(declspec, c, mAlignment))
    {
    }
    ParseChild(mNamespace, c);
    ParseChild(mName, c);
    if (*c == u'{')
    {
        StepOver(c);
        // The loop also ends at the end of the text or at a member that does not parse; the check
        // for "}" after it turns both into a failure of the whole union.
        while (*c != 0 && *c != u'}')
        {
            if (!ParseChild(mElements, c))
            {
                break;
            }
        }
        if (*c != u'}')
        {
            return false;
        }
        StepOver(c);
        // The ";" is optional: after `union { int a; } u;` the cursor is left at `u` for the
        // caller.
        if (*c == u';')
        {
            StepOver(c);
        }
        cursor = c;
        return true;
    }
    if (*c == u';')
    {
        StepOver(c);
    }
    // Reached with no body, whatever follows: `union U *p` matches as far as the "*", which stays
    // unread.
    mForwardDeclaration = true;
    cursor = c;
    return true;
}

UnionParser::UnionParser() = default;
UnionParser::~UnionParser() = default;

bool UnionParser::OnParse(const char16_t*& cursor)
{
    const char16_t* c = cursor;
    ParseChild(mTemplate, c);
    if (!ParseKeptChild(mContents, c))
    {
        return false;
    }
    cursor = c;
    return true;
}

// Defined here because the header only forward declares VariableAssignmentParser, the type held by
// mValue.
EnumValueParser::EnumValueParser() = default;
EnumValueParser::~EnumValueParser() = default;

const StringRange& EnumValueParser::GetEnumValue() const
{
    return GetOrEmpty(mValue).GetValue();
}

bool EnumValueParser::OnParse(const char16_t*& cursor)
{
    const char16_t* c = cursor;
    if (!ParseChild(mName, c))
    {
        return false;
    }
    // For `A = f(1, 2), B` the value ends at the comma after the group, which the list then uses
    // as its separator.
    ParseChild(mValue, c);
    cursor = c;
    return true;
}

EnumValueParserList::EnumValueParserList() = default;
EnumValueParserList::~EnumValueParserList() = default;

bool EnumValueParserList::OnParse(const char16_t*& cursor)
{
    const char16_t* c = cursor;
    if (*c != u'{')
    {
        return false;
    }
    // Each pass first steps over the "{" or the "," that led to it. Testing for "}" next therefore
    // accepts both `{}` and `{A, B,}`, while `{A,,B}` fails because no enumerator starts at the
    // second comma.
    do
    {
        StepOver(c);
        if (*c == u'}')
        {
            cursor = c + 1;
            return true;
        }
        if (!ParseElement(c))
        {
            return false;
        }
    } while (*c == u',');
    if (*c != u'}')
    {
        return false;
    }
    cursor = c + 1;
    return true;
}

EnumParser::EnumParser() = default;
EnumParser::~EnumParser() = default;

const EnumValueParserList& EnumParser::GetEnumValues() const
{
    return GetOrEmpty(mValues);
}

const VariableTypeParser& EnumParser::GetBaseType() const
{
    return GetOrEmpty(mBaseType);
}

bool EnumParser::OnParse(const char16_t*& cursor)
{
    const char16_t* c = cursor;
    EnumKeywordParser keyword;
    if (!ParseIfStarts(keyword, c))
    {
        return false;
    }
    // Must come before the name, or "class" could be read as the name. The `||` stops after one
    // keyword.
    mScoped = MatchKeyword(c, u"class") || MatchKeyword(c, u"struct");
    ParseChild(mNamespace, c);
    ParseChild(mName, c);
    // A "::" is not taken as the start of a base type. Once a single ":" is read, a type must
    // follow.
    if (c[0] == u':' && c[1] != u':')
    {
        StepOver(c);
        if (!ParseChild(mBaseType, c))
        {
            return false;
        }
    }
    if (*c == u';')
    {
        cursor = c + 1;
        return true;
    }
    // Unlike a union, an enum needs ";" or a body here: `enum E x;` fails.
    if (*c != u'{' || !ParseChild(mValues, c))
    {
        return false;
    }
    if (*c == u';')
    {
        ++c;
    }
    cursor = c;
    return true;
}

} // namespace CppParser
