// Why a macro's expansion has no value: the shape of its tokens (a statement, a declaration, a
// type, a keyword, an initializer list, a floating expression) or a name the tree does not have,
// told apart once the typed evaluation has refused it. Each reason is one fixed text.
#pragma once

#include "parser/frontend/MacroTokens.h"

#include <functional>
#include <span>
#include <string_view>

namespace Vantrel::Parser
{

namespace MacroReasons
{
inline constexpr std::u16string_view Empty = u"is empty";
inline constexpr std::u16string_view DoesNotExpand = u"does not expand: ";
inline constexpr std::u16string_view Statement = u"is a statement";
inline constexpr std::u16string_view Declaration = u"is a declaration";
inline constexpr std::u16string_view Type = u"is a type";
inline constexpr std::u16string_view Keyword = u"is a keyword";
inline constexpr std::u16string_view InitializerList = u"is an initializer list";
inline constexpr std::u16string_view FloatingExpression = u"is a floating expression";
inline constexpr std::u16string_view UndefinedName = u"refers to an undefined name";
inline constexpr std::u16string_view FunctionCall = u"calls a function";
inline constexpr std::u16string_view Variable = u"names a variable";
inline constexpr std::u16string_view NoValueInC = u"has no value in C: ";
// The evaluation of constants has no `?:`.
inline constexpr std::u16string_view ConditionalOperator = u"uses the conditional operator";
inline constexpr std::u16string_view NotConstant = u"is not a constant expression";
} // namespace MacroReasons

// What the tree says of a name met in an expansion.
enum class NameRole
{
    Unknown,
    // A record, enum, typedef or function-pointer typedef.
    Type,
    Function,
    // An enumerator or a constant with a value.
    Value,
    // A variable without a constant integer value.
    Variable,
    // Some other definition (a namespace).
    Other,
};

using NameRoleOf = std::function<NameRole(std::u16string_view)>;

// True for a C keyword that names or qualifies a type (`int`, `unsigned`, `struct`, `const`).
bool IsTypeKeyword(std::u16string_view word);
// True for any keyword of C or of the compilers of Windows (`__stdcall`, `__declspec`, `return`).
bool IsKeyword(std::u16string_view word);

// The reason for the tokens of an expansion that the typed evaluation refused with `message`.
std::u16string DescribeNonValue(std::span<const MacroToken> tokens, std::u16string_view message,
                                const NameRoleOf& roleOf);

} // namespace Vantrel::Parser
