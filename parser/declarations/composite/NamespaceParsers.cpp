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
    if (!keyword.Parse(c))
    {
        return false;
    }
    mName.Parse(c);
    if (!mBody.Parse(c))
    {
        return false;
    }
    cursor = c;
    return true;
}

UsingParser::UsingParser() = default;
UsingParser::~UsingParser() = default;

bool UsingParser::OnParse(const char16_t*& cursor)
{
    const char16_t* c = cursor;
    if (!mUsingKeyword.Parse(c))
    {
        return false;
    }
    mNamespaceKeyword.Parse(c);
    mNamespace.Parse(c);
    if (!mName.Parse(c))
    {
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
    if (*c == u't')
    {
        ParseChild(mTemplate, c);
    }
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
