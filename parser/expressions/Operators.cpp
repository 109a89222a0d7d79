// The operator objects and the three process-wide operator tables of the expression evaluator.
// Arithmetic is done on the unsigned 32-bit pattern so that overflow wraps instead of being
// undefined; the tables are function-local statics, built once even under concurrent first use.
#include "parser/expressions/Operators.h"

#include <cstdint>
#include <initializer_list>
#include <limits>

namespace ExpressionEvaluation
{

namespace
{

// The conversion is modulo 2^32, so -1 becomes 0xFFFFFFFF. Operators that can overflow compute on
// this pattern, because overflow of a signed int is undefined in C++.
std::uint32_t Bits(int value)
{
    return static_cast<std::uint32_t>(value);
}

// Turns a pattern from Bits back into a signed value: 0x80000000 becomes -2147483648.
int Wrap(std::uint32_t bits)
{
    return static_cast<int>(bits);
}

// Shift counts are taken modulo 32, negative ones included.
unsigned ShiftCount(int count)
{
    // Shifting a 32-bit value by 32 or more is undefined, so only the low five bits count: 33
    // gives 1 and -1 gives 31.
    return Bits(count) & 31u;
}

// The one instance of each operator and the table of them, built together so that a lookup passes
// one initialisation guard rather than one per instance.
struct OperatorInstances
{
    AddOperatorEvaluator add;
    SubtractOperatorEvaluator subtract;
    MultiplyOperatorEvaluator multiply;
    DivideOperatorEvaluator divide;
    RemainderOperatorEvaluator remainder;
    UnaryPlusOperatorEvaluator unaryPlus;
    UnaryMinusOperatorEvaluator unaryMinus;
    EqualToOperatorEvaluator equalTo;
    NotEqualToOperatorEvaluator notEqualTo;
    GreaterThanOperatorEvaluator greaterThan;
    LessThanOperatorEvaluator lessThan;
    GreaterOrEqualToOperatorEvaluator greaterOrEqualTo;
    LessOrEqualToOperatorEvaluator lessOrEqualTo;
    LogicalNotOperatorEvaluator logicalNot;
    LogicalAndOperatorEvaluator logicalAnd;
    LogicalOrOperatorEvaluator logicalOr;
    LogicalXorOperatorEvaluator logicalXor;
    BooleanAndOperatorEvaluator booleanAnd;
    BooleanOrOperatorEvaluator booleanOr;
    LeftBitshiftOperatorEvaluator leftBitshift;
    RightBitshiftOperatorEvaluator rightBitshift;
    InvertBitsOperatorEvaluator invertBits;
    // The keys are views into the symbol strings of the members above and the values point at
    // those members. Declared last, the table is built after them and destroyed before them.
    std::map<std::u16string_view, const OperatorEvaluator*> table;

    OperatorInstances()
    {
        // A new operator needs both a member above and an entry in this list; without the entry a
        // lookup by its symbol finds nothing.
        for (const OperatorEvaluator* evaluator : std::initializer_list<const OperatorEvaluator*>{
                 &add,           &subtract,     &multiply,      &divide,      &remainder,  &unaryPlus,
                 &unaryMinus,    &equalTo,      &notEqualTo,    &greaterThan, &lessThan,   &greaterOrEqualTo,
                 &lessOrEqualTo, &logicalNot,   &logicalAnd,    &logicalOr,   &logicalXor, &booleanAnd,
                 &booleanOr,     &leftBitshift, &rightBitshift, &invertBits})
        {
            // emplace keeps the first entry of a repeated key, so each symbol must be unique. That
            // is why the unary signs carry a prefix: a second "+" would be dropped silently.
            table.emplace(evaluator->Symbol(), evaluator);
        }
    }
    // A copied table would still point into the object it was copied from.
    OperatorInstances(const OperatorInstances&) = delete;
    OperatorInstances& operator=(const OperatorInstances&) = delete;
};

} // namespace

// By default the left operand decides nothing, and the result argument stays untouched.
bool OperatorEvaluator::ShortCircuit(int, int&) const
{
    return false;
}

AddOperatorEvaluator::AddOperatorEvaluator() : OperatorEvaluator(u"+", false, OperatorKind::Add) {}

int AddOperatorEvaluator::Evaluate(int left, int right) const
{
    // 2147483647 + 1 gives -2147483648.
    return Wrap(Bits(left) + Bits(right));
}

SubtractOperatorEvaluator::SubtractOperatorEvaluator()
    : OperatorEvaluator(u"-", false, OperatorKind::Subtract)
{
}

int SubtractOperatorEvaluator::Evaluate(int left, int right) const
{
    return Wrap(Bits(left) - Bits(right));
}

MultiplyOperatorEvaluator::MultiplyOperatorEvaluator()
    : OperatorEvaluator(u"*", false, OperatorKind::Multiply)
{
}

int MultiplyOperatorEvaluator::Evaluate(int left, int right) const
{
    // The low 32 bits of a product are the same for signed and unsigned operands: -2 * 3 is
    // 0xFFFFFFFE * 3, cut to 0xFFFFFFFA, which is -6. 65536 * 65536 gives 0.
    return Wrap(Bits(left) * Bits(right));
}

DivideOperatorEvaluator::DivideOperatorEvaluator() : OperatorEvaluator(u"/", false, OperatorKind::Divide) {}

int DivideOperatorEvaluator::Evaluate(int left, int right) const
{
    // Division by zero is undefined in C++, so it is answered before the division is reached: 0 /
    // 0 gives 1 and 7 / 0 gives 0.
    if (right == 0)
    {
        return left == 0 ? 1 : 0;
    }
    // The one quotient that does not fit wraps to itself.
    if (left == std::numeric_limits<int>::min() && right == -1)
    {
        return left;
    }
    return left / right;
}

RemainderOperatorEvaluator::RemainderOperatorEvaluator()
    : OperatorEvaluator(u"%", false, OperatorKind::Remainder)
{
}

int RemainderOperatorEvaluator::Evaluate(int left, int right) const
{
    if (right == 0)
    {
        return left == 0 ? 1 : 0;
    }
    // The smallest int divided by -1 has no int quotient, which makes its remainder undefined too.
    // Any remainder by -1 is 0, so the answer needs no check of the left operand.
    if (right == -1)
    {
        return 0;
    }
    // The remainder takes the sign of the left operand: -7 % 3 is -1.
    return left % right;
}

// A lookup of plain "+" finds the binary operator; this one is reached only under its prefixed
// key.
UnaryPlusOperatorEvaluator::UnaryPlusOperatorEvaluator()
    : OperatorEvaluator(u"u+", true, OperatorKind::UnaryPlus)
{
}

int UnaryPlusOperatorEvaluator::Evaluate(int left, int) const
{
    return left;
}

UnaryMinusOperatorEvaluator::UnaryMinusOperatorEvaluator()
    : OperatorEvaluator(u"u-", true, OperatorKind::UnaryMinus)
{
}

int UnaryMinusOperatorEvaluator::Evaluate(int left, int) const
{
    // Negating the smallest int wraps to itself instead of overflowing.
    return Wrap(0u - Bits(left));
}

EqualToOperatorEvaluator::EqualToOperatorEvaluator() : OperatorEvaluator(u"==", false, OperatorKind::EqualTo)
{
}

int EqualToOperatorEvaluator::Evaluate(int left, int right) const
{
    return left == right ? 1 : 0;
}

NotEqualToOperatorEvaluator::NotEqualToOperatorEvaluator()
    : OperatorEvaluator(u"!=", false, OperatorKind::NotEqualTo)
{
}

int NotEqualToOperatorEvaluator::Evaluate(int left, int right) const
{
    return left != right ? 1 : 0;
}

GreaterThanOperatorEvaluator::GreaterThanOperatorEvaluator()
    : OperatorEvaluator(u">", false, OperatorKind::GreaterThan)
{
}

int GreaterThanOperatorEvaluator::Evaluate(int left, int right) const
{
    // The operands are compared as int and not through Bits, where -1 would be greater than 0.
    return left > right ? 1 : 0;
}

LessThanOperatorEvaluator::LessThanOperatorEvaluator()
    : OperatorEvaluator(u"<", false, OperatorKind::LessThan)
{
}

int LessThanOperatorEvaluator::Evaluate(int left, int right) const
{
    return left < right ? 1 : 0;
}

GreaterOrEqualToOperatorEvaluator::GreaterOrEqualToOperatorEvaluator()
    : OperatorEvaluator(u">=", false, OperatorKind::GreaterOrEqualTo)
{
}

int GreaterOrEqualToOperatorEvaluator::Evaluate(int left, int right) const
{
    return left >= right ? 1 : 0;
}

LessOrEqualToOperatorEvaluator::LessOrEqualToOperatorEvaluator()
    : OperatorEvaluator(u"<=", false, OperatorKind::LessOrEqualTo)
{
}

int LessOrEqualToOperatorEvaluator::Evaluate(int left, int right) const
{
    return left <= right ? 1 : 0;
}

LogicalNotOperatorEvaluator::LogicalNotOperatorEvaluator()
    : OperatorEvaluator(u"!", true, OperatorKind::LogicalNot)
{
}

int LogicalNotOperatorEvaluator::Evaluate(int left, int) const
{
    return left == 0 ? 1 : 0;
}

// Despite the class name this is the bitwise operator, as its kind says: 6 & 3 gives 2, while 6 &&
// 3 gives 1.
LogicalAndOperatorEvaluator::LogicalAndOperatorEvaluator()
    : OperatorEvaluator(u"&", false, OperatorKind::BitwiseAnd)
{
}

int LogicalAndOperatorEvaluator::Evaluate(int left, int right) const
{
    return left & right;
}

LogicalOrOperatorEvaluator::LogicalOrOperatorEvaluator()
    : OperatorEvaluator(u"|", false, OperatorKind::BitwiseOr)
{
}

int LogicalOrOperatorEvaluator::Evaluate(int left, int right) const
{
    return left | right;
}

LogicalXorOperatorEvaluator::LogicalXorOperatorEvaluator()
    : OperatorEvaluator(u"^", false, OperatorKind::BitwiseXor)
{
}

int LogicalXorOperatorEvaluator::Evaluate(int left, int right) const
{
    return left ^ right;
}

BooleanAndOperatorEvaluator::BooleanAndOperatorEvaluator()
    : OperatorEvaluator(u"&&", false, OperatorKind::BooleanAnd)
{
}

int BooleanAndOperatorEvaluator::Evaluate(int left, int right) const
{
    // Any non-zero operand counts as true, so 2 && 4 gives 1 although 2 & 4 gives 0.
    return left != 0 && right != 0 ? 1 : 0;
}

bool BooleanAndOperatorEvaluator::ShortCircuit(int left, int& result) const
{
    // A non-zero left operand leaves the answer to the right one, and result is not written.
    if (left != 0)
    {
        return false;
    }
    result = 0;
    return true;
}

BooleanOrOperatorEvaluator::BooleanOrOperatorEvaluator()
    : OperatorEvaluator(u"||", false, OperatorKind::BooleanOr)
{
}

int BooleanOrOperatorEvaluator::Evaluate(int left, int right) const
{
    return left != 0 || right != 0 ? 1 : 0;
}

bool BooleanOrOperatorEvaluator::ShortCircuit(int left, int& result) const
{
    if (left == 0)
    {
        return false;
    }
    result = 1;
    return true;
}

LeftBitshiftOperatorEvaluator::LeftBitshiftOperatorEvaluator()
    : OperatorEvaluator(u"<<", false, OperatorKind::LeftShift)
{
}

int LeftBitshiftOperatorEvaluator::Evaluate(int left, int right) const
{
    // Bits shifted out at the top are lost: 1 << 31 gives -2147483648, and 1 << 32 gives 1 because
    // the count becomes 0.
    return Wrap(Bits(left) << ShiftCount(right));
}

RightBitshiftOperatorEvaluator::RightBitshiftOperatorEvaluator()
    : OperatorEvaluator(u">>", false, OperatorKind::RightShift)
{
}

// The left operand stays signed, since its unsigned pattern would be filled with zeros: -8 >> 1
// gives -4.
int RightBitshiftOperatorEvaluator::Evaluate(int left, int right) const
{
    // Right shift of a negative value is arithmetic (sign-filling) since C++20.
    return left >> ShiftCount(right);
}

InvertBitsOperatorEvaluator::InvertBitsOperatorEvaluator()
    : OperatorEvaluator(u"~", true, OperatorKind::InvertBits)
{
}

int InvertBitsOperatorEvaluator::Evaluate(int left, int) const
{
    return ~left;
}

const std::map<std::u16string_view, const OperatorEvaluator*>& OperatorEvaluators()
{
    // Built on the first call and kept until the program ends, so the returned reference and the
    // evaluator pointers in the table stay valid between calls.
    static const OperatorInstances instances;
    return instances.table;
}

const std::map<std::u16string_view, int>& BinaryOperatorLevels()
{
    // In 1 | 2 == 2 the comparison, level 5, binds before the bitwise or, level 8, so the result
    // is 1 | 1. Each key here must also be a key of OperatorEvaluators, and the unary operators
    // have no level.
    static const std::map<std::u16string_view, int> table{
        {u"/", 1},  {u"*", 1}, {u"%", 1},  {u"+", 2}, {u"-", 2},  {u"<<", 3},
        {u">>", 3}, {u">", 4}, {u">=", 4}, {u"<", 4}, {u"<=", 4}, {u"==", 5},
        {u"!=", 5}, {u"&", 6}, {u"^", 7},  {u"|", 8}, {u"&&", 9}, {u"||", 10}};
    return table;
}

const std::set<std::u16string_view>& UnaryOperators()
{
    // These are the spellings without the prefix: "!" and "~" are also their keys in
    // OperatorEvaluators, but "-" and "+" must become "u-" and "u+" to find the unary evaluators.
    static const std::set<std::u16string_view> table{u"!", u"-", u"+", u"~"};
    return table;
}

} // namespace ExpressionEvaluation
