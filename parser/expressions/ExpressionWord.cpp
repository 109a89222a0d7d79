// Cutting an expression into words. The kinds are tried in a fixed order at the start of the text:
// hexadecimal number, decimal number, character literal, bracket, operator, name.
#include "parser/expressions/ExpressionWord.h"

#include "parser/expressions/Operators.h"
#include "parser/platform/CharClass.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ExpressionEvaluation
{

namespace
{

// Steps over a C integer suffix: an optional `u` and an optional `l` or `ll`, in either order and
// either case (`U`, `L`, `UL`, `ull`, `LLU`), or an MSVC sized one (`i64`, `ui32`).
const char16_t* SkipSuffix(const char16_t* p, const char16_t* end)
{
    // The sized suffix first, as `ui64` begins with the C suffix `u`.
    const std::u16string_view rest(p, static_cast<std::size_t>(end - p));
    const std::size_t length = LeadingSizedIntegerSuffixLength(rest);
    return p + (length != 0 ? length : LeadingIntegerSuffixLength(rest));
}

// '0' ( 'x' | 'X' ) hex-digit { hex-digit } [ 'U' ] [ 'L' ]
const char16_t* ScanHexNumber(const char16_t* p, const char16_t* end)
{
    if (end - p < 3 || p[0] != u'0' || (p[1] != u'x' && p[1] != u'X') || !Platform::IsWideXDigit(p[2]))
    {
        return p;
    }
    const char16_t* q = p + 3;
    while (q != end && Platform::IsWideXDigit(*q))
    {
        ++q;
    }
    return SkipSuffix(q, end);
}

// digit { digit } [ 'U' ] [ 'L' ]
const char16_t* ScanDecimalNumber(const char16_t* p, const char16_t* end)
{
    const char16_t* q = p;
    while (q != end && Platform::IsWideDigit(*q))
    {
        ++q;
    }
    return q == p ? p : SkipSuffix(q, end);
}

// [ 'L' ] '\'' { char | '\' char } '\''
const char16_t* ScanCharacterLiteral(const char16_t* p, const char16_t* end)
{
    const char16_t* q = p;
    if (q != end && *q == u'L')
    {
        ++q;
    }
    if (q == end || *q != u'\'')
    {
        return p;
    }
    for (++q; q != end && *q != u'\''; ++q)
    {
        if (*q == u'\\' && q + 1 != end)
        {
            ++q;
        }
    }
    return q == end ? p : q + 1;
}

// Operator keys are at most this long, so a longer run of operator characters is never looked at
// beyond it: `------1` is cut in steps of one or two characters, not rescanned to its end each time.
constexpr std::ptrdiff_t LongestOperator = 2;

// The longest run of operator characters, shortened until it is a known operator.
const char16_t* ScanOperator(const char16_t* p, const char16_t* end)
{
    const char16_t* q = p;
    while (q != end && q - p < LongestOperator && *q != u'(' && *q != u')' &&
           ExpressionWord::IsOperatorCharacter(*q))
    {
        ++q;
    }
    const auto& unary = UnaryOperators();
    const auto& binary = BinaryOperatorLevels();
    for (; q != p; --q)
    {
        const std::u16string_view candidate(p, static_cast<std::size_t>(q - p));
        if (unary.contains(candidate) || binary.contains(candidate))
        {
            return q;
        }
    }
    return p;
}

// An ASCII letter, digit or `_`.
bool IsAsciiNameCharacter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

// A `:` that is no part of `::`: the one that separates the alternatives of `?:`.
bool IsLoneColon(const char16_t* p, const char16_t* begin, const char16_t* end)
{
    return *p == u':' && (p + 1 == end || p[1] != u':') && (p == begin || p[-1] != u':');
}

// A name, with a `(...)` group that follows it (after optional whitespace) taken along. A scope
// operator `::` belongs to the name; a lone `:` ends it.
const char16_t* ScanName(const char16_t* p, const char16_t* end)
{
    const char16_t* q = p;
    // Letters, digits and `_` (nearly every character of a name) are neither space nor operator
    // characters, so they need not be classified.
    while (q != end && (IsAsciiNameCharacter(*q) ||
                        (!General::StringHelpers::IsSpace(*q) && !ExpressionWord::IsOperatorCharacter(*q) &&
                         !IsLoneColon(q, p, end))))
    {
        ++q;
    }
    if (q == p)
    {
        return p;
    }
    const char16_t* group = q;
    while (group != end && General::StringHelpers::IsSpace(*group))
    {
        ++group;
    }
    const General::BracketedString arguments(General::ConstStringRange(group, end), u'(', u')');
    return arguments.empty() ? q : arguments.end();
}

// The kinds in their order, each tried only where its first character can start it: a number
// starts with a digit (and then always is one), a character literal with `L` or `'`, an operator
// with an operator character.
const char16_t* ScanWord(const char16_t* p, const char16_t* end)
{
    if (p == end)
    {
        return p;
    }
    const char16_t first = *p;
    if (first >= u'0' && first <= u'9')
    {
        const char16_t* q = ScanHexNumber(p, end);
        return q != p ? q : ScanDecimalNumber(p, end);
    }
    if (first == u'L' || first == u'\'')
    {
        if (const char16_t* q = ScanCharacterLiteral(p, end); q != p)
        {
            return q;
        }
    }
    if (first == u'(' || first == u')' || first == u'?' || IsLoneColon(p, p, end))
    {
        return p + 1;
    }
    if (ExpressionWord::IsOperatorCharacter(first))
    {
        if (const char16_t* q = ScanOperator(p, end); q != p)
        {
            return q;
        }
    }
    return ScanName(p, end);
}

} // namespace

bool SymbolEvaluator::EvaluateTyped(const General::ConstStringRange& symbol, TypedValue& result) const
{
    int value = 0;
    if (!Evaluate(symbol, value))
    {
        return false;
    }
    result = TypedValue::Of(static_cast<std::uint64_t>(static_cast<std::int64_t>(value)), ValueKind::Int);
    return true;
}

std::optional<ValueType> SymbolEvaluator::TypeOf(const General::ConstStringRange&) const
{
    return std::nullopt;
}

ExpressionWord::ExpressionWord(const General::ConstStringRange& rest)
    : ConstStringRange(rest.begin(), ScanWord(rest.begin(), rest.end()))
{
}

bool ExpressionWord::IsOperatorCharacter(char16_t c)
{
    return c != u':' && c != u'_' && c != u'$' && c != u'\'' && Platform::IsWidePunct(c);
}

namespace
{

bool IsUnsignedLetter(char16_t c)
{
    return c == u'u' || c == u'U';
}

// The length of `l`, `L`, `ll` or `LL` at the start of `text`; 0 when there is none.
std::size_t LongLength(std::u16string_view text)
{
    if (text.empty() || (text[0] != u'l' && text[0] != u'L'))
    {
        return 0;
    }
    return text.size() > 1 && text[1] == text[0] ? 2 : 1;
}

} // namespace

std::size_t LeadingIntegerSuffixLength(std::u16string_view text)
{
    std::size_t length = 0;
    if (!text.empty() && IsUnsignedLetter(text[0]))
    {
        length = 1 + LongLength(text.substr(1));
    }
    else if (const std::size_t longLength = LongLength(text); longLength != 0)
    {
        length = longLength + (text.size() > longLength && IsUnsignedLetter(text[longLength]) ? 1 : 0);
    }
    return length;
}

std::size_t LeadingSizedIntegerSuffixLength(std::u16string_view text)
{
    std::size_t length = !text.empty() && IsUnsignedLetter(text[0]) ? 1 : 0;
    if (text.size() <= length || (text[length] != u'i' && text[length] != u'I'))
    {
        return 0;
    }
    ++length;
    for (const std::u16string_view width : {u"8", u"16", u"32", u"64"})
    {
        if (text.substr(length).starts_with(width))
        {
            return length + width.size();
        }
    }
    return 0;
}

std::size_t SizedIntegerSuffixLength(std::u16string_view text, unsigned& width, bool& isUnsigned)
{
    // The suffix is two to four letters: `i8` to `ui64`.
    for (std::size_t length = std::min<std::size_t>(4, text.size()); length > 1; --length)
    {
        const std::u16string_view suffix = text.substr(text.size() - length);
        if (LeadingSizedIntegerSuffixLength(suffix) == length)
        {
            isUnsigned = IsUnsignedLetter(suffix[0]);
            const std::u16string_view digits = suffix.substr(isUnsigned ? 2 : 1);
            width = digits == u"8" ? 8 : digits == u"16" ? 16 : digits == u"32" ? 32 : 64;
            return length;
        }
    }
    return 0;
}

std::size_t IntegerSuffixLength(std::u16string_view text)
{
    // The suffix is at most three letters: try each start from the longest.
    for (std::size_t length = std::min<std::size_t>(3, text.size()); length > 0; --length)
    {
        if (LeadingIntegerSuffixLength(text.substr(text.size() - length)) == length)
        {
            return length;
        }
    }
    return 0;
}

} // namespace ExpressionEvaluation
