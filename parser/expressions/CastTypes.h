// The type named in a C cast, for the typed evaluation. Built-in type specifiers are types without
// asking (`int`, `unsigned short`, `signed char`, `long long`, `__int64`, `unsigned __int64`,
// `_Bool`, `void`), `struct`, `union` or `enum` with a tag is a type, and any other name is a type
// when the symbol evaluator says so; `const` and `volatile` may stand anywhere and `*`s follow.
#pragma once

#include "parser/expressions/ExpressionWord.h"
#include "parser/expressions/TypedValue.h"

#include <cstdint>
#include <optional>

namespace ExpressionEvaluation
{

// A parsed cast type: the type, the text of its words and the end of the closing bracket.
struct CastType
{
    ValueType type;
    General::ConstStringRange text;
    const char16_t* end = nullptr;
};

// The cast type whose words start `rest` (just after the `(`) and end at a `)`; nullopt when the
// words up to the `)` name no type. Pointers are `pointerBytes` wide.
std::optional<CastType> ParseCastType(const General::ConstStringRange& rest, const SymbolEvaluator* symbols,
                                      std::uint8_t pointerBytes);

} // namespace ExpressionEvaluation
