// The widths, signedness, promotions and conversions of the typed values.
#include "parser/expressions/TypedValue.h"

namespace ExpressionEvaluation
{

namespace
{

// The rank of an integer type of int or wider; equal for a signed type and its unsigned partner.
int Rank(ValueKind kind)
{
    // Types narrower than int would also get 1, so the ranks are only meaningful after Promoted.
    switch (kind)
    {
    case ValueKind::Long:
    case ValueKind::UnsignedLong:
        return 2;
    case ValueKind::LongLong:
    case ValueKind::UnsignedLongLong:
        return 3;
    default:
        return 1;
    }
}

// Expects a signed kind of int or wider; anything but long and long long is answered with unsigned
// int.
ValueKind UnsignedPartner(ValueKind kind)
{
    switch (kind)
    {
    case ValueKind::Long:
        return ValueKind::UnsignedLong;
    case ValueKind::LongLong:
        return ValueKind::UnsignedLongLong;
    default:
        return ValueKind::UnsignedInt;
    }
}

// A type of this width takes Of's last branch, because shifting a 64-bit one by 64 to build the
// mask would be undefined.
constexpr unsigned PayloadWidth = 64;

} // namespace

unsigned ValueType::Width() const
{
    switch (kind)
    {
    case ValueKind::Bool:
        return 1;
    case ValueKind::Char:
    case ValueKind::SignedChar:
    case ValueKind::UnsignedChar:
        return 8;
    case ValueKind::Short:
    case ValueKind::UnsignedShort:
        return 16;
    case ValueKind::Int:
    case ValueKind::UnsignedInt:
    case ValueKind::Long:
    case ValueKind::UnsignedLong:
        return 32;
    case ValueKind::LongLong:
    case ValueKind::UnsignedLongLong:
        return 64;
    case ValueKind::Pointer:
        // A pointer left with the default 0 bytes has width 0, and Of then gives it the payload 0.
        return 8U * pointerBytes;
    case ValueKind::Other:
        return 0;
    }
    return 0;
}

bool ValueType::IsSigned() const
{
    // Pointers fall under the default, so addresses are zero-extended and compared as unsigned
    // numbers.
    switch (kind)
    {
    case ValueKind::Char:
    case ValueKind::SignedChar:
    case ValueKind::Short:
    case ValueKind::Int:
    case ValueKind::Long:
    case ValueKind::LongLong:
        return true;
    default:
        return false;
    }
}

TypedValue TypedValue::Of(std::uint64_t bits, ValueType type)
{
    TypedValue value;
    value.type = type;
    const unsigned width = type.Width();
    if (type.kind == ValueKind::Bool)
    {
        // Bool needs its own branch, since cutting to its one bit would turn 2 into 0 instead of
        // 1.
        value.bits = bits != 0 ? 1 : 0;
    }
    else if (width > 0 && width < PayloadWidth)
    {
        // For signed char and 200 the mask is 0xFF and the sign bit 0x80; 200 has that bit set, so
        // the upper bits are filled and the payload reads as -56.
        const std::uint64_t mask = (std::uint64_t(1) << width) - 1;
        const std::uint64_t signBit = std::uint64_t(1) << (width - 1);
        value.bits = bits & mask;
        if (type.IsSigned() && (value.bits & signBit) != 0)
        {
            value.bits |= ~mask;
        }
    }
    else
    {
        // A 64-bit payload is taken whole; a type without a width holds 0.
        value.bits = width == 0 ? 0 : bits;
    }
    return value;
}

ValueType Promoted(ValueType type)
{
    // An unsigned short becomes int, not unsigned int, because int holds all its values. IsInteger
    // keeps out Other, whose width of 0 is also below 32.
    return type.IsInteger() && type.Width() < 32 ? ValueType(ValueKind::Int) : type;
}

ValueType CommonType(ValueType left, ValueType right)
{
    if (left == right)
    {
        return left;
    }
    if (left.IsSigned() == right.IsSigned())
    {
        // With equal signedness the higher rank wins, so int and long give long although both have
        // 32 bits.
        return Rank(left.kind) >= Rank(right.kind) ? left : right;
    }
    const ValueType unsignedType = left.IsSigned() ? right : left;
    const ValueType signedType = left.IsSigned() ? left : right;
    if (Rank(unsignedType.kind) >= Rank(signedType.kind))
    {
        return unsignedType;
    }
    // The signed type has the higher rank here and wins only if it is really wider: long long with
    // unsigned int gives long long.
    if (signedType.Width() > unsignedType.Width())
    {
        return signedType;
    }
    // Long with unsigned int ends here: both have 32 bits, so long cannot hold every unsigned int
    // and the result is unsigned long.
    return ValueType(UnsignedPartner(signedType.kind));
}

ValueType WidestOf(ValueType type)
{
    // A pointer counts as unsigned here and becomes unsigned long long.
    return type.IsSigned() ? ValueType(ValueKind::LongLong) : ValueType(ValueKind::UnsignedLongLong);
}

TypedValue ConvertTo(const TypedValue& value, ValueType type)
{
    // The payload is already extended by its old type, so widening needs no extra step: int -1
    // becomes all 64 bits set in unsigned long long. The cast text is not carried over; callers
    // that want one set it afterwards.
    TypedValue converted = TypedValue::Of(value.bits, type);
    // Other replaces even an earlier fault with NotArithmetic.
    converted.fault = type.kind == ValueKind::Other ? ValueFault::NotArithmetic : value.fault;
    return converted;
}

std::string_view TypeSpelling(ValueType type)
{
    switch (type.kind)
    {
    case ValueKind::Bool:
        return "_Bool";
    case ValueKind::Char:
        return "char";
    case ValueKind::SignedChar:
        return "signed char";
    case ValueKind::UnsignedChar:
        return "unsigned char";
    case ValueKind::Short:
        return "short";
    case ValueKind::UnsignedShort:
        return "unsigned short";
    case ValueKind::Int:
        return "int";
    case ValueKind::UnsignedInt:
        return "unsigned int";
    case ValueKind::Long:
        return "long";
    case ValueKind::UnsignedLong:
        return "unsigned long";
    case ValueKind::LongLong:
        return "long long";
    case ValueKind::UnsignedLongLong:
        return "unsigned long long";
    case ValueKind::Pointer:
        return "void *";
    case ValueKind::Other:
        return "other";
    }
    return "other";
}

} // namespace ExpressionEvaluation
