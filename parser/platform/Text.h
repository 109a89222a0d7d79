// Conversions between the parser's wide text (16-bit code units) and the host's byte encodings:
// UTF-8 for the host's arguments, output and file names, Windows-1252 standing for the ANSI code
// page of the target, and raw UTF-16 file contents of either byte order.
#pragma once

#include <string>
#include <string_view>

namespace Platform
{

// UTF-8 to UTF-16. Malformed sequences become U+FFFD, one per offending byte.
std::u16string Utf8ToUtf16(std::string_view text);

// UTF-16 to UTF-8. Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

// Windows-1252 bytes to wide text, one code unit per byte. The five bytes that the code page
// leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the code point of the same value.
std::u16string AnsiToWide(std::string_view bytes);

// Wide text to Windows-1252, one byte per code unit; a code unit without a byte in the code page
// becomes '?'.
std::string WideToAnsi(std::u16string_view text);

// Little-endian UTF-16 bytes to wide text; an odd last byte is ignored.
std::u16string Utf16LeToWide(std::string_view bytes);
// Big-endian UTF-16 bytes to wide text; an odd last byte is ignored.
std::u16string Utf16BeToWide(std::string_view bytes);

// ASCII-only lowercasing (A-Z to a-z), the folding Windows file names get in the parser.
std::u16string AsciiLower(std::u16string_view text);
char16_t AsciiLower(char16_t c);

} // namespace Platform
