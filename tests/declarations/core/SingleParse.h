// Shared by the type, declarator and function parser tests: one parser run once over a text, and
// short ways to read its ranges and lists as narrow strings.
#pragma once

#include "parser/declarations/core/DeclaratorParsers.h"
#include "parser/declarations/core/LexicalParsers.h"
#include "parser/declarations/core/Parser.h"
#include "parser/declarations/core/Pools.h"

#include <string>
#include <string_view>

namespace DeclarationTest
{

using namespace CppParser;

inline std::u16string U(std::string_view text)
{
    return std::u16string(text.begin(), text.end());
}

// ASCII text of a range.
inline std::string S(const StringRange& range)
{
    return std::string(range.begin(), range.end());
}

// The qualifier names of a list joined by "::", e.g. "std", "A::B" or "::A" (leading "::").
inline std::string Qualifiers(const NamespaceResolutionParserList& list)
{
    std::string joined;
    bool first = true;
    for (const NamespaceResolutionParser* qualifier : list)
    {
        joined += (first ? "" : "::") + S(qualifier->GetName());
        first = false;
    }
    return joined;
}

// The marks of a list, one character each: "*" or "&", followed by "c" when const.
inline std::string Marks(const VariablePointerOrReferenceParserList& list)
{
    std::string marks;
    for (const VariablePointerOrReferenceParser* mark : list)
    {
        marks += std::string(mark->IsPointer()     ? "*"
                             : mark->IsReference() ? "&"
                                                   : "?") +
                 (mark->IsConst() ? "c" : "");
    }
    return marks;
}

// The dimensions of a list, each in brackets as its value reads: "[10][]".
inline std::string Dimensions(const SquareBracketParserList& list)
{
    std::string dimensions;
    for (const SquareBracketParser* dimension : list)
    {
        dimensions += "[" + S(dimension->GetValue()) + "]";
    }
    return dimensions;
}

// One parser of class P, constructed from `args`, run over `text` while the pools are held.
template <class P> struct SingleParse
{
    template <class... Args>
    explicit SingleParse(std::string_view source, Args... args) : text(U(source)), parser(args...)
    {
        const char16_t* cursor = text.c_str();
        matched = parser.Parse(cursor);
        rest = std::string(cursor, text.c_str() + text.size());
    }

    ParserInitialise pools;
    std::u16string text;
    P parser;
    bool matched = false;
    // The text from the cursor on, after the parse.
    std::string rest;
};

} // namespace DeclarationTest
