// The text of a JSON document, appended piece by piece by a writer that knows the document's shape:
// the keys, commas and brackets come as literal text from the caller, so each costs one copy, and
// only strings and numbers are formatted here. Numbers are formatted by RapidJSON's converters and
// strings escaped as its writer escapes UTF-8 (the two-character escapes, \u00XX for the other
// control characters, every other byte as it is), so the text is the one RapidJSON's writer makes.
#pragma once

#include <rapidjson/rapidjson.h>
// After rapidjson.h, which they need.
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <ostream>
#include <rapidjson/internal/dtoa.h>
#include <rapidjson/internal/itoa.h>
#include <string>
#include <string_view>

namespace Vantrel::Parser
{

class JsonText
{
public:
    // Text goes to `stream` whenever `blockSize` bytes are gathered (in larger pieces for longer
    // strings).
    JsonText(std::ostream& stream, std::size_t blockSize);
    // Text goes to the end of `text` instead, in the same blocks: a stretch of a document written
    // apart and joined later.
    JsonText(std::string& text, std::size_t blockSize);

    // JSON text as it is: brackets, commas, keys with their quotes and colon.
    template <std::size_t N> void Raw(const char (&text)[N])
    {
        char* out = Room(N - 1);
        std::memcpy(out, text, N - 1);
        mEnd = out + N - 1;
    }
    void Raw(std::string_view text)
    {
        char* out = Room(text.size());
        std::memcpy(out, text.data(), text.size());
        mEnd = out + text.size();
    }
    void Raw(char c) { *Room(1) = c, ++mEnd; }

    void Int(std::int64_t value) { mEnd = rapidjson::internal::i64toa(value, Room(MaxNumberSize)); }
    void Uint(std::uint64_t value) { mEnd = rapidjson::internal::u64toa(value, Room(MaxNumberSize)); }
    // A finite double in RapidJSON's shortest form.
    void Double(double value) { mEnd = rapidjson::internal::dtoa(value, Room(MaxNumberSize)); }
    void Bool(bool value)
    {
        if (value)
        {
            Raw("true");
        }
        else
        {
            Raw("false");
        }
    }
    void Null() { Raw("null"); }
    template <class T> void OptionalInt(const std::optional<T>& value)
    {
        if (value)
        {
            Int(*value);
        }
        else
        {
            Null();
        }
    }
    // A string of UTF-8 text, quoted and escaped.
    void String(std::string_view text) { mEnd = Quote(text, Room(QuotedSize(text))); }
    // The same as the text of a string of its own, for a string written many times.
    static std::string Quoted(std::string_view text);

    // Hands the text gathered so far to the stream or text.
    void Flush();

private:
    static constexpr std::size_t MaxNumberSize = 32;

    // The most a string can take quoted: every byte as \u00XX.
    static std::size_t QuotedSize(std::string_view text) { return 6 * text.size() + 2; }
    // Writes `text` quoted and escaped at `out`; the end of what it wrote.
    static char* Quote(std::string_view text, char* out);
    // Room for `size` more bytes at the end of the text.
    char* Room(std::size_t size)
    {
        if (static_cast<std::size_t>(mLimit - mEnd) < size)
        {
            MakeRoom(size);
        }
        return mEnd;
    }
    void MakeRoom(std::size_t size);

    // One of the two is set.
    std::ostream* mStream = nullptr;
    std::string* mText = nullptr;
    std::size_t mBlockSize;
    std::unique_ptr<char[]> mBuffer;
    char* mEnd = nullptr;
    char* mLimit = nullptr;
};

} // namespace Vantrel::Parser
