// The integer evaluator of C constant expressions: the text is cut into words, reordered into
// postfix order by an operator-precedence pass that also drops C casts, and evaluated on a stack of
// 32-bit integers. Failures are reported as a message, never thrown. Every stage is iterative, so
// no nesting depth can exhaust the stack.
#pragma once

#include "parser/expressions/ExpressionWord.h"

#include <string>
#include <vector>

namespace ExpressionEvaluation
{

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
};

} // namespace ExpressionEvaluation
