// The text form of a GUID: the canonical upper-case writing and the parse of the 8-4-4-4-12 form,
// braced or not, that `uuid("...")` and the registry use.
#include "vantrel/parser/Guid.h"

#include "parser/platform/CharClass.h"

#include <cstddef>

namespace Vantrel::Parser
{

namespace
{

// Converts a Guid to text and back. Both Parse overloads hand their view to one template, so
// narrow and UTF-16 text follow the same rules: it strips an optional pair of braces, checks the
// shape, collects 32 digit values and cuts them into the fields. ToString writes the fields in the
// same order through AppendHex, always braced, so its result parses back to an equal Guid.
// Malformed text gives an empty optional.
constexpr std::string_view HexDigits = "0123456789ABCDEF";

void AppendHex(std::string& out, std::uint64_t value, int digits)
{
    // Goes from the highest digit down: with 2 digits the shifts are 4 and 0, so 0x0A becomes
    // "0A". Leading zeros stay, which the fixed-width groups need.
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
    {
        out += HexDigits[(value >> shift) & 0xF];
    }
}

template <class Char> std::optional<Guid> ParseText(std::basic_string_view<Char> text)
{
    // Braces count only as a pair; a lone one leaves 37 characters, which the length check below
    // rejects.
    if (text.size() == 38 && text.front() == Char('{') && text.back() == Char('}'))
    {
        text = text.substr(1, 36);
    }
    if (text.size() != 36)
    {
        return std::nullopt;
    }
    // The 32 digits in order, skipping the four hyphens at their fixed places.
    std::array<std::uint8_t, 32> digits{};
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const bool hyphenPlace = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphenPlace)
        {
            if (text[i] != Char('-'))
            {
                return std::nullopt;
            }
            continue;
        }
        const int value = Platform::HexDigitValue(static_cast<char16_t>(text[i]));
        if (value < 0)
        {
            return std::nullopt;
        }
        // Cannot run past the array: 36 places less 4 hyphens leave 32 digits.
        digits[count++] = static_cast<std::uint8_t>(value);
    }
    auto number = [&digits](std::size_t first, std::size_t length)
    {
        std::uint32_t value = 0;
        for (std::size_t i = first; i < first + length; ++i)
        {
            value = value << 4 | digits[i];
        }
        return value;
    };
    Guid guid;
    guid.data1 = number(0, 8);
    guid.data2 = static_cast<std::uint16_t>(number(8, 4));
    guid.data3 = static_cast<std::uint16_t>(number(12, 4));
    for (std::size_t i = 0; i < guid.data4.size(); ++i)
    {
        // Byte i comes from digits 16 + 2i and 17 + 2i, so i = 7 reads 30 and 31, the last two.
        guid.data4[i] = static_cast<std::uint8_t>(number(16 + 2 * i, 2));
    }
    return guid;
}

} // namespace

std::string Guid::ToString() const
{
    std::string text;
    text.reserve(38);
    text += '{';
    AppendHex(text, data1, 8);
    text += '-';
    AppendHex(text, data2, 4);
    text += '-';
    AppendHex(text, data3, 4);
    text += '-';
    AppendHex(text, data4[0], 2);
    AppendHex(text, data4[1], 2);
    text += '-';
    for (std::size_t i = 2; i < data4.size(); ++i)
    {
        AppendHex(text, data4[i], 2);
    }
    text += '}';
    return text;
}

std::optional<Guid> Guid::Parse(std::string_view text)
{
    return ParseText(text);
}

std::optional<Guid> Guid::Parse(std::u16string_view text)
{
    return ParseText(text);
}

} // namespace Vantrel::Parser
