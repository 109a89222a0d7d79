// The values of macros in constant expressions: the symbol evaluator through which `#if`
// conditions and `#define` values get the values of the names in them, and the constant test that
// decides which `#define` values become `const int` declarations.
#pragma once

#include "parser/expressions/ExpressionWord.h"
#include "parser/preprocessor/MacroExpander.h"
#include "parser/text/Scanners.h"

#include <string>

namespace CppPreprocessor2
{

// The values of names in `#if` conditions and in `#define` values: `defined(NAME)` is 1 when NAME
// is a macro and 0 otherwise; any other name is expanded with the macro table and the expansion
// evaluated as a constant expression. A name without a constant value counts as 0 when lenient
// (`#if`) and has no value when strict (the `#define` constant test).
class DefinedSymbolEvaluator : public ExpressionEvaluation::SymbolEvaluator
{
public:
    DefinedSymbolEvaluator(MacroExpander& expander, bool strict) : mExpander(expander), mStrict(strict) {}

    // Raises the errors of MacroExpander::Expand.
    bool Evaluate(const General::ConstStringRange& symbol, int& result) const override;

private:
    MacroExpander& mExpander;
    bool mStrict;
};

// True when `text` is one decimal or hexadecimal literal, with a C integer suffix or without (`10`,
// `0x1FL`, `0x0ul`): the expression evaluator reads it as a single number word and converts it.
bool IsLoneNumber(Parsing::StringRange text);

// The expansion of a whole `#define` value, made by the constant test when the value is one call
// (`__MSABI_LONG(2U)`), so that the `const int` row need not expand it again.
struct ValueExpansion
{
    // The test expanded the whole value.
    bool made = false;
    // The expansion changed something; `text` is then the expansion, untrimmed.
    bool changed = false;
    std::u16string text;
};

// True when `value` (trimmed) is an integer constant expression whose names are all macros that
// expand to constant expressions: the test that makes `#define NAME VALUE` a `const int`
// declaration. When it expands the whole value, and `whole` is given, the expansion is left there.
// Raises the errors of MacroExpander::Expand.
bool IsIntegerConstant(MacroExpander& expander, Parsing::StringRange value, ValueExpansion* whole = nullptr);

} // namespace CppPreprocessor2
