// The operator objects of the expression evaluator and the three process-wide tables that drive it:
// the evaluator of every operator key, the precedence level of every binary operator and the set of
// operators that may be unary. The operator objects compute the 32-bit results: their arithmetic is
// two's complement and wraps; no operand value leads to a trap or to undefined behaviour. The typed
// evaluation uses the same tables and computes by the operator's kind.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace ExpressionEvaluation
{

// What an operator computes, for the typed evaluation (TypedArithmetic), which applies the C
// conversions itself and so needs no object of its own per operator.
enum class OperatorKind : std::uint8_t
{
    Add,
    Subtract,
    Multiply,
    Divide,
    Remainder,
    UnaryPlus,
    UnaryMinus,
    EqualTo,
    NotEqualTo,
    GreaterThan,
    LessThan,
    GreaterOrEqualTo,
    LessOrEqualTo,
    LogicalNot,
    BitwiseAnd,
    BitwiseOr,
    BitwiseXor,
    BooleanAnd,
    BooleanOr,
    LeftShift,
    RightShift,
    InvertBits,
};

// One operator: its key text, whether it takes one operand and what it computes.
class OperatorEvaluator
{
public:
    OperatorEvaluator(std::u16string symbol, bool isUnary, OperatorKind kind)
        : mSymbol(std::move(symbol)), mIsUnary(isUnary), mKind(kind)
    {
    }
    OperatorEvaluator(const OperatorEvaluator&) = delete;
    OperatorEvaluator& operator=(const OperatorEvaluator&) = delete;
    virtual ~OperatorEvaluator() = default;

    // The result for the operands; a unary operator gets its operand as `left` and 0 as `right`.
    virtual int Evaluate(int left, int right) const = 0;
    // True with `result` set when `left` alone decides the result; the evaluator never uses it,
    // both operands are always evaluated.
    virtual bool ShortCircuit(int left, int& result) const;

    const std::u16string& Symbol() const { return mSymbol; }
    bool IsUnary() const { return mIsUnary; }
    OperatorKind Kind() const { return mKind; }

private:
    std::u16string mSymbol;
    bool mIsUnary;
    OperatorKind mKind;
};

// "+": left + right
class AddOperatorEvaluator : public OperatorEvaluator
{
public:
    AddOperatorEvaluator();
    int Evaluate(int left, int right) const override;
};

// "-": left - right
class SubtractOperatorEvaluator : public OperatorEvaluator
{
public:
    SubtractOperatorEvaluator();
    int Evaluate(int left, int right) const override;
};

// "*": left * right
class MultiplyOperatorEvaluator : public OperatorEvaluator
{
public:
    MultiplyOperatorEvaluator();
    int Evaluate(int left, int right) const override;
};

// "/": quotient truncated toward zero; by 0 it is 1 for 0 and 0 otherwise
class DivideOperatorEvaluator : public OperatorEvaluator
{
public:
    DivideOperatorEvaluator();
    int Evaluate(int left, int right) const override;
};

// "%": remainder of the truncating division; by 0 it is 1 for 0 and 0 otherwise
class RemainderOperatorEvaluator : public OperatorEvaluator
{
public:
    RemainderOperatorEvaluator();
    int Evaluate(int left, int right) const override;
};

// "u+": left
class UnaryPlusOperatorEvaluator : public OperatorEvaluator
{
public:
    UnaryPlusOperatorEvaluator();
    int Evaluate(int left, int right) const override;
};

// "u-": -left
class UnaryMinusOperatorEvaluator : public OperatorEvaluator
{
public:
    UnaryMinusOperatorEvaluator();
    int Evaluate(int left, int right) const override;
};

// "==": 1 when equal
class EqualToOperatorEvaluator : public OperatorEvaluator
{
public:
    EqualToOperatorEvaluator();
    int Evaluate(int left, int right) const override;
};

// "!=": 1 when different
class NotEqualToOperatorEvaluator : public OperatorEvaluator
{
public:
    NotEqualToOperatorEvaluator();
    int Evaluate(int left, int right) const override;
};

// ">": signed comparison
class GreaterThanOperatorEvaluator : public OperatorEvaluator
{
public:
    GreaterThanOperatorEvaluator();
    int Evaluate(int left, int right) const override;
};

// "<": signed comparison
class LessThanOperatorEvaluator : public OperatorEvaluator
{
public:
    LessThanOperatorEvaluator();
    int Evaluate(int left, int right) const override;
};

// ">=": signed comparison
class GreaterOrEqualToOperatorEvaluator : public OperatorEvaluator
{
public:
    GreaterOrEqualToOperatorEvaluator();
    int Evaluate(int left, int right) const override;
};

// "<=": signed comparison
class LessOrEqualToOperatorEvaluator : public OperatorEvaluator
{
public:
    LessOrEqualToOperatorEvaluator();
    int Evaluate(int left, int right) const override;
};

// "!": 1 when left is 0
class LogicalNotOperatorEvaluator : public OperatorEvaluator
{
public:
    LogicalNotOperatorEvaluator();
    int Evaluate(int left, int right) const override;
};

// "&": bitwise and
class LogicalAndOperatorEvaluator : public OperatorEvaluator
{
public:
    LogicalAndOperatorEvaluator();
    int Evaluate(int left, int right) const override;
};

// "|": bitwise or
class LogicalOrOperatorEvaluator : public OperatorEvaluator
{
public:
    LogicalOrOperatorEvaluator();
    int Evaluate(int left, int right) const override;
};

// "^": bitwise exclusive or
class LogicalXorOperatorEvaluator : public OperatorEvaluator
{
public:
    LogicalXorOperatorEvaluator();
    int Evaluate(int left, int right) const override;
};

// "<<": left shifted by the count modulo 32
class LeftBitshiftOperatorEvaluator : public OperatorEvaluator
{
public:
    LeftBitshiftOperatorEvaluator();
    int Evaluate(int left, int right) const override;
};

// ">>": left shifted right sign-filling by the count modulo 32
class RightBitshiftOperatorEvaluator : public OperatorEvaluator
{
public:
    RightBitshiftOperatorEvaluator();
    int Evaluate(int left, int right) const override;
};

// "~": bitwise complement
class InvertBitsOperatorEvaluator : public OperatorEvaluator
{
public:
    InvertBitsOperatorEvaluator();
    int Evaluate(int left, int right) const override;
};

// "&&": 1 when both are non-zero
class BooleanAndOperatorEvaluator : public OperatorEvaluator
{
public:
    BooleanAndOperatorEvaluator();
    int Evaluate(int left, int right) const override;
    // A zero left operand makes the result 0.
    bool ShortCircuit(int left, int& result) const override;
};

// "||": 1 when either is non-zero
class BooleanOrOperatorEvaluator : public OperatorEvaluator
{
public:
    BooleanOrOperatorEvaluator();
    int Evaluate(int left, int right) const override;
    // A non-zero left operand makes the result 1.
    bool ShortCircuit(int left, int& result) const override;
};

// The one evaluator of every operator key ("u+" and "u-" for the unary signs). Built once, safely
// against concurrent first use, and only read afterwards.
const std::map<std::u16string_view, const OperatorEvaluator*>& OperatorEvaluators();

// The precedence level of every binary operator; a lower level binds tighter.
const std::map<std::u16string_view, int>& BinaryOperatorLevels();

// The operators that may stand in unary position: "!", "-", "+", "~".
const std::set<std::u16string_view>& UnaryOperators();

} // namespace ExpressionEvaluation
