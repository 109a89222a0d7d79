// Locale-independent stand-ins for the C library's wide-character classification and number
// conversion, with the behaviour the parsers rely on from the Windows "C" locale: a fixed table
// over ASCII and Latin-1, and 32-bit `long`.
#pragma once

#include <cstdint>

namespace Platform
{

// Punctuation: ASCII punctuation and the Latin-1 punctuation and symbol characters
// (U+00A1..U+00BF, U+00D7, U+00F7). Nothing above U+00FF is punctuation.
bool IsWidePunct(char16_t c);
// Letters: ASCII letters and the Latin-1 letters (U+00AA, U+00B5, U+00BA, U+00C0..U+00FF but
// U+00D7 and U+00F7).
bool IsWideAlpha(char16_t c);
bool IsWideDigit(char16_t c);
bool IsWideXDigit(char16_t c);
// The value of the hexadecimal digit `c` (0-9, a-f, A-F); -1 for any other character.
int HexDigitValue(char16_t c);
bool IsWideAlnum(char16_t c);
// Space as the C library has it: 9-13 and 32.
bool IsWideSpace(char16_t c);

// wcstol over [begin, limit) with a 32-bit `long`: skips leading white space, takes an optional
// sign and, for base 16 or 0, an optional 0x prefix; out-of-range values saturate at
// INT32_MIN / INT32_MAX. `stop`, when given, receives the first unconverted character (`begin`
// when nothing was converted).
std::int32_t WideStrToL(const char16_t* begin, const char16_t* limit, const char16_t** stop, int base);

// wcstoul over [begin, limit) with a 32-bit `unsigned long`: as above, saturating at
// UINT32_MAX; a leading '-' negates the converted value modulo 2^32.
std::uint32_t WideStrToUL(const char16_t* begin, const char16_t* limit, const char16_t** stop, int base);

} // namespace Platform
