// The integer evaluator of C constant expressions: the text is cut into words, reordered into
// postfix order by an operator-precedence pass, and evaluated on a stack. It has two evaluations
// over the same words and operator tables: the 32-bit one (Evaluate), which drops C casts and
// computes in 32-bit int, and the typed one (EvaluateTyped), which computes every value in its C
// type as the Windows targets do (long 32 bits), applies casts and reports what C leaves without
// a value. Failures are reported as a message, never thrown. Every stage is iterative, so no
// nesting depth can exhaust the stack.
#pragma once

#include "parser/expressions/ExpressionWord.h"
#include "parser/expressions/TypedValue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ExpressionEvaluation
{

// How the typed evaluation reads an expression.
struct TypedOptions
{
    // The size of a pointer of the target, in bytes: 4 for x86, 8 for x64.
    std::uint8_t pointerBytes = 4;
    // The arithmetic of `#if`: every value is long long (intmax_t) or unsigned long long
    // (uintmax_t), a signed overflow wraps and a shift by a count out of range shifts every bit
    // out (compilers only warn there), and no name is a type: a bracketed lone name without a
    // value is a cast that is dropped, as Evaluate drops it.
    bool preprocessor = false;
};

class ExpressionEvaluator
{
public:
    // The value of `expression`, which must start at a non-whitespace character. `message` is
    // cleared, and on failure holds the error text while 0 is returned. Names are asked of
    // `symbols`; without one every name is an error.
    static int Evaluate(const General::ConstStringRange& expression, std::u16string& message,
                        const SymbolEvaluator* symbols);

    // The words of `expression` in postfix order, casts dropped. False when the words do not form
    // an expression (two operands in a row, a misplaced operator or bracket, a word that cannot
    // be formed). An unclosed `(` is left in the output, where evaluating it fails.
    static bool ConvertToPostfix(const General::ConstStringRange& expression, const SymbolEvaluator* symbols,
                                 std::vector<ExpressionWord>& postfix);

    // The value of a postfix sequence; 0 with `message` set when an operand has no value, an
    // operator lacks operands or other than one value remains.
    static int EvaluatePostfix(const std::vector<ExpressionWord>& postfix, std::u16string& message,
                               const SymbolEvaluator* symbols);

    // The value of one operand: a number, a character literal, else whatever `symbols` gives.
    // False with `message` set when it has none.
    static bool EvaluateOperand(const ExpressionWord& word, int& value, std::u16string& message,
                                const SymbolEvaluator* symbols);

    // The typed value of `expression`, which must start at a non-whitespace character; nullopt
    // with `message` set when it has none: the messages of Evaluate, and those of what C leaves
    // without a value (signed overflow, division by zero, a shift count out of range, arithmetic
    // on a pointer). `message` is cleared on success. Names are asked of `symbols`
    // (SymbolEvaluator::EvaluateTyped, and SymbolEvaluator::TypeOf for a bracketed name); without
    // one every name is an error. The value's `castType` names the type of a cast that gave it.
    static std::optional<TypedValue> EvaluateTyped(const General::ConstStringRange& expression,
                                                   std::u16string& message, const SymbolEvaluator* symbols,
                                                   const TypedOptions& options);

    // The words of `expression` in postfix order for the typed evaluation: as ConvertToPostfix,
    // but a cast is kept as one unary word that spans its brackets (`(unsigned short)`), unless
    // `options` are those of `#if`.
    static bool ConvertToTypedPostfix(const General::ConstStringRange& expression,
                                      const SymbolEvaluator* symbols, const TypedOptions& options,
                                      std::vector<ExpressionWord>& postfix);

    // The typed value of a postfix sequence of ConvertToTypedPostfix.
    static std::optional<TypedValue> EvaluateTypedPostfix(const std::vector<ExpressionWord>& postfix,
                                                          std::u16string& message,
                                                          const SymbolEvaluator* symbols,
                                                          const TypedOptions& options);

    // The typed value of one operand: a number or character literal with its C type, else
    // whatever `symbols` gives. False with `message` set when it has none.
    static bool EvaluateTypedOperand(const ExpressionWord& word, TypedValue& value, std::u16string& message,
                                     const SymbolEvaluator* symbols, const TypedOptions& options);
};

} // namespace ExpressionEvaluation
