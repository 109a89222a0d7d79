// The operators of the typed evaluation, computed as C computes them: the operands are promoted
// and brought to their common type, unsigned results wrap, comparisons and the logical operators
// give int, a shift has the type of its promoted left operand. What C leaves without a value
// (signed overflow, division by zero, a shift count out of range, arithmetic on a pointer) gives a
// value with a fault, never a made-up number; `&&` and `||` ignore a fault of the operand that C
// does not evaluate. As in C++20 and for MSVC, a left shift of a signed value is the shifted bit
// pattern and a right shift of a negative value fills with the sign. With `wraps` (the rule of
// `#if`, where compilers only warn) a signed overflow wraps and a shift by a count out of range
// shifts every bit out; division by zero has no value either way.
#pragma once

#include "parser/expressions/Operators.h"
#include "parser/expressions/TypedValue.h"

namespace ExpressionEvaluation
{

// The result of the unary operator `kind` on `operand`.
TypedValue ApplyUnary(OperatorKind kind, const TypedValue& operand, bool wraps);

// The result of the binary operator `kind`.
TypedValue ApplyBinary(OperatorKind kind, const TypedValue& left, const TypedValue& right, bool wraps);

// The result of `condition ? whenTrue : whenFalse`: the alternative the condition picks, converted
// to the common type of the two; a fault of the other one is dropped. Two integers meet in their
// usual arithmetic conversions. Two pointers must come from casts to the same type, and a pointer
// meets only the integer 0 (a null pointer), giving the pointer's type; any other pair has no
// value. The type of a cast stays with the result when both alternatives are casts to it and
// the conversions change nothing.
TypedValue ApplyConditional(const TypedValue& condition, const TypedValue& whenTrue,
                            const TypedValue& whenFalse);

} // namespace ExpressionEvaluation
