// Shared by the composite parser tests: a text parsed declaration by declaration into an element
// list, as the parse loop does, and short ways to read ranges and elements.
#pragma once

#include "parser/declarations/composite/ClassParsers.h"
#include "parser/declarations/composite/NamespaceParsers.h"
#include "parser/declarations/composite/ParserElement.h"
#include "parser/declarations/composite/UnionEnumParsers.h"
#include "parser/declarations/core/DeclaratorParsers.h"
#include "parser/declarations/core/FunctionParsers.h"
#include "parser/declarations/core/Pools.h"
#include "parser/declarations/core/TypeParsers.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace CompositeTest
{

using namespace CppParser;

// ASCII text of a range, for readable comparisons.
inline std::string S(const StringRange& range)
{
    return std::string(range.begin(), range.end());
}

inline std::u16string U(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// The elements of a list in order.
inline std::vector<const ParserElement*> Elements(const ParserElementList& list)
{
    std::vector<const ParserElement*> elements;
    for (const ParserElement* element : list)
    {
        elements.push_back(element);
    }
    return elements;
}

// The declarators of an element, each as written.
inline std::vector<std::string> Names(const ParserElement& element)
{
    std::vector<std::string> names;
    for (const VariableNameParser* name : element.GetVariableNames())
    {
        names.push_back(S(name->GetMatch()));
    }
    return names;
}

// The one kind an element holds, by the accessor that answers for it; "none" for a skipped one.
inline std::string Kind(const ParserElement& element)
{
    if (element.GetNamespace().IsMatch())
    {
        return "namespace";
    }
    if (element.GetUsing().IsMatch())
    {
        return "using";
    }
    if (element.GetPragmaPack().IsMatch())
    {
        return "pragma pack";
    }
    if (element.GetFunctionPointer().IsMatch())
    {
        return "function pointer";
    }
    if (element.GetFunction().IsMatch())
    {
        return "function";
    }
    if (element.GetClass().IsMatch())
    {
        return "class";
    }
    if (element.GetStruct().IsMatch())
    {
        return "struct";
    }
    if (element.GetInterface().IsMatch())
    {
        return "interface";
    }
    if (element.GetUnion().IsMatch())
    {
        return "union";
    }
    if (element.GetEnum().IsMatch())
    {
        return "enum";
    }
    if (element.GetVariableType().IsMatch())
    {
        return "variable";
    }
    if (!element.GetScopeElements().empty())
    {
        return "scope";
    }
    return "none";
}

// A text parsed to its end, one declaration per round. The pools are released when it goes.
class ParsedText
{
public:
    explicit ParsedText(const std::string& text) : mText(U(text))
    {
        const char16_t* cursor = mText.c_str();
        SkipWhiteSpace(cursor);
        while (*cursor != 0)
        {
            if (!mElements.Parse(cursor))
            {
                throw Exception(UnableToParseLine, cursor);
            }
        }
    }

    const std::vector<const ParserElement*> Elements() const { return CompositeTest::Elements(mElements); }
    const ParserElement& operator[](std::size_t index) const { return *Elements().at(index); }
    std::size_t size() const { return mElements.size(); }
    // The index in the text of a position.
    std::ptrdiff_t IndexOf(const char16_t* position) const { return position - mText.c_str(); }

private:
    ParserInitialise mPools;
    std::u16string mText;
    ParserElementList mElements;
};

// The message and text index of the exception that parsing `text` raises; an empty message when it
// raises none.
struct Failure
{
    std::string message;
    std::ptrdiff_t index = -1;
};

inline Failure FailureOf(const std::string& text)
{
    ParserInitialise pools;
    const std::u16string wide = U(text);
    ParserElementList elements;
    const char16_t* cursor = wide.c_str();
    try
    {
        SkipWhiteSpace(cursor);
        while (*cursor != 0 && elements.Parse(cursor))
        {
        }
    }
    catch (const Exception& error)
    {
        return {std::string(error.What().begin(), error.What().end()), error.GetPosition() - wide.c_str()};
    }
    return {};
}

// One parser of class P run alone over `text`: whether it matched and the rest of the text.
template <class P> struct SingleParse
{
    explicit SingleParse(const std::string& text) : text(U(text))
    {
        const char16_t* cursor = this->text.c_str();
        matched = parser.Parse(cursor);
        rest = std::string(cursor, this->text.c_str() + this->text.size());
    }
    ParserInitialise pools;
    std::u16string text;
    P parser;
    bool matched = false;
    std::string rest;
};

} // namespace CompositeTest
