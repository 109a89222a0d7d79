// The lexer of macro expansions and the decoding of their literals.
#include "parser/frontend/MacroTokens.h"

#include "parser/platform/CharClass.h"
#include "parser/platform/Text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace Vantrel::Parser
{

namespace
{

// Splits macro text into tokens and turns the literals among them into values. LexMacroText cuts
// the text from left to right and refuses only an unclosed literal; characters it has no rule for
// become tokens of kind Other. DecodeLiteral then takes a string or character token to code units,
// by way of DecodeEscape and AppendCharacter, and ReadFloatingConstant takes a number token to a
// floating value. The decoders give nothing, rather than a partial result, when a spelling does
// not fit.
bool IsAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool IsNameStart(char16_t c)
{
    return IsAsciiLetter(c) || c == u'_' || c == u'$';
}

bool IsNameCharacter(char16_t c)
{
    return IsNameStart(c) || IsDigit(c);
}

bool IsBlank(char16_t c)
{
    // Takes in every control character up to the space, so line breaks and tabs separate tokens as
    // well.
    return c <= u' ';
}

// The length of the prefix of a character or string literal at `p` (`L`, `u8`, `u`, `U`), or
// std::u16string_view::npos when no literal starts there.
std::size_t LiteralPrefixLength(std::u16string_view rest)
{
    // The empty prefix comes last and matches a bare quote, so 0 means a literal without prefix
    // and differs from npos. The quote must follow directly: `L"a"` gives 1, while the name `Lx`
    // gives npos.
    for (const std::u16string_view prefix : {u"u8", u"L", u"u", u"U", u""})
    {
        if (rest.size() > prefix.size() && rest.substr(0, prefix.size()) == prefix &&
            (rest[prefix.size()] == u'\'' || rest[prefix.size()] == u'"'))
        {
            return prefix.size();
        }
    }
    return std::u16string_view::npos;
}

// The end of the literal whose quote is at `at`; npos when it is not closed.
std::size_t LiteralEnd(std::u16string_view text, std::size_t at)
{
    const char16_t quote = text[at];
    for (std::size_t i = at + 1; i < text.size(); ++i)
    {
        if (text[i] == u'\\')
        {
            // Steps over the escaped character, so the `\"` in `"a\"b"` does not close the
            // literal.
            ++i;
        }
        else if (text[i] == quote)
        {
            return i + 1;
        }
    }
    return std::u16string_view::npos;
}

// pp-number: [ '.' ] digit { digit | letter | '_' | '.' | ( 'e' | 'E' | 'p' | 'P' ) sign }
std::size_t NumberEnd(std::u16string_view text, std::size_t at)
{
    std::size_t i = at + 1;
    while (i < text.size())
    {
        const char16_t c = text[i];
        // A sign belongs to the number only right after an exponent letter. `1e+5` is one token
        // and `1+5` three, but `0x1E+2` is also one, as the rule for preprocessing numbers has it.
        if ((c == u'+' || c == u'-') &&
            (text[i - 1] == u'e' || text[i - 1] == u'E' || text[i - 1] == u'p' || text[i - 1] == u'P'))
        {
            ++i;
        }
        else if (IsNameCharacter(c) || c == u'.')
        {
            ++i;
        }
        else
        {
            break;
        }
    }
    return i;
}

std::size_t PunctuatorLength(std::u16string_view rest)
{
    // Longer spellings are tried before falling back to one character. Those not listed come
    // apart: `<<=` becomes `<<` and `=`.
    for (const std::u16string_view spelling :
         {u"...", u"::", u"->", u"<<", u">>", u"<=", u">=", u"==", u"!=", u"&&", u"||", u"##"})
    {
        if (rest.substr(0, spelling.size()) == spelling)
        {
            return spelling.size();
        }
    }
    return 1;
}

bool IsPunctuation(char16_t c)
{
    return c < 0x80 && !IsNameCharacter(c) && !IsBlank(c) && c != u'@' && c != u'\\' && c != u'`';
}

// One escape after its backslash at `text[i]`, advancing `i`; `maximum` is the largest code unit.
std::optional<std::uint32_t> DecodeEscape(std::u16string_view text, std::size_t& i, std::uint32_t maximum)
{
    static constexpr std::array<std::pair<char16_t, char16_t>, 11> simple = {{
        {u'n', 10},
        {u't', 9},
        {u'r', 13},
        {u'a', 7},
        {u'b', 8},
        {u'f', 12},
        {u'v', 11},
        {u'\\', 92},
        {u'\'', 39},
        {u'"', 34},
        {u'?', 63},
    }};
    // The caller must make sure that a character follows the backslash, since it is read
    // unchecked.
    const char16_t c = text[i++];
    for (const auto& [letter, code] : simple)
    {
        if (c == letter)
        {
            return code;
        }
    }
    std::uint64_t value = 0;
    if (c >= u'0' && c <= u'7')
    {
        value = c - u'0';
        // Takes at most three octal digits: `\101` gives 1, 8, 65, and a fourth digit would be an
        // ordinary character.
        for (int digits = 1; digits < 3 && i < text.size() && text[i] >= u'0' && text[i] <= u'7'; ++digits)
        {
            value = value * 8 + (text[i++] - u'0');
        }
    }
    else if (c == u'x' || c == u'u' || c == u'U')
    {
        const int needed = c == u'u' ? 4 : (c == u'U' ? 8 : 0);
        int digits = 0;
        for (; i < text.size() && Platform::HexDigitValue(text[i]) >= 0 && (needed == 0 || digits < needed);
             ++digits)
        {
            value = value * 16 + static_cast<std::uint64_t>(Platform::HexDigitValue(text[i++]));
            // Checked after each digit, so a long run of `\x` digits cannot overflow the sum.
            if (value > 0x10FFFF)
            {
                return std::nullopt;
            }
        }
        if (digits == 0 || (needed != 0 && digits != needed))
        {
            return std::nullopt;
        }
        // The top bit marks a character rather than a code unit. It is free for this, because the
        // value is at most 0x10FFFF here.
        if (c != u'x')
        {
            // A universal character name: UTF-16 for the callers, which encode it.
            return static_cast<std::uint32_t>(value) | 0x80000000U;
        }
    }
    else
    {
        return std::nullopt;
    }
    // Reached only by octal and `\x` escapes, which name one code unit: `\x1FF` is refused in a
    // narrow literal and kept in a wide one.
    if (value > maximum)
    {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

// Appends the code units of the character `c` written in the literal's encoding.
bool AppendCharacter(std::u16string& units, char32_t c, bool wide)
{
    if (wide)
    {
        if (c >= 0x10000)
        {
            // Splits into a surrogate pair: 0x1F600 leaves 0xF600, whose upper bits give 0xD83D
            // and lower ten bits 0xDE00.
            c -= 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        }
        else
        {
            units.push_back(static_cast<char16_t>(c));
        }
        return true;
    }
    if (c < 0x80)
    {
        units.push_back(static_cast<char16_t>(c));
        return true;
    }
    // A narrow literal refuses characters that need a surrogate pair, since only one UTF-16 unit
    // is handed to the conversion below.
    if (c >= 0x10000)
    {
        return false;
    }
    const char16_t wideCharacter = static_cast<char16_t>(c);
    for (const char byte : Platform::WideToAnsi(std::u16string_view(&wideCharacter, 1)))
    {
        // Goes through `unsigned char` so that a byte such as 0xE9 becomes 0x00E9, not 0xFFE9
        // where `char` is signed.
        units.push_back(static_cast<char16_t>(static_cast<unsigned char>(byte)));
    }
    return true;
}

} // namespace

// The tokens are views into `text`, which must outlive them. An empty or blank text gives an empty
// list, not a failure.
std::optional<std::vector<MacroToken>> LexMacroText(std::u16string_view text)
{
    std::vector<MacroToken> tokens;
    std::size_t i = 0;
    while (i < text.size())
    {
        const char16_t c = text[i];
        if (IsBlank(c))
        {
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        MacroTokenKind kind = MacroTokenKind::Other;
        // Literals are tried before names, or the `L` of `L"a"` would be cut off as a name.
        // Numbers come before punctuators for the same reason, so that `.5` stays whole.
        if (const std::size_t prefix = LiteralPrefixLength(text.substr(i));
            prefix != std::u16string_view::npos)
        {
            end = LiteralEnd(text, i + prefix);
            if (end == std::u16string_view::npos)
            {
                return std::nullopt;
            }
            kind = text[i + prefix] == u'"' ? MacroTokenKind::String : MacroTokenKind::Character;
        }
        else if (IsDigit(c) || (c == u'.' && i + 1 < text.size() && IsDigit(text[i + 1])))
        {
            end = NumberEnd(text, i);
            kind = MacroTokenKind::Number;
        }
        else if (IsNameStart(c))
        {
            while (end < text.size() && IsNameCharacter(text[end]))
            {
                ++end;
            }
            kind = MacroTokenKind::Name;
        }
        else if (IsPunctuation(c))
        {
            end = i + PunctuatorLength(text.substr(i));
            kind = MacroTokenKind::Punctuator;
        }
        tokens.push_back(MacroToken{kind, text.substr(i, end - i)});
        i = end;
    }
    return tokens;
}

// Expects a closed string or character token as the lexer makes it. Only plain and `L` literals
// are decoded; the prefixes `u8`, `u` and `U` give nothing.
std::optional<DecodedLiteral> DecodeLiteral(const MacroToken& token)
{
    const std::size_t prefix = LiteralPrefixLength(token.text);
    DecodedLiteral literal;
    const std::u16string_view spelling = token.text.substr(0, prefix);
    if (spelling == u"L")
    {
        literal.encoding = LiteralEncoding::Wide;
    }
    else if (!spelling.empty())
    {
        return std::nullopt;
    }
    const bool wide = literal.encoding == LiteralEncoding::Wide;
    const std::uint32_t maximum = wide ? 0xFFFF : 0xFF;
    // Drops the prefix and both quotes: `L"ab"` has 5 characters and prefix length 1, so 2
    // characters are taken from index 2.
    const std::u16string_view body = token.text.substr(prefix + 1, token.text.size() - prefix - 2);
    for (std::size_t i = 0; i < body.size();)
    {
        if (body[i] != u'\\')
        {
            char32_t c = body[i++];
            if (c >= 0xD800 && c < 0xDC00 && i < body.size() && body[i] >= 0xDC00 && body[i] < 0xE000)
            {
                // Joins a surrogate pair into one character first, so that a narrow literal can
                // refuse it as a whole; 0xD83D and 0xDE00 give 0x1F600.
                c = 0x10000 + ((c - 0xD800) << 10) + (body[i++] - 0xDC00);
            }
            if (!AppendCharacter(literal.units, c, wide))
            {
                return std::nullopt;
            }
            continue;
        }
        ++i;
        if (i == body.size())
        {
            return std::nullopt;
        }
        const std::optional<std::uint32_t> code = DecodeEscape(body, i, maximum);
        if (!code)
        {
            return std::nullopt;
        }
        if ((*code & 0x80000000U) != 0)
        {
            if (!AppendCharacter(literal.units, static_cast<char32_t>(*code & 0x7FFFFFFFU), wide))
            {
                return std::nullopt;
            }
        }
        else
        {
            literal.units.push_back(static_cast<char16_t>(*code));
        }
    }
    return literal;
}

std::optional<FloatingConstant> ReadFloatingConstant(const MacroToken& token)
{
    if (token.kind != MacroTokenKind::Number)
    {
        return std::nullopt;
    }
    std::u16string_view text = token.text;
    const bool hex = text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X');
    // In hexadecimal `e` is a digit, so only a point or `p` makes the number floating. `0x1E` and
    // `10` are left as integers, `1e3` is not.
    const bool floating = hex ? text.find_first_of(u".pP") != std::u16string_view::npos
                              : text.find_first_of(u".eE") != std::u16string_view::npos;
    if (!floating)
    {
        return std::nullopt;
    }
    FloatingConstant constant;
    const char16_t last = text.back();
    if (last == u'f' || last == u'F')
    {
        constant.type = FloatingType::Float;
        text.remove_suffix(1);
    }
    else if (last == u'l' || last == u'L')
    {
        constant.type = FloatingType::LongDouble;
        text.remove_suffix(1);
    }
    if (hex)
    {
        // `std::from_chars` takes hexadecimal digits without the `0x`.
        text.remove_prefix(2);
    }
    std::string ascii;
    for (const char16_t c : text)
    {
        if (c >= 0x80)
        {
            return std::nullopt;
        }
        ascii.push_back(static_cast<char>(c));
    }
    const char* const end = ascii.data() + ascii.size();
    const auto [stop, error] = std::from_chars(ascii.data(), end, constant.value,
                                               hex ? std::chars_format::hex : std::chars_format::general);
    // The whole spelling must be used up, which refuses `1.2.3`; a value out of range, such as
    // `1e999`, is refused as well.
    if (error != std::errc() || stop != end || !std::isfinite(constant.value))
    {
        return std::nullopt;
    }
    if (constant.type == FloatingType::Float)
    {
        // Rounds to what a `float` holds, so `0.1f` gives about 0.100000001490116 and not the
        // nearest double to 0.1.
        constant.value = static_cast<float>(constant.value);
    }
    return constant;
}

std::u16string_view FloatingTypeSpelling(FloatingType type)
{
    switch (type)
    {
    case FloatingType::Float:
        return u"float";
    case FloatingType::LongDouble:
        return u"long double";
    default:
        return u"double";
    }
}

} // namespace Vantrel::Parser
