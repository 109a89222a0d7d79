// The tokens of a macro's expansion and the values of its literals: names, numbers, character
// constants, string literals and punctuators as C lexes them, the escapes of string and character
// literals decoded into code units, and floating constants read with their type.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Parser
{

enum class MacroTokenKind : std::uint8_t
{
    Name,
    // A preprocessing number: an integer or floating constant, or digits C would refuse.
    Number,
    Character,
    String,
    // `::`, `->`, `...` and the single punctuation characters.
    Punctuator,
    // Anything else (`@`, `\`, a code unit outside ASCII).
    Other,
};

struct MacroToken
{
    MacroTokenKind kind = MacroTokenKind::Other;
    // The whole token, a view into the lexed text (the prefix of a literal included).
    std::u16string_view text;

    bool Is(std::u16string_view spelling) const { return text == spelling; }
};

// The tokens of `text`; nullopt when a character or string literal is not closed on it.
std::optional<std::vector<MacroToken>> LexMacroText(std::u16string_view text);

// The encoding prefix of a character or string literal: none, `L`, `u8`, `u` or `U`.
enum class LiteralEncoding : std::uint8_t
{
    Narrow,
    Wide,
    Utf8,
    Utf16,
    Utf32,
};

struct DecodedLiteral
{
    LiteralEncoding encoding = LiteralEncoding::Narrow;
    // The code units: the ANSI code page's bytes for a narrow literal, UTF-16 for a wide one.
    std::u16string units;
};

// The code units of the character or string literal `token`; nullopt for an escape C does not
// know, a value too large for the code unit, or an encoding other than narrow and `L`.
std::optional<DecodedLiteral> DecodeLiteral(const MacroToken& token);

// The C floating types of constants.
enum class FloatingType : std::uint8_t
{
    Float,
    Double,
    LongDouble,
};

struct FloatingConstant
{
    double value = 0;
    FloatingType type = FloatingType::Double;
};

// The value of the floating constant `token` (`1.0`, `1e5`, `.5f`, `1.0L`, `0x1p3`); nullopt for
// a token that is none, such as an integer.
std::optional<FloatingConstant> ReadFloatingConstant(const MacroToken& token);

// "float", "double" or "long double".
std::u16string_view FloatingTypeSpelling(FloatingType type);

} // namespace Vantrel::Parser
