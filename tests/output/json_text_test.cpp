// The document's text writer against RapidJSON's own writer as the oracle: every byte value alone
// and in runs, UTF-8 text, and the integers and doubles the document holds give the same text.
#include "parser/output/JsonText.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using Vantrel::Parser::JsonText;

// What `write` makes of a JsonText, as text.
template <class Write> std::string Ours(Write write)
{
    std::ostringstream out;
    JsonText json(out, 16);
    write(json);
    json.Flush();
    return out.str();
}

// What `write` makes of RapidJSON's writer, as the one value of a document.
template <class Write> std::string Theirs(Write write)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    write(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

TEST(JsonTextTest, StringsAreEscapedAsRapidJsonEscapesThem)
{
    std::vector<std::string> texts = {"", "plain", "with \"quotes\" and \\back\\slashes\\",
                                      "tab\tnew\nline\rform\fback\b", "gr\xc3\xbc\xc3\x9f\x65 \xe2\x82\xac"};
    std::string every;
    for (int byte = 0; byte < 256; ++byte)
    {
        texts.emplace_back(1, static_cast<char>(byte));
        every.push_back(static_cast<char>(byte));
    }
    texts.push_back(every);
    for (const std::string& text : texts)
    {
        EXPECT_EQ(Ours([&](JsonText& json) { json.String(text); }),
                  Theirs([&](auto& writer)
                         { writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size())); }))
            << text;
    }
}

TEST(JsonTextTest, NumbersAreWrittenAsRapidJsonWritesThem)
{
    for (const std::int64_t value :
         {std::int64_t(0), std::int64_t(-1), std::int64_t(7), std::int64_t(-2147483648),
          std::int64_t(2147483647), std::numeric_limits<std::int64_t>::min(),
          std::numeric_limits<std::int64_t>::max()})
    {
        EXPECT_EQ(Ours([&](JsonText& json) { json.Int(value); }),
                  Theirs([&](auto& writer) { writer.Int64(value); }));
    }
    for (const double value :
         {0.0, -0.0, 1.0, 0.1, -2.5, 1e300, 5e-324, 123456789012345678.0, static_cast<double>(3.14f),
          static_cast<double>(1e-7f), std::numeric_limits<double>::max()})
    {
        EXPECT_EQ(Ours([&](JsonText& json) { json.Double(value); }),
                  Theirs([&](auto& writer) { writer.Double(value); }))
            << value;
    }
    EXPECT_EQ(Ours([](JsonText& json) { json.Bool(true); }), "true");
    EXPECT_EQ(Ours([](JsonText& json) { json.Bool(false); }), "false");
    EXPECT_EQ(Ours([](JsonText& json) { json.OptionalInt(std::optional<std::int32_t>()); }), "null");
    EXPECT_EQ(Ours([](JsonText& json) { json.OptionalInt(std::optional<std::int32_t>(-4)); }), "-4");
}

} // namespace
