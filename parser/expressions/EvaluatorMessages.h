// The messages of the expression evaluator, shared by its 32-bit and typed evaluations.
#pragma once

#include <cstddef>
#include <string_view>

namespace ExpressionEvaluation
{

inline constexpr std::u16string_view InvalidExpressionFormat = u"Invalid expression format";
inline constexpr std::u16string_view InvalidOperatorFormat = u"Invalid operator format";
inline constexpr std::u16string_view InvalidNumberOfValues = u"Invalid number of values";
inline constexpr std::u16string_view UnrecognisedSymbol = u"Unrecognised symbol : ";
inline constexpr std::u16string_view LiteralTooLarge = u"Integer literal too large : ";
inline constexpr std::u16string_view IntegerOverflow = u"Integer overflow";
inline constexpr std::u16string_view DivisionByZero = u"Division by zero";
inline constexpr std::u16string_view ShiftCountOutOfRange = u"Shift count out of range";
inline constexpr std::u16string_view NotAnInteger = u"Operand is not an integer";

// Room reserved up front, so that the short conditions of headers are converted without regrowing.
inline constexpr std::size_t TypicalWordCount = 16;

} // namespace ExpressionEvaluation
