// Conditional blocks: the first step the row loop applies to every row of a file. The handler
// recognises `#if`, `#ifdef`, `#ifndef`, `#elif` (also spelled `#elseif`), `#else` and `#endif`,
// keeps the stack of the file's open blocks, decides their conditions and empties the directive
// rows and every row of an inactive region. Conditions are evaluated by the expression evaluator
// through DefinedSymbolEvaluator, which understands `defined` and gives macros their values.
#pragma once

#include "parser/text/Scanners.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace CppPreprocessor2
{

class MacroExpander;
class TextFileRow;

// '#' [ws] ( 'if' | 'ifdef' | 'ifndef' | 'else' | 'elseif' | 'elif' | 'endif' ) rest
class IfKeywordParser : public Parsing::ParserBase
{
public:
    enum Kind
    {
        None = 0,
        If = 1,
        Ifdef = 2,
        Ifndef = 3,
        Else = 4,
        Elif = 5,
        Endif = 6,
    };

    // On a conditional directive sets the kind and returns the rest of the row after the keyword;
    // otherwise returns `input` and the kind stays None.
    Parsing::StringRange Parse(Parsing::StringRange input) override;
    void Reset() override;

    Kind GetKind() const { return mKind; }

private:
    Kind mKind = None;
};

// The row the handler works on.
class IfHandlerLineReader
{
public:
    virtual ~IfHandlerLineReader() = default;

    // The row's current text.
    virtual Parsing::StringRange GetRange() const = 0;
    // Empties the row.
    virtual void Clear() = 0;
    // The row's 1-based line.
    virtual std::uint32_t GetLineNumber() const = 0;
};

// The handler's view of a source row.
class TextFileRowIfHandlerLineReader : public IfHandlerLineReader
{
public:
    explicit TextFileRowIfHandlerLineReader(TextFileRow& row) : mRow(row) {}

    Parsing::StringRange GetRange() const override;
    void Clear() override;
    std::uint32_t GetLineNumber() const override;

private:
    TextFileRow& mRow;
};

// The value of an `#if` or `#elif` condition (`expression` trimmed at both ends). `defined NAME`
// is read as `defined(NAME)`; `defined` with nothing after it makes the condition false. Raises
// CppPreprocessor2Exception "Error in #if expression - " with the evaluator's message when the
// condition cannot be evaluated, and the errors of MacroExpander::Expand.
bool EvaluateIf(MacroExpander& expander, Parsing::StringRange expression);

// True when `row` (leading blanks skipped) is an `#if`, `#ifdef`, `#ifndef`, `#elif`, `#elseif`,
// `#else` or `#endif` directive: the only rows that an inactive region does not simply empty.
bool IsConditionalDirective(Parsing::StringRange row);

// One open conditional block.
struct IfBlock
{
    // The rest of the directive row after the keyword.
    Parsing::StringRange expression;
    // The line of the directive that opened the block.
    std::uint32_t lineNumber = 0;
    // The enclosing region was inactive when the block opened: nothing in it is active and no
    // condition in it is evaluated.
    bool dead = false;
    // Rows currently reach the output.
    bool active = false;
    // Some branch of the block has been active already.
    bool taken = false;
};

// The open conditional blocks of one file, outermost first. Blocks never span files.
class IfBlockHandler
{
public:
    // Applies the conditional step to one row: a conditional directive is decided and emptied, a
    // row in an inactive region is emptied, any other row is left alone. Raises
    // CppPreprocessor2Exception "Unmatched #endif", "Unmatched #elseif/#else/#elif" or the error of
    // EvaluateIf, without location. `expander` gives the macros that conditions see.
    void Process(IfHandlerLineReader& row, MacroExpander& expander);

    // Rows are in an inactive region now: until a conditional directive changes that, every
    // other row is emptied and nothing else about it matters.
    bool InInactiveRegion() const
    {
        return !mBlocks.empty() && (mBlocks.back().dead || !mBlocks.back().active);
    }

    std::size_t OpenBlockCount() const { return mBlocks.size(); }
    // The line of the directive that opened the innermost open block; 0 when none is open.
    std::uint32_t InnermostBlockLineNumber() const { return mBlocks.empty() ? 0 : mBlocks.back().lineNumber; }

private:
    std::vector<IfBlock> mBlocks;
};

} // namespace CppPreprocessor2
