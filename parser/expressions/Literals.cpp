// The literals of expressions: numbers with their C suffixes and character literals, converted
// for the 32-bit evaluation as it always has (the digits in 32 bits whatever the suffix says) and
// for the typed evaluation with the type C gives them; and the operands of both evaluations, which
// are literals or else names for the symbol evaluator (here, so that the literal conversion of the
// 32-bit evaluation is inlined into its operand evaluation).
#include "parser/expressions/Literals.h"

#include "parser/expressions/EvaluatorMessages.h"
#include "parser/expressions/ExpressionEvaluator.h"
#include "parser/expressions/ExpressionWord.h"
#include "parser/platform/CharClass.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>

namespace ExpressionEvaluation
{

namespace
{

// The parts of a character literal.
struct CharacterLiteral
{
    // Each character's code added to the value so far times 256.
    std::uint32_t combined = 0;
    std::uint32_t first = 0;
    int count = 0;
    bool isWide = false;
};

bool IsOctalDigit(char16_t c)
{
    return c >= u'0' && c <= u'7';
}

// `word` without its C integer suffix (`U`, `l`, `UL`, `ull`, ...). The value is evaluated in 32
// bits whatever the suffix says.
std::u16string_view WithoutSuffix(std::u16string_view word)
{
    word.remove_suffix(IntegerSuffixLength(word));
    return word;
}

// 0x1F, 0x1FU: the digits converted as unsigned base 16.
bool ConvertHex(std::u16string_view word, int& value)
{
    const std::u16string_view text = WithoutSuffix(word);
    if (text.size() < 3 || text[0] != u'0' || (text[1] != u'x' && text[1] != u'X') ||
        !std::ranges::all_of(text.substr(2), Platform::IsWideXDigit))
    {
        return false;
    }
    value = static_cast<int>(Platform::WideStrToUL(text.data(), text.data() + text.size(), nullptr, 16));
    return true;
}

// 0, 017, 017L: converted as unsigned base 8.
bool ConvertOctal(std::u16string_view word, int& value)
{
    word = WithoutSuffix(word);
    if (word.empty() || word[0] != u'0' || !std::ranges::all_of(word.substr(1), IsOctalDigit))
    {
        return false;
    }
    value = static_cast<int>(Platform::WideStrToUL(word.data(), word.data() + word.size(), nullptr, 8));
    return true;
}

// 12, -12, 12L: converted as signed base 10.
bool ConvertDecimal(std::u16string_view word, int& value)
{
    const std::u16string_view text = WithoutSuffix(word);
    const std::u16string_view digits = !text.empty() && text[0] == u'-' ? text.substr(1) : text;
    if (digits.empty() || !std::ranges::all_of(digits, Platform::IsWideDigit))
    {
        return false;
    }
    value = Platform::WideStrToL(text.data(), text.data() + text.size(), nullptr, 10);
    return true;
}

// The value of one escape after its backslash at `p`; advances `p` past it. False for an escape
// that is not known.
bool ConvertEscape(const char16_t*& p, const char16_t* end, bool isUnicode, std::uint32_t& code)
{
    const char16_t c = *p++;
    switch (c)
    {
    case u'"':
        code = 34;
        return true;
    case u'\'':
        code = 39;
        return true;
    case u'\\':
        code = 92;
        return true;
    case u'a':
        code = 7;
        return true;
    case u'b':
        code = 8;
        return true;
    case u'f':
        code = 12;
        return true;
    case u'n':
        code = 10;
        return true;
    case u'r':
        code = 13;
        return true;
    case u't':
        code = 9;
        return true;
    case u'v':
        code = 11;
        return true;
    case u'0':
        code = 0;
        return true;
    case u'x':
    {
        code = 0;
        const int maxDigits = isUnicode ? 4 : 2;
        for (int digits = 0; digits < maxDigits && p != end && Platform::HexDigitValue(*p) >= 0;
             ++digits, ++p)
        {
            code = code * 16 + static_cast<std::uint32_t>(Platform::HexDigitValue(*p));
        }
        return true;
    }
    default:
        return false;
    }
}

// [ 'L' ] '\'' up to four characters or escapes '\'': each adds its code to value * 256.
bool ParseCharacterLiteral(std::u16string_view word, CharacterLiteral& literal)
{
    const char16_t* p = word.data();
    const char16_t* const end = p + word.size();
    const bool isUnicode = p != end && *p == u'L';
    if (isUnicode)
    {
        ++p;
    }
    if (p == end || *p != u'\'')
    {
        return false;
    }
    ++p;
    std::uint32_t result = 0;
    std::uint32_t first = 0;
    int count = 0;
    for (;;)
    {
        if (p == end)
        {
            return false;
        }
        if (*p == u'\'')
        {
            ++p;
            break;
        }
        if (count == 4)
        {
            return false;
        }
        std::uint32_t code = *p++;
        if (code == u'\\' && (p == end || !ConvertEscape(p, end, isUnicode, code)))
        {
            return false;
        }
        result = result * 256 + code;
        first = count == 0 ? code : first;
        ++count;
    }
    if (p != end)
    {
        return false;
    }
    literal = CharacterLiteral{result, first, count, isUnicode};
    return true;
}

// The 32-bit value of a character literal: each character's code added to the value so far
// times 256.
bool ConvertCharacterLiteral(std::u16string_view word, int& value)
{
    // Most operands that are no number are names.
    CharacterLiteral literal;
    if (word.empty() || (word.front() != u'\'' && word.front() != u'L') ||
        !ParseCharacterLiteral(word, literal))
    {
        return false;
    }
    value = static_cast<int>(literal.combined);
    return true;
}

// A number word cut into its digits, base and suffix.
struct NumberParts
{
    std::u16string_view digits;
    unsigned base = 10;
    bool isUnsigned = false;
    int longCount = 0;
    // The width of an MSVC sized suffix (`i64` 64); 0 for a C suffix or none.
    unsigned sizedWidth = 0;
};

bool DigitsOfBase(std::u16string_view digits, unsigned base)
{
    if (digits.empty())
    {
        return false;
    }
    switch (base)
    {
    case 16:
        return std::ranges::all_of(digits, Platform::IsWideXDigit);
    case 8:
        return std::ranges::all_of(digits, IsOctalDigit);
    default:
        return std::ranges::all_of(digits, Platform::IsWideDigit);
    }
}

// A C number: `0x` and hexadecimal digits, `0` and octal digits, or decimal digits, then a suffix.
bool SplitNumber(std::u16string_view word, NumberParts& parts)
{
    std::size_t suffixLength = IntegerSuffixLength(word);
    const std::u16string_view suffix = word.substr(word.size() - suffixLength);
    parts.isUnsigned = suffix.find_first_of(u"uU") != std::u16string_view::npos;
    parts.longCount =
        static_cast<int>(std::ranges::count_if(suffix, [](char16_t c) { return c == u'l' || c == u'L'; }));
    if (suffixLength == 0)
    {
        suffixLength = SizedIntegerSuffixLength(word, parts.sizedWidth, parts.isUnsigned);
    }
    const std::u16string_view text = word.substr(0, word.size() - suffixLength);
    if (text.size() > 1 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X'))
    {
        parts.digits = text.substr(2);
        parts.base = 16;
    }
    else if (text.size() > 1 && text[0] == u'0')
    {
        parts.digits = text.substr(1);
        parts.base = 8;
    }
    else
    {
        parts.digits = text;
        parts.base = 10;
    }
    return DigitsOfBase(parts.digits, parts.base);
}

// The value of the digits; false when it exceeds 64 bits.
bool Accumulate(const NumberParts& parts, std::uint64_t& value)
{
    value = 0;
    for (const char16_t c : parts.digits)
    {
        const auto digit = static_cast<std::uint64_t>(Platform::HexDigitValue(c));
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / parts.base)
        {
            return false;
        }
        value = value * parts.base + digit;
    }
    return true;
}

bool Fits(std::uint64_t value, ValueType type)
{
    const unsigned width = type.Width() - (type.IsSigned() ? 1 : 0);
    return width >= 64 || value < (std::uint64_t(1) << width);
}

// The type of a number: the first of C's list for its base and suffix that holds the value, with
// long as wide as int. A decimal number too large for long long is unsigned long long, and a number
// with the suffix `ll` (without `u`) is long long even when it does not fit, as clang takes them for
// the Windows targets. An MSVC sized suffix gives its type whatever the value (`i8` is char, `ui16`
// unsigned short), and the value is cut to it, as clang does. In `#if` every signed type is long
// long and every unsigned one unsigned long long, and a sized suffix cuts nothing.
ValueType NumberType(const NumberParts& parts, std::uint64_t value, bool preprocessor)
{
    using enum ValueKind;
    if (preprocessor)
    {
        return !parts.isUnsigned && Fits(value, LongLong) ? ValueType(LongLong) : ValueType(UnsignedLongLong);
    }
    switch (parts.sizedWidth)
    {
    case 8:
        return parts.isUnsigned ? UnsignedChar : Char;
    case 16:
        return parts.isUnsigned ? UnsignedShort : Short;
    case 32:
        return parts.isUnsigned ? UnsignedInt : Int;
    case 64:
        return parts.isUnsigned ? UnsignedLongLong : LongLong;
    default:
        break;
    }
    // Clang for the Windows targets takes a signed `ll` number for long long whatever its value.
    if (parts.longCount == 2 && !parts.isUnsigned)
    {
        return LongLong;
    }
    static constexpr ValueKind unsignedKinds[] = {UnsignedInt, UnsignedLong, UnsignedLongLong};
    static constexpr ValueKind decimalKinds[] = {Int, Long, LongLong, UnsignedLongLong};
    static constexpr ValueKind otherBaseKinds[] = {Int,          UnsignedInt, Long,
                                                   UnsignedLong, LongLong,    UnsignedLongLong};
    std::span<const ValueKind> candidates = parts.isUnsigned   ? std::span<const ValueKind>(unsignedKinds)
                                            : parts.base == 10 ? std::span<const ValueKind>(decimalKinds)
                                                               : std::span<const ValueKind>(otherBaseKinds);
    // A suffix `l` starts the list at long, `ll` at long long.
    const auto start =
        std::ranges::find_if(candidates,
                             [&](ValueKind kind)
                             {
                                 return parts.longCount == 0 ||
                                        (parts.longCount == 1 ? kind != Int && kind != UnsignedInt
                                                              : kind == LongLong || kind == UnsignedLongLong);
                             });
    for (auto kind = start; kind != candidates.end(); ++kind)
    {
        if (Fits(value, *kind))
        {
            return *kind;
        }
    }
    return UnsignedLongLong;
}

} // namespace

LiteralConversion ConvertTypedLiteral(std::u16string_view word, bool preprocessor, TypedValue& value)
{
    NumberParts parts;
    if (SplitNumber(word, parts))
    {
        std::uint64_t number = 0;
        if (!Accumulate(parts, number))
        {
            return LiteralConversion::TooLarge;
        }
        value = TypedValue::Of(number, NumberType(parts, number, preprocessor));
        return LiteralConversion::Converted;
    }
    CharacterLiteral literal;
    if (!ParseCharacterLiteral(word, literal) || literal.count == 0)
    {
        return LiteralConversion::NotLiteral;
    }
    constexpr std::uint32_t byteMask = 0xFF;
    if (literal.isWide)
    {
        // A wide literal of several characters keeps the first, as clang does.
        value = TypedValue::Of(literal.first, ValueKind::UnsignedShort);
    }
    else if (literal.count == 1 && literal.first <= byteMask)
    {
        // char is signed: '\xff' is -1.
        value = TypedValue::Of(literal.first, ValueKind::SignedChar);
        value.type = ValueKind::Int;
    }
    else
    {
        value = TypedValue::Of(literal.combined, ValueKind::Int);
    }
    if (preprocessor)
    {
        value = ConvertTo(value, WidestOf(Promoted(value.type)));
    }
    return LiteralConversion::Converted;
}

bool ExpressionEvaluator::EvaluateOperand(const ExpressionWord& word, int& value, std::u16string& message,
                                          const SymbolEvaluator* symbols)
{
    const std::u16string_view text = word.View();
    if (ConvertHex(text, value) || ConvertOctal(text, value) || ConvertDecimal(text, value) ||
        ConvertCharacterLiteral(text, value))
    {
        return true;
    }
    // A number with an MSVC sized suffix (`1i64`) has no 32-bit value, and is no name either.
    if (symbols != nullptr && (text.empty() || !Platform::IsWideDigit(text.front())) &&
        symbols->Evaluate(word, value))
    {
        return true;
    }
    message.assign(UnrecognisedSymbol).append(text);
    value = 0;
    return false;
}

bool ExpressionEvaluator::EvaluateTypedOperand(const ExpressionWord& word, TypedValue& value,
                                               std::u16string& message, const SymbolEvaluator* symbols,
                                               const TypedOptions& options)
{
    const std::u16string_view text = word.View();
    switch (ConvertTypedLiteral(text, options.preprocessor, value))
    {
    case LiteralConversion::Converted:
        return true;
    case LiteralConversion::TooLarge:
        message.assign(LiteralTooLarge).append(text);
        return false;
    case LiteralConversion::NotLiteral:
        break;
    }
    if (symbols != nullptr && symbols->EvaluateTyped(word, value))
    {
        if (value.type.IsPointer())
        {
            value.type.pointerBytes = options.pointerBytes;
        }
        // In `#if` every value is long long or unsigned long long.
        if (options.preprocessor)
        {
            value = ConvertTo(value, WidestOf(Promoted(value.type)));
        }
        return true;
    }
    message.assign(UnrecognisedSymbol).append(text);
    value = TypedValue();
    return false;
}

} // namespace ExpressionEvaluation
