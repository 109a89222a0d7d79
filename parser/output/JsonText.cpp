// Escaping and buffering of the JSON text.
#include "parser/output/JsonText.h"

#include <array>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Vantrel::Parser
{

namespace
{

// The bytes a JSON string escapes: the control characters, '"' and '\'.
constexpr std::array<bool, 256> Escaped = []
{
    std::array<bool, 256> escaped{};
    for (std::size_t byte = 0; byte < 0x20; ++byte)
    {
        escaped[byte] = true;
    }
    escaped['"'] = true;
    escaped['\\'] = true;
    return escaped;
}();

// The end of the bytes from `in` that need no escape.
const char* PlainEnd(const char* in, const char* end)
{
#if defined(__SSE2__)
    // Sixteen bytes at a step: most of the text is names and paths without an escape.
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i lastControl = _mm_set1_epi8(0x1F);
    while (end - in >= 16)
    {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        const __m128i control = _mm_cmpeq_epi8(_mm_max_epu8(bytes, lastControl), lastControl);
        const __m128i special = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)), control);
        if (const int found = _mm_movemask_epi8(special); found != 0)
        {
            return in + __builtin_ctz(static_cast<unsigned>(found));
        }
        in += 16;
    }
#endif
    while (in != end && !Escaped[static_cast<unsigned char>(*in)])
    {
        ++in;
    }
    return in;
}

// Writes the escape of `c` at `out`; the end of what it wrote.
char* Escape(unsigned char c, char* out)
{
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    *out++ = '\\';
    switch (c)
    {
    case '"':
    case '\\':
        *out++ = static_cast<char>(c);
        break;
    case '\b':
        *out++ = 'b';
        break;
    case '\t':
        *out++ = 't';
        break;
    case '\n':
        *out++ = 'n';
        break;
    case '\f':
        *out++ = 'f';
        break;
    case '\r':
        *out++ = 'r';
        break;
    default:
        *out++ = 'u';
        *out++ = '0';
        *out++ = '0';
        *out++ = hexDigits[c >> 4];
        *out++ = hexDigits[c & 0xF];
    }
    return out;
}

} // namespace

JsonText::JsonText(std::ostream& stream, std::size_t blockSize)
    : mStream(&stream), mBlockSize(blockSize), mBuffer(std::make_unique<char[]>(blockSize)),
      mEnd(mBuffer.get()), mLimit(mBuffer.get() + blockSize)
{
}

char* JsonText::Quote(std::string_view text, char* out)
{
    *out++ = '"';
    const char* in = text.data();
    const char* const end = in + text.size();
    while (in != end)
    {
        const char* const plain = PlainEnd(in, end);
        std::memcpy(out, in, static_cast<std::size_t>(plain - in));
        out += plain - in;
        in = plain;
        if (in != end)
        {
            out = Escape(static_cast<unsigned char>(*in++), out);
        }
    }
    *out++ = '"';
    return out;
}

std::string JsonText::Quoted(std::string_view text)
{
    std::string quoted(QuotedSize(text), '\0');
    quoted.resize(static_cast<std::size_t>(Quote(text, quoted.data()) - quoted.data()));
    return quoted;
}

JsonText::JsonText(std::string& text, std::size_t blockSize)
    : mText(&text), mBlockSize(blockSize), mBuffer(std::make_unique<char[]>(blockSize)), mEnd(mBuffer.get()),
      mLimit(mBuffer.get() + blockSize)
{
}

void JsonText::Flush()
{
    if (mStream != nullptr)
    {
        mStream->write(mBuffer.get(), mEnd - mBuffer.get());
    }
    else
    {
        mText->append(mBuffer.get(), mEnd);
    }
    mEnd = mBuffer.get();
}

void JsonText::MakeRoom(std::size_t size)
{
    Flush();
    if (static_cast<std::size_t>(mLimit - mEnd) < size)
    {
        // One string longer than a block: a buffer that holds it.
        mBlockSize = size;
        mBuffer = std::make_unique<char[]>(size);
        mEnd = mBuffer.get();
        mLimit = mEnd + size;
    }
}

} // namespace Vantrel::Parser
