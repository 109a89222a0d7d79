// The typed operators. Signed arithmetic is done on the 64-bit payloads with the compiler's
// overflow checks and then checked against the width of the common type.
#include "parser/expressions/TypedArithmetic.h"

#include <cstdint>

namespace ExpressionEvaluation
{

namespace
{

// The payload is a plain 0 that stands for nothing, so callers must test HasValue before they read
// it. The type is kept because a faulty operand still takes part in working out the type of the
// expression around it.
TypedValue Faulty(ValueType type, ValueFault fault)
{
    TypedValue value = TypedValue::Of(0, type);
    value.fault = fault;
    return value;
}

// Comparisons and logical operators give int in C, whatever the types of their operands.
TypedValue Truth(bool value)
{
    return TypedValue::Of(value ? 1 : 0, ValueKind::Int);
}

// The signed result `result` in `type`, or an overflow when it does not fit; with `wraps` the
// wrapped result instead.
TypedValue SignedResult(bool overflowed, std::int64_t result, ValueType type, bool wraps)
{
    // Of cuts the result to the width and extends its sign, so a changed value means it did not
    // fit. For int, 2147483647 + 1 is 2147483648 in 64 bits but comes back as -2147483648. For a
    // 64-bit type Of changes nothing, and only `overflowed` tells.
    const TypedValue value = TypedValue::Of(static_cast<std::uint64_t>(result), type);
    return !wraps && (overflowed || value.Signed() != result) ? Faulty(type, ValueFault::Overflow) : value;
}

// The smallest value of the signed type `type`.
std::int64_t SignedMinimum(ValueType type)
{
    // Sets the sign bit alone and lets Of extend it: for int, 1 << 31 becomes -2147483648. The
    // width must be at least 1, which holds for the signed types.
    return TypedValue::Of(std::uint64_t(1) << (type.Width() - 1), type).Signed();
}

// Both operands must already hold values of `type`, since only the result is checked against its
// width. ApplyUnary also comes here for a minus, as 0 - x.
TypedValue SignedArithmetic(OperatorKind kind, std::int64_t left, std::int64_t right, ValueType type,
                            bool wraps)
{
    std::int64_t result = 0;
    bool overflowed = false;
    switch (kind)
    {
    case OperatorKind::Add:
        // The builtin stores the wrapped 64-bit result even when it reports an overflow, which is
        // what SignedResult returns with `wraps`. Two 32-bit operands cannot overflow here; their
        // check is the width test in SignedResult.
        overflowed = __builtin_add_overflow(left, right, &result);
        return SignedResult(overflowed, result, type, wraps);
    case OperatorKind::Subtract:
        overflowed = __builtin_sub_overflow(left, right, &result);
        return SignedResult(overflowed, result, type, wraps);
    case OperatorKind::Multiply:
        overflowed = __builtin_mul_overflow(left, right, &result);
        return SignedResult(overflowed, result, type, wraps);
    case OperatorKind::Divide:
    case OperatorKind::Remainder:
        // Tested before any division is done, since dividing by zero is undefined in C++ too.
        // `wraps` makes no difference here.
        if (right == 0)
        {
            return Faulty(type, ValueFault::DivisionByZero);
        }
        // The quotient of the smallest value by -1 does not fit; C leaves the remainder undefined
        // with it.
        if (right == -1 && left == SignedMinimum(type))
        {
            // The wrapped quotient is the smallest value itself: for int, -2147483648 / -1 is
            // 2147483648, which wraps back to -2147483648, and the remainder is 0. Returning here
            // also keeps the 64-bit case away from the division below, where it would be undefined
            // for the evaluator itself.
            return wraps ? TypedValue::Of(kind == OperatorKind::Divide ? static_cast<std::uint64_t>(left) : 0,
                                          type)
                         : Faulty(type, ValueFault::Overflow);
        }
        // C++ truncates towards zero as C does, so -7 / 2 gives -3 and -7 % 2 gives -1. No
        // overflow is left to check at this point.
        return TypedValue::Of(
            static_cast<std::uint64_t>(kind == OperatorKind::Divide ? left / right : left % right), type);
    default:
        return Faulty(type, ValueFault::NotArithmetic);
    }
}

// There is no `wraps` parameter because unsigned results wrap under either rule. Of does the
// wrapping by cutting the 64-bit result to the width.
TypedValue UnsignedArithmetic(OperatorKind kind, std::uint64_t left, std::uint64_t right, ValueType type)
{
    switch (kind)
    {
    case OperatorKind::Add:
        return TypedValue::Of(left + right, type);
    case OperatorKind::Subtract:
        // For unsigned int, 0 - 1 is all ones in 64 bits and is cut to 4294967295.
        return TypedValue::Of(left - right, type);
    case OperatorKind::Multiply:
        return TypedValue::Of(left * right, type);
    case OperatorKind::Divide:
    case OperatorKind::Remainder:
        if (right == 0)
        {
            return Faulty(type, ValueFault::DivisionByZero);
        }
        return TypedValue::Of(kind == OperatorKind::Divide ? left / right : left % right, type);
    default:
        return Faulty(type, ValueFault::NotArithmetic);
    }
}

// The operands are not brought to a common type: the left one alone sets the type and the width,
// and the count is read in its own type.
TypedValue Shift(OperatorKind kind, const TypedValue& left, const TypedValue& right, bool wraps)
{
    const ValueType type = Promoted(left.type);
    // The left fault is looked at first, so it is the one reported when both operands have one.
    if (!left.HasValue())
    {
        return Faulty(type, left.fault);
    }
    if (!right.HasValue())
    {
        return Faulty(type, right.fault);
    }
    // The limit is the width after promotion, so a char may be shifted by 8: it is shifted as a
    // 32-bit int.
    if ((right.type.IsSigned() && right.Signed() < 0) || right.Unsigned() >= type.Width())
    {
        // Every bit shifted out: 0, or the sign for a right shift of a negative value.
        const bool fillsSign = kind == OperatorKind::RightShift && type.IsSigned() && left.Signed() < 0;
        // With an int on the left, -8 >> 40 gives all ones, which is -1, while 1 << 40 gives 0.
        return wraps ? TypedValue::Of(fillsSign ? ~std::uint64_t(0) : 0, type)
                     : Faulty(type, ValueFault::ShiftCount);
    }
    // The count is now below the width and so below 64, which keeps the 64-bit shifts that follow
    // defined.
    const auto count = static_cast<unsigned>(right.Unsigned());
    if (kind == OperatorKind::LeftShift)
    {
        // Shifting the unsigned payload avoids signed overflow, and Of drops the bits above the
        // width. For int, 1 << 31 gives -2147483648 without a fault.
        return TypedValue::Of(left.Unsigned() << count, type);
    }
    // The payload is already extended as its type asks, so a signed shift brings in copies of the
    // sign (-8 >> 1 is -4) and an unsigned one brings in zeros.
    return type.IsSigned() ? TypedValue::Of(static_cast<std::uint64_t>(left.Signed() >> count), type)
                           : TypedValue::Of(left.Unsigned() >> count, type);
}

// Expects one of the six comparison kinds; any other would be answered as less-or-equal by the
// default case.
TypedValue Compare(OperatorKind kind, const TypedValue& left, const TypedValue& right)
{
    if (!left.HasValue() || !right.HasValue())
    {
        return Faulty(ValueKind::Int, left.HasValue() ? right.fault : left.fault);
    }
    // A pointer is compared with a pointer, or with an integer taken as an address.
    const ValueType pointer = left.type.IsPointer() ? left.type : right.type;
    // With a pointer on either side the other operand is converted to the pointer type, cut to its
    // width and compared without a sign.
    const ValueType common =
        pointer.IsPointer() ? pointer : CommonType(Promoted(left.type), Promoted(right.type));
    // Converting first gives C's answer for mixed signs: in -1 < 1u the left side becomes
    // 4294967295, so the result is 0.
    const TypedValue a = ConvertTo(left, common);
    const TypedValue b = ConvertTo(right, common);
    const bool isSigned = common.IsSigned();
    const bool less = isSigned ? a.Signed() < b.Signed() : a.Unsigned() < b.Unsigned();
    // Comparing payloads is enough because both values now have one type, and equal values of one
    // type have equal payloads.
    const bool equal = a.bits == b.bits;
    switch (kind)
    {
    case OperatorKind::EqualTo:
        return Truth(equal);
    case OperatorKind::NotEqualTo:
        return Truth(!equal);
    case OperatorKind::LessThan:
        return Truth(less);
    case OperatorKind::GreaterOrEqualTo:
        return Truth(!less);
    case OperatorKind::GreaterThan:
        return Truth(!less && !equal);
    default:
        return Truth(less || equal);
    }
}

// `&&` and `||`: a fault of the right operand counts only when the left one does not decide.
TypedValue Logical(OperatorKind kind, const TypedValue& left, const TypedValue& right)
{
    // C always evaluates the left operand, so its fault becomes the result before anything is
    // decided.
    if (!left.HasValue())
    {
        return Faulty(ValueKind::Int, left.fault);
    }
    // A zero decides `&&` and a non-zero value decides `||`, so 0 && 1/0 gives 0 and 1 || 1/0
    // gives 1 without a look at the right fault.
    const bool decided = kind == OperatorKind::BooleanAnd ? left.IsZero() : !left.IsZero();
    if (decided)
    {
        return Truth(kind == OperatorKind::BooleanOr);
    }
    if (!right.HasValue())
    {
        return Faulty(ValueKind::Int, right.fault);
    }
    // When the left operand leaves the result open, both operators come down to whether the right
    // one is non-zero.
    return Truth(!right.IsZero());
}

} // namespace

TypedValue ApplyUnary(OperatorKind kind, const TypedValue& operand, bool wraps)
{
    // Handled ahead of the promotion and the integer test because `!` also takes a pointer and
    // gives int.
    if (kind == OperatorKind::LogicalNot)
    {
        return operand.HasValue() ? Truth(operand.IsZero()) : Faulty(ValueKind::Int, operand.fault);
    }
    const ValueType type = Promoted(operand.type);
    if (!type.IsInteger())
    {
        return Faulty(type, ValueFault::NotArithmetic);
    }
    if (!operand.HasValue())
    {
        return Faulty(type, operand.fault);
    }
    switch (kind)
    {
    case OperatorKind::UnaryMinus:
        if (type.IsSigned())
        {
            // Negation as 0 - x gets the overflow check for free: for int, 0 - (-2147483648) is
            // 2147483648, which does not fit.
            return SignedArithmetic(OperatorKind::Subtract, 0, operand.Signed(), type, wraps);
        }
        return TypedValue::Of(0 - operand.Unsigned(), type);
    case OperatorKind::InvertBits:
        // Inverting sets the payload's upper bits as well, and Of puts them right: ~0 is -1 for
        // int and 4294967295 for unsigned int.
        return TypedValue::Of(~operand.Unsigned(), type);
    default:
        // Other kinds return the operand unchanged apart from its promotion.
        return TypedValue::Of(operand.Unsigned(), type);
    }
}

TypedValue ApplyBinary(OperatorKind kind, const TypedValue& left, const TypedValue& right, bool wraps)
{
    switch (kind)
    {
    case OperatorKind::BooleanAnd:
    case OperatorKind::BooleanOr:
        // Must come before the fault checks below, which would otherwise report a right operand
        // that C does not evaluate.
        return Logical(kind, left, right);
    case OperatorKind::EqualTo:
    case OperatorKind::NotEqualTo:
    case OperatorKind::LessThan:
    case OperatorKind::GreaterThan:
    case OperatorKind::LessOrEqualTo:
    case OperatorKind::GreaterOrEqualTo:
        return Compare(kind, left, right);
    default:
        break;
    }
    // Logical operators and comparisons have returned by now, so a pointer that gets here is in an
    // operation this evaluation does not compute.
    if (!left.type.IsInteger() || !right.type.IsInteger())
    {
        return Faulty(ValueKind::Int, ValueFault::NotArithmetic);
    }
    // Shifts leave before the common type is formed, since the right operand must not influence
    // the type of the result.
    if (kind == OperatorKind::LeftShift || kind == OperatorKind::RightShift)
    {
        return Shift(kind, left, right, wraps);
    }
    const ValueType type = CommonType(Promoted(left.type), Promoted(right.type));
    if (!left.HasValue() || !right.HasValue())
    {
        // The fault carries the common type, so an enclosing `?:` can still work out its own type
        // from this operand.
        return Faulty(type, left.HasValue() ? right.fault : left.fault);
    }
    const TypedValue a = ConvertTo(left, type);
    const TypedValue b = ConvertTo(right, type);
    switch (kind)
    {
    case OperatorKind::BitwiseAnd:
        // Both payloads are extended alike, so the bitwise operators can work on all 64 bits and
        // the result is extended correctly too.
        return TypedValue::Of(a.bits & b.bits, type);
    case OperatorKind::BitwiseOr:
        return TypedValue::Of(a.bits | b.bits, type);
    case OperatorKind::BitwiseXor:
        return TypedValue::Of(a.bits ^ b.bits, type);
    default:
        return type.IsSigned() ? SignedArithmetic(kind, a.Signed(), b.Signed(), type, wraps)
                               : UnsignedArithmetic(kind, a.Unsigned(), b.Unsigned(), type);
    }
}

namespace
{

// The type of the result of `?:` with the alternatives `a` and `b`; Other when C gives the pair
// none, or when the pointer type it gives cannot be told.
ValueType ConditionalType(const TypedValue& a, const TypedValue& b)
{
    // Only the types matter here, so 1 ? 2 : 1/0 still gets the type int although one alternative
    // has a fault.
    if (a.type.IsInteger() && b.type.IsInteger())
    {
        return CommonType(Promoted(a.type), Promoted(b.type));
    }
    if (a.type.IsPointer() && b.type.IsPointer())
    {
        // ValueType does not record what a pointer points to, so the cast texts are compared
        // instead. Two pointers without a cast text are refused, as nothing shows that they agree.
        return a.type == b.type && !a.castType.empty() && a.castType == b.castType
                   ? a.type
                   : ValueType(ValueKind::Other);
    }
    const TypedValue& pointer = a.type.IsPointer() ? a : b;
    const TypedValue& integer = a.type.IsPointer() ? b : a;
    // HasValue is needed beside IsZero because a faulty value has the payload 0, and 1/0 would
    // otherwise pass for a null pointer.
    return pointer.type.IsPointer() && integer.type.IsInteger() && integer.HasValue() && integer.IsZero()
               ? pointer.type
               : ValueType(ValueKind::Other);
}

} // namespace

TypedValue ApplyConditional(const TypedValue& condition, const TypedValue& whenTrue,
                            const TypedValue& whenFalse)
{
    // The type depends on both alternatives and is settled before the condition is read, so a pair
    // without a common type is a fault even if the chosen one is fine.
    const ValueType type = ConditionalType(whenTrue, whenFalse);
    if (type.kind == ValueKind::Other)
    {
        return Faulty(ValueKind::Int, ValueFault::NotArithmetic);
    }
    if (!condition.HasValue())
    {
        return Faulty(type, condition.fault);
    }
    const TypedValue& chosen = condition.IsZero() ? whenFalse : whenTrue;
    // The chosen value takes the common type, so 1 ? -1 : 0u gives 4294967295. A fault of the
    // chosen alternative comes along with it.
    TypedValue result = ConvertTo(chosen, type);
    // ConvertTo returns a value without a cast text, so the text has to be put back here when it
    // still applies.
    if (whenTrue.castType == whenFalse.castType && whenTrue.type == type && whenFalse.type == type)
    {
        result.castType = whenTrue.castType;
    }
    else if (type.IsPointer())
    {
        // A pointer and a null pointer: the pointer's type.
        result.castType = whenTrue.type.IsPointer() ? whenTrue.castType : whenFalse.castType;
    }
    return result;
}

} // namespace ExpressionEvaluation
