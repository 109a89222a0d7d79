// The macros of a parse as a host sees them: every macro defined at the end of the headers, with
// the header and line of its definition, its parameters and replacement text as written, and what
// its text is as a value (an integer, a string, a character or floating constant, the name of a
// definition of the tree, or no value, with the reason). The pairs of names a header offers in
// either encoding (`CreateFile`: `CreateFileA` and `CreateFileW`) come with them.
//
// Macros belong to the tree of their parse: the root hands them out (IRootNamespace::Macros), and a
// held macro keeps the tree alive as any definition does.
#pragma once

#include "vantrel/parser/Definitions.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>

namespace Vantrel::Parser
{

// What a macro's text is as a value. Only object-like macros are evaluated.
enum class MacroKind : std::int32_t
{
    // An integer constant: IMacro::IntegerValue and IMacro::ConstantType.
    Integer = 0,
    // A narrow string literal: IMacro::StringValue.
    String = 1,
    // A wide string literal (`L"..."`): IMacro::StringValue.
    WideString = 2,
    // A character constant: IMacro::IntegerValue and IMacro::ConstantType (`int` for 'a' in C).
    Character = 3,
    // A floating constant: IMacro::FloatingValue and IMacro::ConstantType (`double`, `float`).
    Floating = 4,
    // The name of a definition of the tree (a function, type or constant), as the expansion under
    // the parse's symbols names it: IMacro::AliasTarget.
    Alias = 5,
    // None of the above: IMacro::NotAValueReason says why.
    NotAValue = 6,
    // A function-like macro, listed with its parameters and text and not evaluated.
    FunctionLike = 7,
};

// "Integer", "String", "WideString", "Character", "Floating", "Alias", "NotAValue" or
// "FunctionLike"; empty for any other value.
VANTREL_PARSER_API const char* EnumeratorName(MacroKind kind);

// An exact integer: std::int64_t when its C type is signed, std::uint64_t when it is unsigned or
// a pointer.
using MacroInteger = std::variant<std::int64_t, std::uint64_t>;

class VANTREL_PARSER_API IMacro
{
public:
    virtual ~IMacro();
    // The macro's name.
    virtual const std::u16string& Name() const = 0;
    // The header of the definition in force at the end, and its 1-based line there.
    virtual const std::u16string& FilePath() const = 0;
    virtual std::int64_t LineNumber() const = 0;
    // A parameter list follows the name (perhaps an empty one).
    virtual bool IsFunctionLike() const = 0;
    // The parameter names of a function-like macro; a variadic macro's last one is `...`.
    virtual std::span<const std::u16string> Parameters() const = 0;
    // The last parameter is `...`.
    virtual bool IsVariadic() const = 0;
    // The replacement text as written, trimmed of whitespace at both ends.
    virtual const std::u16string& ReplacementText() const = 0;
    // What the text is as a value.
    virtual MacroKind Kind() const = 0;
    // The value of an Integer or Character macro; empty for every other kind.
    virtual std::optional<MacroInteger> IntegerValue() const = 0;
    // The C type of an Integer, Character or Floating macro (`int`, `unsigned long long`, `HRESULT`,
    // `HANDLE`, `double` ...); empty for every other kind.
    virtual const std::u16string& ConstantType() const = 0;
    // The value of a Floating macro; empty for every other kind.
    virtual std::optional<double> FloatingValue() const = 0;
    // The decoded value of a String or WideString macro (escapes resolved), in code units; empty
    // for every other kind.
    virtual const std::u16string& StringValue() const = 0;
    // The definition an Alias macro names; null for every other kind.
    virtual std::shared_ptr<const IDefinition> AliasTarget() const = 0;
    // Why a NotAValue macro has no value ("refers to an undefined name", "is a statement" ...);
    // empty for every other kind.
    virtual const std::u16string& NotAValueReason() const = 0;
};

// A name that a header offers in either encoding: an alias (a macro or a typedef) whose target
// ends in `A` or `W` while the other spelling exists as the same kind of definition, with the same
// parameter count for functions. `CreateFile`: `CreateFileA` and `CreateFileW`.
struct EncodingPair
{
    // The name without the encoding letter, as the alias spells it.
    std::u16string name;
    // The definition that ends in `A`, and the one that ends in `W`.
    std::shared_ptr<const IDefinition> ansi;
    std::shared_ptr<const IDefinition> wide;
};

} // namespace Vantrel::Parser
