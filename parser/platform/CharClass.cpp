// The fixed character classification and number conversion tables of the platform layer.
#include "parser/platform/CharClass.h"

#include <limits>

namespace Platform
{
namespace
{

// Letters count on from 10 in either case, so 'z' gives 35. Anything else gives 99, above the
// largest base of 36, so the comparison with the base in Scan ends the digits there.
int DigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
    {
        return c - u'0';
    }
    if (c >= u'a' && c <= u'z')
    {
        return c - u'a' + 10;
    }
    if (c >= u'A' && c <= u'Z')
    {
        return c - u'A' + 10;
    }
    return 99;
}

// The shared scan of wcstol and wcstoul: sign, base prefix and digits, accumulated with a
// saturation flag so that no input overflows.
struct ScannedNumber
{
    bool negative = false;
    bool overflow = false;
    std::uint64_t magnitude = 0;
    const char16_t* stop = nullptr;
};

ScannedNumber Scan(const char16_t* begin, const char16_t* limit, int base, std::uint64_t saturation)
{
    ScannedNumber result;
    // Moved on only once a digit is read, so text such as "  -" reports its very start, not the
    // place after the sign.
    result.stop = begin;
    const char16_t* p = begin;
    while (p < limit && IsWideSpace(*p))
    {
        ++p;
    }
    if (p < limit && (*p == u'+' || *p == u'-'))
    {
        result.negative = *p == u'-';
        ++p;
    }
    if (base < 0 || base == 1 || base > 36)
    {
        return result;
    }
    // "0x" counts as a prefix only when a hex digit follows; otherwise the "0" alone is the number.
    const bool hexPrefix =
        limit - p > 2 && p[0] == u'0' && (p[1] == u'x' || p[1] == u'X') && DigitValue(p[2]) < 16;
    if ((base == 0 || base == 16) && hexPrefix)
    {
        base = 16;
        p += 2;
    }
    else if (base == 0)
    {
        // The '0' is not skipped: it is read as a digit, so a lone "0" counts as a number. "0xg"
        // comes here too and gives 0, stopping at the 'x'.
        base = (p < limit && *p == u'0') ? 8 : 10;
    }
    const char16_t* digits = p;
    while (p < limit && DigitValue(*p) < base)
    {
        // Once over the limit the magnitude is left alone, but the digits are still passed so that
        // the stop lies after the whole number. Before each step the magnitude is at most the
        // saturation, which fits in 32 bits here, so the product cannot overflow 64 bits.
        if (!result.overflow)
        {
            result.magnitude = result.magnitude * static_cast<unsigned>(base) + DigitValue(*p);
            result.overflow = result.magnitude > saturation;
        }
        ++p;
    }
    if (p != digits)
    {
        result.stop = p;
    }
    return result;
}

} // namespace

bool IsWidePunct(char16_t c)
{
    if (c < 0x80)
    {
        return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
               (c >= 0x7B && c <= 0x7E);
    }
    // Leaves out exactly the characters from 0xA1 to 0xFF that IsWideAlpha accepts, so no
    // character is in both classes. Above 0xFF both are false.
    return (c >= 0xA1 && c <= 0xBF && c != 0xAA && c != 0xB5 && c != 0xBA) || c == 0xD7 || c == 0xF7;
}

bool IsWideAlpha(char16_t c)
{
    if (c < 0x80)
    {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    }
    return c == 0xAA || c == 0xB5 || c == 0xBA || (c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7);
}

bool IsWideDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool IsWideXDigit(char16_t c)
{
    return IsWideDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

int HexDigitValue(char16_t c)
{
    if (IsWideDigit(c))
    {
        return c - u'0';
    }
    if (c >= u'a' && c <= u'f')
    {
        return c - u'a' + 10;
    }
    if (c >= u'A' && c <= u'F')
    {
        return c - u'A' + 10;
    }
    return -1;
}

bool IsWideAlnum(char16_t c)
{
    return IsWideAlpha(c) || IsWideDigit(c);
}

// The no-break space 0xA0 is not included, so a number after one is not found by Scan.
bool IsWideSpace(char16_t c)
{
    return (c >= 9 && c <= 13) || c == 32;
}

std::int32_t WideStrToL(const char16_t* begin, const char16_t* limit, const char16_t** stop, int base)
{
    constexpr std::uint64_t positiveLimit = std::numeric_limits<std::int32_t>::max();
    // One more than the largest positive value, so that "-2147483648" is not taken for an
    // overflow; the same digits without the sign are capped below.
    const ScannedNumber number = Scan(begin, limit, base, positiveLimit + 1);
    if (stop != nullptr)
    {
        *stop = number.stop;
    }
    if (number.negative)
    {
        if (number.overflow || number.magnitude > positiveLimit + 1)
        {
            return std::numeric_limits<std::int32_t>::min();
        }
        // Negated as unsigned, since 2147483648 has no positive 32-bit signed form.
        return static_cast<std::int32_t>(0 - static_cast<std::uint32_t>(number.magnitude));
    }
    if (number.overflow || number.magnitude > positiveLimit)
    {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(number.magnitude);
}

std::uint32_t WideStrToUL(const char16_t* begin, const char16_t* limit, const char16_t** stop, int base)
{
    constexpr std::uint64_t maximum = std::numeric_limits<std::uint32_t>::max();
    const ScannedNumber number = Scan(begin, limit, base, maximum);
    if (stop != nullptr)
    {
        *stop = number.stop;
    }
    // Tested before the sign, so "-4294967296" gives the maximum as well.
    if (number.overflow)
    {
        return std::numeric_limits<std::uint32_t>::max();
    }
    const auto value = static_cast<std::uint32_t>(number.magnitude);
    // A negative number wraps around: "-1" gives 4294967295.
    return number.negative ? 0u - value : value;
}

} // namespace Platform
