// Element lists and the two brace block parsers.
#include "parser/declarations/composite/Scopes.h"

#include "parser/declarations/composite/ParserElement.h"
#include "parser/declarations/core/LexicalParsers.h"

namespace CppParser
{

namespace
{

// Depth of the skipped brace blocks being scanned.
VANTREL_PARSER_FAST_TLS constinit thread_local RecursionLimit ScopeDepth(ScopeParser::MaxNestingDepth,
                                                                         BraceBlocksNestedTooDeeply);

} // namespace

ParserElementList::ParserElementList() = default;
ParserElementList::~ParserElementList() = default;

bool ParserElementList::OnParse(const char16_t*& cursor)
{
    if (*cursor == u';')
    {
        StepOver(cursor);
        return true;
    }
    if (*cursor == 0)
    {
        return false;
    }
    return ParseElement(cursor);
}

bool ScopeParser::OnParse(const char16_t*& cursor)
{
    const char16_t* c = cursor;
    if (*c != u'{')
    {
        return false;
    }
    RecursionGuard level(ScopeDepth, c);
    StepOver(c);
    while (*c != 0)
    {
        if (*c == u'}')
        {
            cursor = c + 1;
            return true;
        }
        if (*c == u'"' || *c == u'\'')
        {
            StringLiteralParser literal(*c);
            if (!literal.Parse(c))
            {
                throw Exception(MismatchedStringLiteralQuotes, c);
            }
            continue;
        }
        if (*c == u'{')
        {
            ScopeParser inner;
            // An inner block fails only when the text ends before it closes, and then so does this
            // one: stopping here keeps `{{{{...` without its closing braces linear instead of
            // rescanning every inner block from every position.
            if (!inner.Parse(c))
            {
                return false;
            }
            continue;
        }
        ++c;
    }
    return false;
}

ScopeDeepParser::ScopeDeepParser() = default;
ScopeDeepParser::~ScopeDeepParser() = default;

bool ScopeDeepParser::OnParse(const char16_t*& cursor)
{
    const char16_t* c = cursor;
    if (*c != u'{')
    {
        return false;
    }
    StepOver(c);
    while (*c != u'}' && *c != 0)
    {
        if (!mElements.Parse(c))
        {
            return false;
        }
    }
    if (*c != u'}')
    {
        return false;
    }
    StepOver(c);
    cursor = c;
    return true;
}

} // namespace CppParser
