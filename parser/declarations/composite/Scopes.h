// Brace blocks and element lists. A ParserElementList is the ordered list of declarations that
// makes up a scope (the file, a namespace body, the members of a class or union); it parses one
// declaration per call. ScopeParser skips a balanced brace block without looking inside it (function
// bodies, brace initialisers); ScopeDeepParser parses a brace block as an element list (the body of
// `extern "C" { ... }` or of a namespace).
#pragma once

#include "parser/declarations/core/Parser.h"

namespace CppParser
{

class ParserElement;

// The message of brace blocks nested deeper than ScopeParser::MaxNestingDepth.
inline constexpr char16_t BraceBlocksNestedTooDeeply[] = u"Brace blocks nested too deeply";
// The message of a literal inside a skipped block that does not end with its opening quote.
inline constexpr char16_t MismatchedStringLiteralQuotes[] = u"Mismatched string literal start/end quotes";

// ';' | element
// One declaration per call: an empty declaration is consumed without an element; at the end of the
// text the list fails. The elements, in source order, are read through the queue interface.
class ParserElementList final : public PooledParser<ParserElementList, ParserListBase<ParserElement>>
{
public:
    ParserElementList();
    ~ParserElementList() override;

protected:
    // Lets the element's CppParser::Exception through.
    bool OnParse(const char16_t*& cursor) override;
};

// '{' { string-literal | char-literal | scope | character } '}'
// Skips a balanced brace block; braces inside literals do not count.
class ScopeParser final : public PooledParser<ScopeParser>
{
public:
    static bool CanStart(const char16_t* p) { return *p == u'{'; }
    // Blocks may nest this deep; one more level throws BraceBlocksNestedTooDeeply.
    static constexpr unsigned MaxNestingDepth = 512;

protected:
    // Throws MismatchedStringLiteralQuotes at a quote whose literal is not closed, and
    // BraceBlocksNestedTooDeeply at the innermost "{" beyond MaxNestingDepth.
    bool OnParse(const char16_t*& cursor) override;
};

// '{' { element } '}'
// A brace block parsed as declarations; fails when an element list fails or the block is not closed.
class ScopeDeepParser final : public HeapAllocatedParser<ScopeDeepParser>
{
public:
    static bool CanStart(const char16_t* p) { return *p == u'{'; }
    ScopeDeepParser();
    ~ScopeDeepParser() override;

    // The declarations of the block in source order.
    const ParserElementList& GetElements() const { return mElements; }

protected:
    bool OnParse(const char16_t*& cursor) override;

private:
    ParserElementList mElements;
};

} // namespace CppParser
