// Encoding conversions of the platform layer: UTF-8, UTF-16, Windows-1252 and UTF-16LE/BE bytes.
#include "parser/platform/Text.h"

#include <array>

namespace Platform
{
namespace
{

// Both directions use this for input that cannot be decoded: a malformed UTF-8 byte in
// Utf8ToUtf16, an unpaired surrogate in Utf16ToUtf8.
constexpr char16_t ReplacementCharacter = 0xFFFD;

// Windows-1252 bytes 0x80-0x9F; the unassigned ones map to their own value, as the platform's
// conversion does.
constexpr std::array<char16_t, 32> Cp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool IsContinuation(unsigned char byte)
{
    // Continuation bytes have the top bits 10, so exactly 0x80-0xBF pass.
    return (byte & 0xC0) == 0x80;
}

// Expects a code point up to 0x10FFFF that is not a surrogate; nothing is checked here, so
// Utf8ToUtf16 rejects other values before calling.
void AppendCodePoint(std::u16string& out, char32_t cp)
{
    if (cp < 0x10000)
    {
        out.push_back(static_cast<char16_t>(cp));
        return;
    }
    // Above the 16-bit range the remaining 20 bits are split in two halves of ten: U+1F600 leaves
    // 0xF600, which gives 0xD83D and then 0xDE00.
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
}

// UTF-16 bytes to code units, the low byte of each at `low` and the high one at `high` (0 or 1); an
// odd last byte is ignored.
std::u16string Utf16BytesToWide(std::string_view bytes, std::size_t low, std::size_t high)
{
    std::u16string out(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        // The casts to unsigned char matter where char is signed: a byte from 0x80 up would
        // otherwise be sign-extended and overwrite the other half of the unit.
        out[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i + low]) |
                                       (static_cast<unsigned char>(bytes[2 * i + high]) << 8));
    }
    return out;
}

// Picks the shortest form by range, lead byte first, then six bits per continuation byte: U+20AC
// becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80)
    {
        out.push_back(static_cast<char>(cp));
    }
    else if (cp < 0x800)
    {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    else if (cp < 0x10000)
    {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    else
    {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

} // namespace

std::u16string Utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    // Enough for any input, since no UTF-8 sequence yields more code units than it has bytes.
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size())
    {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t cp = 0;
        char32_t minimum = 0;
        if (lead < 0x80)
        {
            out.push_back(lead);
            ++i;
            continue;
        }
        // Leads that match no branch keep length 0 and are rejected below: stray continuation
        // bytes, 0xC0 and 0xC1 (only overlong forms) and 0xF5 upwards (past U+10FFFF).
        if (lead >= 0xC2 && lead <= 0xDF)
        {
            length = 2, cp = lead & 0x1F, minimum = 0x80;
        }
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            length = 3, cp = lead & 0x0F, minimum = 0x800;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            length = 4, cp = lead & 0x07, minimum = 0x10000;
        }
        // The length test comes before the loop reads ahead, so a sequence cut off by the end of
        // the text is malformed rather than read out of bounds.
        bool valid = length != 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k)
        {
            const auto byte = static_cast<unsigned char>(text[i + k]);
            valid = IsContinuation(byte);
            cp = (cp << 6) | (byte & 0x3F);
        }
        // Well-formed bits can still be illegal: E0 80 80 decodes to 0, below the three-byte
        // minimum 0x800; ED A0 80 gives the surrogate 0xD800; F4 90 80 80 gives 0x110000.
        if (valid && (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)))
        {
            valid = false;
        }
        if (!valid)
        {
            out.push_back(ReplacementCharacter);
            // Only the lead is skipped, so the bytes after it are decoded afresh: E2 41 gives
            // U+FFFD and then `A`.
            ++i;
            continue;
        }
        AppendCodePoint(out, cp);
        i += length;
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF)
        {
            // Inverse of the split in AppendCodePoint: 0xD83D 0xDE00 gives 0x1F600. The extra
            // increment below consumes the low surrogate.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        else if (cp >= 0xD800 && cp <= 0xDFFF)
        {
            cp = ReplacementCharacter;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

std::u16string AnsiToWide(std::string_view bytes)
{
    // Widen every byte in a loop the compiler vectorizes, noting whether any byte was high; only
    // then look for the bytes 0x80-0x9F whose characters lie elsewhere. Headers are nearly always
    // pure ASCII.
    std::u16string out(bytes.size(), u'\0');
    const auto* source = reinterpret_cast<const unsigned char*>(bytes.data());
    char16_t* target = out.data();
    unsigned char seen = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        target[i] = source[i];
        seen |= source[i];
    }
    if ((seen & 0x80) != 0)
    {
        // Bytes 0xA0-0xFF already have their final value from the first pass, so only 0x80-0x9F
        // are replaced.
        for (std::size_t i = 0; i < bytes.size(); ++i)
        {
            if (source[i] >= 0x80 && source[i] <= 0x9F)
            {
                target[i] = Cp1252High[source[i] - 0x80];
            }
        }
    }
    return out;
}

std::string WideToAnsi(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char16_t c : text)
    {
        // U+0080-U+009F must go through the table: U+0081 is found there and keeps its value, but
        // U+0080 is not and becomes '?'.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        {
            out.push_back(static_cast<char>(c));
            continue;
        }
        char byte = '?';
        for (std::size_t k = 0; k < Cp1252High.size(); ++k)
        {
            if (Cp1252High[k] == c)
            {
                // The table index is the offset from 0x80: U+20AC at index 0 becomes byte 0x80.
                byte = static_cast<char>(0x80 + k);
                break;
            }
        }
        out.push_back(byte);
    }
    return out;
}

std::u16string Utf16LeToWide(std::string_view bytes)
{
    // A byte order mark is not removed: FF FE at the start comes out as U+FEFF.
    return Utf16BytesToWide(bytes, 0, 1);
}

std::u16string Utf16BeToWide(std::string_view bytes)
{
    return Utf16BytesToWide(bytes, 1, 0);
}

char16_t AsciiLower(char16_t c)
{
    // Letters outside A-Z, such as U+00C4, are returned unchanged.
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

std::u16string AsciiLower(std::u16string_view text)
{
    std::u16string out(text);
    for (char16_t& c : out)
    {
        c = AsciiLower(c);
    }
    return out;
}

} // namespace Platform
