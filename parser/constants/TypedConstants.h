// Integer constants computed as C computes them: the typed evaluation of the expression evaluator
// with a symbol evaluator that answers names through the type registry (the typed constants and
// the enumerators registered so far, typedefs as the integer or pointer types they stand for, and
// `sizeof` as a size_t), and the constant's value and C type as the tree holds them.
#pragma once

#include "parser/constants/ConstantEvaluator.h"
#include "parser/expressions/TypedValue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Parser
{

class TypeBuilder;

// The names of a constant expression for the typed evaluation, found outwards from the
// declaration's namespace.
class TypedConstantSymbols final : public ExpressionEvaluation::SymbolEvaluator
{
public:
    // `startNamespace` is the full name of the scope the declaration stands in; both must outlive
    // the evaluator.
    TypedConstantSymbols(const TypeBuilder& typeBuilder, std::u16string_view startNamespace)
        : mTypeBuilder(typeBuilder), mStartNamespace(startNamespace), mUntyped(typeBuilder, startNamespace)
    {
    }

    bool Evaluate(const General::ConstStringRange& symbol, int& result) const override;
    // `sizeof (...)` as a size_t; a constant with its C type; an enumerator as an int.
    bool EvaluateTyped(const General::ConstStringRange& symbol,
                       ExpressionEvaluation::TypedValue& result) const override;
    // A built-in type, an enum (int), or a typedef of one or of a pointer; Other for any other
    // type; nullopt for a name that is no type.
    std::optional<ExpressionEvaluation::ValueType>
    TypeOf(const General::ConstStringRange& name) const override;

private:
    const TypeBuilder& mTypeBuilder;
    std::u16string_view mStartNamespace;
    ConstantSymbolEvaluator mUntyped;
};

// A constant's value as the tree holds it and the spelling of its C type.
struct TypedConstant
{
    VariableValue value;
    std::u16string type;
};

class TypedConstants
{
public:
    // The value of the integer constant expression `text` as C computes it, names resolved from
    // `startNamespace`; nullopt when C gives it no integer or pointer value.
    static std::optional<TypedConstant>
    Evaluate(const TypeBuilder& typeBuilder, std::u16string_view startNamespace, std::u16string_view text);
    // The value of the integer constant expression `text` (an array dimension, an enumerator) as C
    // computes it, names resolved from `startNamespace`; nullopt when C gives it no integer value.
    static std::optional<ExpressionEvaluation::TypedValue> EvaluateInteger(const TypeBuilder& typeBuilder,
                                                                           std::u16string_view startNamespace,
                                                                           std::u16string_view text);
    // The value of the integer constant expression `text` as C computes it, cut to 32 bits as C
    // converts it to int (an enumerator's value); when C gives it no integer value, the 32-bit
    // evaluation's value, or its error raised ("Unable to evaluate value ...") at `itemStart`.
    static std::int32_t GetIntValue(const TypeBuilder& typeBuilder, std::u16string_view startNamespace,
                                    std::u16string_view text, std::uintptr_t itemStart);
    // `value` (as ValueOf gives it) cut to 32 bits as C converts it to int; nothing for no integer.
    static VariableValue ToInt32(const VariableValue& value);
    // `value` as the tree holds it (see VariableValue): std::int32_t for the signed types up to 32
    // bits and the unsigned ones narrower than that, std::int64_t for long long, std::uint64_t for
    // the other unsigned types and pointers.
    static VariableValue ValueOf(const ExpressionEvaluation::TypedValue& value);
    // The C type named by `spelling` (a built-in type or a typedef), as TypedConstantSymbols reads
    // a cast; nullopt when it names none.
    static std::optional<ExpressionEvaluation::ValueType> TypeOfSpelling(const TypedConstantSymbols& symbols,
                                                                         std::u16string_view spelling,
                                                                         std::uint8_t pointerBytes);
};

} // namespace Vantrel::Parser
