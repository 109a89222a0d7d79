// The namespace, using and array-returning function parsers.
#include "parser/declarations/composite/NamespaceParsers.h"

#include "parser/declarations/composite/ParserElement.h"
#include "parser/declarations/core/DeclaratorParsers.h"
#include "parser/declarations/core/TypeParsers.h"

namespace CppParser
{

NamespaceParser::NamespaceParser() = default;
NamespaceParser::~NamespaceParser() = default;

bool NamespaceParser::OnParse(const char16_t*& cursor)
{
    const char16_t* c = cursor;
    NamespaceKeywordParser keyword;
    if (!ParseIfStarts(keyword, c))
    {
        return false;
    }
    ParseIfStarts(mName, c);
    // The name may be absent but the body may not, so `namespace A = B;` fails here, with `cursor`
    // unmoved, and is left to NamespaceAliasParser.
    if (!ParseIfStarts(mBody, c))
    {
        return false;
    }
    cursor = c;
    return true;
}

bool NamespaceAliasParser::OnParse(const char16_t*& cursor)
{
    const char16_t* c = cursor;
    NamespaceKeywordParser keyword;
    SymbolParser alias;
    if (!ParseIfStarts(keyword, c) || !ParseIfStarts(alias, c) || !SkipCharacter(c, u'='))
    {
        return false;
    }
    // The target is only skipped as text, and neither it nor the alias is stored. In `namespace X
    // = A::B;` the scan runs over `A::B` and stops at the ';', while `namespace X =;` fails
    // because nothing was scanned.
    const char16_t* const target = c;
    while (IsIdentifierCharacter(*c) || *c == u':' || IsWhiteSpace(*c))
    {
        ++c;
    }
    if (c == target || *c != u';')
    {
        return false;
    }
    StepOver(c);
    cursor = c;
    return true;
}

UsingParser::UsingParser() = default;
UsingParser::~UsingParser() = default;

bool UsingParser::OnParse(const char16_t*& cursor)
{
    const char16_t* c = cursor;
    if (!ParseIfStarts(mUsingKeyword, c))
    {
        return false;
    }
    ParseIfStarts(mNamespaceKeyword, c);
    ParseIfStarts(mNamespace, c);
    if (!ParseIfStarts(mName, c))
    {
        // Once `using` has matched, a missing name or ';' throws instead of returning false, so no
        // other reading of the text is tried by this parser. Callers must expect the exception,
        // and `cursor` has not moved when it is thrown.
        throw Exception(UsingWithoutName, c);
    }
    if (*c != u';')
    {
        throw Exception(UsingWithoutTerminator, c);
    }
    StepOver(c);
    cursor = c;
    return true;
}

ReallyStupidTemplateParser::ReallyStupidTemplateParser() = default;
ReallyStupidTemplateParser::~ReallyStupidTemplateParser() = default;

bool ReallyStupidTemplateParser::OnParse(const char16_t*& cursor)
{
    const char16_t* c = cursor;
    // The result is ignored because the template head is optional, as is the name below. In `char
    // (&F(int))[4]` the return type is `char`, the marks are `&`, the name is `F`, and the bound
    // follows the closing parenthesis.
    ParseChild(mTemplate, c);
    if (!ParseChild(mReturnType, c) || *c != u'(')
    {
        return false;
    }
    StepOver(c);
    if (!ParseChild(mMarks, c))
    {
        return false;
    }
    ParseChild(mName, c);
    if (!ParseChild(mParameters, c) || *c != u')')
    {
        return false;
    }
    StepOver(c);
    if (!ParseChild(mArrayBound, c))
    {
        return false;
    }
    if (*c == u';')
    {
        StepOver(c);
    }
    cursor = c;
    return true;
}

} // namespace CppParser
