// The 32-bit constant evaluation for declarations: bit-field widths, declared alignments and
// constant initialisers, and the enumerators and array dimensions to which C gives no integer value
// (TypedConstants computes the others). C casts are removed from the text first, then the expression
// evaluator runs with a symbol evaluator that knows `sizeof` and finds constants and enumerators in
// the type registry. Built-in type sizes come from the layout's table; user types are sized by the
// layout's sizer.
#pragma once

#include "parser/expressions/ExpressionWord.h"
#include "parser/layout/BuiltInSizes.h"
#include "parser/model/PositionedParserException.h"
#include "vantrel/parser/Definitions.h"
#include "vantrel/parser/Layout.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Parser
{

class TypeBuilder;

// '(' word ')' rest  ->  rest        '(' built-in-word built-in-word { built-in-word } ')' rest  ->  rest
// Drops C casts whose type is a single word (`(DWORD)-1` is `-1`) or a built-in type of several
// words (`(unsigned long)(1)`); `(char*)p`, `(1)+2`, a cast at the end of the text and a bracket
// right after a name are left as written.
class CastRemover
{
public:
    // `text` with every such cast, and the white space after it, dropped: `text` itself when nothing
    // was dropped, else a view of `buffer`, which then holds the result.
    static std::u16string_view RemoveCasts(std::u16string_view text, std::u16string& buffer);
    // Where the cast at the start of `range` ends: after its ')' and the white space that follows.
    // The end of `range` when `range` starts with no cast (or with a cast that nothing follows).
    static const char16_t* GetCastRangeEnd(const General::ConstStringRange& range);
};

// The values of the names in a declaration's constant expression: `sizeof(...)`, then the
// constants and enumerators registered so far, found outwards from the declaration's namespace.
class ConstantSymbolEvaluator final : public ExpressionEvaluation::SymbolEvaluator
{
public:
    // `startNamespace` is the full name of the scope the declaration stands in; both must outlive
    // the evaluator.
    ConstantSymbolEvaluator(const TypeBuilder& typeBuilder, std::u16string_view startNamespace)
        : mTypeBuilder(typeBuilder), mStartNamespace(startNamespace)
    {
    }

    bool Evaluate(const General::ConstStringRange& symbol, int& result) const override;
    // True with `result` set when `symbol` is `sizeof (...)` of a string literal, a built-in type,
    // a pointer or a registered type.
    bool EvaluateSizeOf(const General::ConstStringRange& symbol, int& result) const;
    // True with `result` set when `symbol` is `__builtin_offsetof(TYPE, MEMBER)` or
    // `offsetof(TYPE, MEMBER)` of a laid-out record registered under TYPE (a typedef of one too) and
    // a member of it, nested anonymous members included, named by a plain name.
    bool EvaluateOffsetOf(const General::ConstStringRange& symbol, int& result) const;
    // True when `range` begins with the whole word `word`: `range` then continues after it and the
    // white space after it, and `flag` is set.
    static bool ParseWord(General::ConstStringRange& range, std::u16string_view word, bool& flag);

private:
    // The size of the type registered under `name`, found outwards from the start namespace.
    bool SizeOfRegisteredType(std::u16string_view name, int& result) const;

    const TypeBuilder& mTypeBuilder;
    std::u16string_view mStartNamespace;
};

class ConstantEvaluator
{
public:
    // The value of the expression `value` with its names resolved from `startNamespace`. On failure
    // 0, and `exception` holds (unraised) PositionedParserException "Unable to evaluate value '{0}' :
    // {1}" with the text and the evaluator's message, at `itemStart`; on success `exception` is empty.
    static std::int32_t GetIntValue(const TypeBuilder& typeBuilder, std::u16string_view startNamespace,
                                    std::u16string_view value, std::uintptr_t itemStart,
                                    std::optional<PositionedParserException>& exception);
    // The same; raises the exception.
    static std::int32_t GetIntValue(const TypeBuilder& typeBuilder, std::u16string_view startNamespace,
                                    std::u16string_view value, std::uintptr_t itemStart);
    // The value of the initializer `value` of a variable of built-in type `type`: a bool for
    // BoolType, a 32-bit integer for the integer types, a double or a float; nothing for an empty
    // text, for text that does not evaluate, and for the other types. Never raises.
    static VariableValue GetValue(const TypeBuilder& typeBuilder, std::u16string_view startNamespace,
                                  std::u16string_view value, StandardTypes type);
};

} // namespace Vantrel::Parser
