// The typed constants: the registry's answers for the typed evaluation and the value the tree keeps.
#include "parser/constants/TypedConstants.h"

#include "parser/expressions/CastTypes.h"
#include "parser/expressions/ExpressionEvaluator.h"
#include "parser/layout/BuiltInSizes.h"
#include "parser/model/Members.h"
#include "parser/model/TypeBuilder.h"
#include "parser/text/Scanners.h"

#include <variant>

namespace Vantrel::Parser
{

namespace
{

using ExpressionEvaluation::TypedValue;
using ExpressionEvaluation::ValueKind;
using ExpressionEvaluation::ValueType;

// A typedef chain longer than this is taken for a loop.
constexpr int MaxTypedefSteps = 64;

// The result drives every 32/64-bit choice below: 8 gives `size_t`, `sizeof` and `offsetof` an
// unsigned 64-bit type, and another value an unsigned 32-bit one.
std::uint8_t PointerBytes(const TypeBuilder& typeBuilder)
{
    return static_cast<std::uint8_t>(PointerSize(typeBuilder.Target()));
}

// The type of a built-in type's lookup name ("unsigned int", "wchar_t"); Other for a floating type.
ValueType TypeOfStandardName(std::u16string_view name, std::uint8_t pointerBytes)
{
    // As on Windows, wchar_t is an unsigned 16-bit integer: converting -1 to it gives 65535.
    if (name == u"wchar_t")
    {
        return ValueKind::UnsignedShort;
    }
    if (name == u"bool")
    {
        return ValueKind::Bool;
    }
    if (name == u"size_t")
    {
        return pointerBytes == 8 ? ValueKind::UnsignedLongLong : ValueKind::UnsignedInt;
    }
    // ParseCastType is handed the name as it stands in a cast after the opening bracket, hence the
    // added ')'. The null symbols keep it from asking the registry again, so TypeOf, which calls
    // this function for a built-in type, is not re-entered from here.
    const std::u16string text = std::u16string(name) + u")";
    const std::optional<ExpressionEvaluation::CastType> cast = ExpressionEvaluation::ParseCastType(
        General::ConstStringRange(text.data(), text.data() + text.size()), nullptr, pointerBytes);
    return cast ? cast->type : ValueType(ValueKind::Other);
}

// The typed value of the constant variable `variable`; nullopt when it has no integer value.
std::optional<TypedValue> ValueOfConstant(const TypedConstantSymbols& symbols, const Variable& variable,
                                          std::uint8_t pointerBytes)
{
    // An empty spelling means that no typed value was recorded for the variable. Its value is then
    // left to the caller, which either waits or takes the 32-bit symbol.
    const std::u16string& spelling = variable.ConstantType();
    if (spelling.empty())
    {
        return std::nullopt;
    }
    // The spelling may name a typedef, so this goes back through `symbols` to TypeOf. A type that
    // is neither integer nor pointer ends the attempt, whatever the variable holds.
    const std::optional<ValueType> type = TypedConstants::TypeOfSpelling(symbols, spelling, pointerBytes);
    if (!type || !(type->IsInteger() || type->IsPointer()))
    {
        return std::nullopt;
    }
    return std::visit(
        [&type](const auto& held) -> std::optional<TypedValue>
        {
            using Held = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<Held, std::int32_t> || std::is_same_v<Held, std::int64_t> ||
                          std::is_same_v<Held, std::uint64_t>)
            {
                // A negative 32-bit value is sign-extended by this conversion: -1 becomes
                // 0xFFFFFFFFFFFFFFFF, so it is still -1 when read as a 64-bit type.
                return TypedValue::Of(static_cast<std::uint64_t>(held), *type);
            }
            else
            {
                return std::nullopt;
            }
        },
        variable.Value());
}

// True for a `const int` constant without a typed value yet: its 32-bit value may be wrong, so
// what names it waits for it too.
bool AwaitsTypedValue(const Variable& variable)
{
    const Definition& type = *variable.VariableType()->TypeDefinition();
    return variable.ConstantType().empty() && !variable.ValueString().empty() &&
           type.Kind() == DefinitionKind::StandardType &&
           static_cast<const StandardType&>(type).Type() == StandardTypes::IntType;
}

} // namespace

// The untyped route hands over the 32-bit result as it is, without the shadowing and waiting rules
// of EvaluateTyped.
bool TypedConstantSymbols::Evaluate(const General::ConstStringRange& symbol, int& result) const
{
    return mUntyped.Evaluate(symbol, result);
}

bool TypedConstantSymbols::EvaluateTyped(const General::ConstStringRange& symbol, TypedValue& result) const
{
    const std::uint8_t pointerBytes = PointerBytes(mTypeBuilder);
    // These two forms come first because their symbol is a whole call such as `sizeof(int)`, not a
    // name to look up. The result gets the type of size_t, which makes arithmetic with it
    // unsigned, as in C.
    if (int size = 0; mUntyped.EvaluateSizeOf(symbol, size) || mUntyped.EvaluateOffsetOf(symbol, size))
    {
        result = TypedValue::Of(static_cast<std::uint64_t>(size),
                                pointerBytes == 8 ? ValueKind::UnsignedLongLong : ValueKind::UnsignedInt);
        return true;
    }
    const TypeName name(mStartNamespace, symbol.View());
    // This lookup is needed twice: to detect a shadowed constant, and as the fallback when the
    // registry has no typed value. The comparison below uses the low 32 bits, because a symbol
    // holds no more: a 64-bit constant 0x100000001 agrees with a symbol value of 1.
    const std::optional<std::int32_t> symbolValue = mTypeBuilder.FindSymbolValue(name);
    if (const Definition* found = mTypeBuilder.FindType(name, false);
        found != nullptr && found->Kind() == DefinitionKind::Variable)
    {
        const auto& variable = static_cast<const Variable&>(*found);
        const std::optional<TypedValue> value = ValueOfConstant(*this, variable, pointerBytes);
        // A constant of an inner namespace that shadows an outer one is recorded as a symbol only,
        // not as a type: the nearer symbol then tells another value.
        const bool shadowed =
            value && symbolValue &&
            *symbolValue != static_cast<std::int32_t>(static_cast<std::uint32_t>(value->Unsigned()));
        if (value && !shadowed)
        {
            // The constant's type keeps its spelling (`LPCSTR`) through a name that gives it.
            result = *value;
            result.castType = variable.ConstantType();
            return true;
        }
        if (!shadowed && AwaitsTypedValue(variable))
        {
            // Giving up here, even when `symbolValue` is set, keeps a possibly wrong 32-bit value
            // out of the typed result.
            return false;
        }
    }
    if (symbolValue)
    {
        // What is known by its symbol alone counts as an int. The step through int64_t extends the
        // sign, so an enumerator of -1 does not turn into 4294967295.
        result = TypedValue::Of(static_cast<std::uint64_t>(static_cast<std::int64_t>(*symbolValue)),
                                ValueKind::Int);
        return true;
    }
    return false;
}

// Follows plain typedefs to the type beneath. The two failures differ: Other means that the name
// is a type without an integer or pointer value, nullopt that it does not resolve to a type at
// all.
std::optional<ValueType> TypedConstantSymbols::TypeOf(const General::ConstStringRange& name) const
{
    const Definition* type = mTypeBuilder.FindType(TypeName(mStartNamespace, name.View()), false);
    // Each typedef costs one step and the final type another, so 63 typedefs over a built-in type
    // still resolve, while 64 give nullopt, as a loop does.
    for (int step = 0; type != nullptr && step < MaxTypedefSteps; ++step)
    {
        switch (type->Kind())
        {
        case DefinitionKind::Typedef:
        {
            const auto& typedefinition = static_cast<const Typedef&>(*type);
            // The array test must precede the pointer test: `typedef char* T[4]` has a pointer in
            // its declaration, yet T is an array and no scalar.
            if (typedefinition.IsArray())
            {
                return ValueType(ValueKind::Other);
            }
            if (!typedefinition.PointersAndReferences().empty())
            {
                return ValueType(ValueKind::Pointer);
            }
            type = typedefinition.VariableType()->TypeDefinition();
            break;
        }
        case DefinitionKind::StandardType:
            return TypeOfStandardName(type->Name(), PointerBytes(mTypeBuilder));
        case DefinitionKind::Enum:
            return ValueType(ValueKind::Int);
        case DefinitionKind::FunctionPointer:
            return ValueType(ValueKind::Pointer);
        case DefinitionKind::Class:
        case DefinitionKind::Struct:
        case DefinitionKind::Interface:
        case DefinitionKind::Union:
            return ValueType(ValueKind::Other);
        // FindType also finds variables, as EvaluateTyped relies on, so the name of a constant
        // ends here and is not reported as a type.
        default:
            return std::nullopt;
        }
    }
    return std::nullopt;
}

namespace
{

// The value of `text` as C computes it when it is an integer or a pointer; nullopt otherwise. A
// cast type of the result views `text`.
std::optional<TypedValue> EvaluateScalar(const TypeBuilder& typeBuilder, std::u16string_view startNamespace,
                                         std::u16string_view text)
{
    const std::u16string_view trimmed = Parsing::Trimmed(text);
    if (trimmed.empty())
    {
        return std::nullopt;
    }
    const TypedConstantSymbols symbols(typeBuilder, startNamespace);
    ExpressionEvaluation::TypedOptions options;
    options.pointerBytes = PointerBytes(typeBuilder);
    // The message buffer is kept per thread for reuse, and its text is dropped: callers learn of a
    // failure from nullopt alone.
    thread_local std::u16string message;
    const std::optional<TypedValue> value = ExpressionEvaluation::ExpressionEvaluator::EvaluateTyped(
        General::ConstStringRange(trimmed.data(), trimmed.data() + trimmed.size()), message, &symbols,
        options);
    // Floating results and other non-scalar ones are refused here, so ValueOf receives integers
    // and pointers from Evaluate.
    if (!value || !(value->type.IsInteger() || value->type.IsPointer()))
    {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<TypedValue> TypedConstants::EvaluateInteger(const TypeBuilder& typeBuilder,
                                                          std::u16string_view startNamespace,
                                                          std::u16string_view text)
{
    std::optional<TypedValue> value = EvaluateScalar(typeBuilder, startNamespace, text);
    if (value && !value->type.IsInteger())
    {
        return std::nullopt;
    }
    return value;
}

std::int32_t TypedConstants::GetIntValue(const TypeBuilder& typeBuilder, std::u16string_view startNamespace,
                                         std::u16string_view text, std::uintptr_t itemStart)
{
    if (const std::optional<TypedValue> value = EvaluateInteger(typeBuilder, startNamespace, text))
    {
        // Keeps the low 32 bits: 4294967295 becomes -1, and 0x100000001 becomes 1.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value->Unsigned()));
    }
    // Text without a typed integer value, a pointer result included, gets a second try in the
    // 32-bit evaluator, which raises the exception at `itemStart` if it fails too.
    return ConstantEvaluator::GetIntValue(typeBuilder, startNamespace, text, itemStart);
}

VariableValue TypedConstants::ToInt32(const VariableValue& value)
{
    return std::visit(
        [](const auto& held) -> VariableValue
        {
            using Held = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<Held, std::int32_t> || std::is_same_v<Held, std::int64_t> ||
                          std::is_same_v<Held, std::uint64_t>)
            {
                // Wraps to the low 32 bits: an unsigned 2147483648 becomes -2147483648. Bool,
                // floating and empty values take the other branch and give an empty value.
                return static_cast<std::int32_t>(static_cast<std::uint32_t>(held));
            }
            else
            {
                return {};
            }
        },
        value);
}

std::optional<TypedConstant> TypedConstants::Evaluate(const TypeBuilder& typeBuilder,
                                                      std::u16string_view startNamespace,
                                                      std::u16string_view text)
{
    const std::optional<TypedValue> value = EvaluateScalar(typeBuilder, startNamespace, text);
    if (!value)
    {
        return std::nullopt;
    }
    TypedConstant constant;
    constant.value = ValueOf(*value);
    if (value->castType.empty())
    {
        const std::string_view spelling = ExpressionEvaluation::TypeSpelling(value->type);
        constant.type.assign(spelling.begin(), spelling.end());
    }
    else
    {
        // The cast type is a view into the evaluated text or a constant's spelling, so it is
        // copied for the result to outlive them.
        constant.type = value->castType;
    }
    return constant;
}

VariableValue TypedConstants::ValueOf(const TypedValue& value)
{
    const ValueType type = value.type;
    // An unsigned 32-bit value goes into the 64-bit alternative because 4294967295 does not fit an
    // int32_t. Narrower unsigned types do fit, so they reach the last return along with signed
    // types of up to 32 bits.
    if (type.IsPointer() || (!type.IsSigned() && type.Width() >= 32))
    {
        return value.Unsigned();
    }
    if (type.Width() > 32)
    {
        return value.Signed();
    }
    return static_cast<std::int32_t>(value.Signed());
}

std::optional<ValueType> TypedConstants::TypeOfSpelling(const TypedConstantSymbols& symbols,
                                                        std::u16string_view spelling,
                                                        std::uint8_t pointerBytes)
{
    // Unlike TypeOfStandardName, this passes the symbols on, so a typedef name in the spelling is
    // resolved from their start namespace.
    const std::u16string text = std::u16string(spelling) + u")";
    const std::optional<ExpressionEvaluation::CastType> cast = ExpressionEvaluation::ParseCastType(
        General::ConstStringRange(text.data(), text.data() + text.size()), &symbols, pointerBytes);
    if (!cast)
    {
        return std::nullopt;
    }
    return cast->type;
}

} // namespace Vantrel::Parser
