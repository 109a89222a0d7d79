// The values of the typed evaluation: a 64-bit payload with its C type, in the data model of the
// Windows targets (char 8 bits and signed, short 16, int and long 32, long long 64, pointers 4 or
// 8 bytes), with the integer promotions, the usual arithmetic conversions and the conversion to a
// type that C applies to them.
#pragma once

#include <cstdint>
#include <string_view>

namespace ExpressionEvaluation
{

// The C types a value can have. Other stands for any type that is neither an integer nor a
// pointer (a struct, a floating type): a cast may name one, but no value has it.
enum class ValueKind : std::uint8_t
{
    Bool,
    Char,
    SignedChar,
    UnsignedChar,
    Short,
    UnsignedShort,
    Int,
    UnsignedInt,
    Long,
    UnsignedLong,
    LongLong,
    UnsignedLongLong,
    Pointer,
    Other,
};

// A C scalar type: an integer kind, or a pointer of `pointerBytes` bytes.
struct ValueType
{
    ValueKind kind = ValueKind::Int;
    std::uint8_t pointerBytes = 0;

    constexpr ValueType() = default;
    constexpr ValueType(ValueKind valueKind, std::uint8_t bytes = 0) : kind(valueKind), pointerBytes(bytes) {}
    constexpr bool operator==(const ValueType&) const = default;

    // The width of the type in bits (1 for bool; 0 for Other).
    unsigned Width() const;
    bool IsSigned() const;
    bool IsPointer() const { return kind == ValueKind::Pointer; }
    bool IsInteger() const { return kind < ValueKind::Pointer; }
};

// Why a value could not be computed. A fault travels with the value instead of ending the
// evaluation, because an operand that C does not evaluate (the right side of `0 && x`) may hold
// one without harm.
enum class ValueFault : std::uint8_t
{
    None,
    // A signed result that does not fit its type.
    Overflow,
    DivisionByZero,
    // A shift by a negative count or by the width of the shifted type or more.
    ShiftCount,
    // Arithmetic on a pointer, or a cast to a type that is no integer or pointer.
    NotArithmetic,
};

// A value and its type. The payload holds the value converted to the type, extended to 64 bits as
// the type's signedness says, so that equal values of one type have equal payloads.
struct TypedValue
{
    std::uint64_t bits = 0;
    ValueType type;
    ValueFault fault = ValueFault::None;
    // The text of the type of the cast that gave this value (`HRESULT`, `unsigned short`,
    // `void *`), a view into the evaluated text; empty when the value is no cast's result.
    std::u16string_view castType;

    // `bits` converted to `type` as C converts an integer: truncated to the width, then sign- or
    // zero-extended; any non-zero value becomes 1 for bool.
    static TypedValue Of(std::uint64_t bits, ValueType type);

    std::int64_t Signed() const { return static_cast<std::int64_t>(bits); }
    std::uint64_t Unsigned() const { return bits; }
    bool IsZero() const { return bits == 0; }
    bool HasValue() const { return fault == ValueFault::None; }
};

// The type of `type` after the integer promotions: the types narrower than int become int.
ValueType Promoted(ValueType type);

// The type the usual arithmetic conversions give two promoted integer types.
ValueType CommonType(ValueType left, ValueType right);

// The type of a value in a `#if` condition, where every signed type acts as long long (intmax_t)
// and every unsigned one as unsigned long long (uintmax_t).
ValueType WidestOf(ValueType type);

// `value` converted to `type`, its fault kept. A conversion to Other has no value.
TypedValue ConvertTo(const TypedValue& value, ValueType type);

// The C spelling of `type`, as clang writes it ("unsigned long long", "void *" for pointers).
std::string_view TypeSpelling(ValueType type);

} // namespace ExpressionEvaluation
