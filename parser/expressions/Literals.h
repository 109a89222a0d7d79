// The literals of expressions: numbers (decimal, `0x` hexadecimal, `0` octal, with a C integer
// suffix or none) and character literals (`'a'`, `'ab'`, `L'a'`, with the escapes `\n`, `\x41`
// and the like), typed. The 32-bit conversion of them is ExpressionEvaluator::EvaluateOperand.
#pragma once

#include "parser/expressions/TypedValue.h"

#include <string_view>

namespace ExpressionEvaluation
{

enum class LiteralConversion
{
    NotLiteral,
    Converted,
    // A number that no integer type holds.
    TooLarge,
};

// The typed value of the number or character literal `word`. A number gets the type C gives it
// (`3418522649` long long, `0xFFFFFFFF` unsigned int, `1UL` unsigned long), a character literal
// is an int ('\xff' -1, 'ab' 0x6162) and a wide one an unsigned short. With `preprocessor`
// (`#if`) every value is long long or unsigned long long. A number with a digit its base lacks
// (`08`) is no literal.
LiteralConversion ConvertTypedLiteral(std::u16string_view word, bool preprocessor, TypedValue& value);

} // namespace ExpressionEvaluation
