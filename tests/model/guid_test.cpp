// The text forms of a GUID: the canonical upper-case text in braces, and the parse of the
// 8-4-4-4-12 form with or without braces, in either case; other texts are none.
#include "vantrel/parser/Guid.h"

#include <gtest/gtest.h>

namespace
{

using Vantrel::Parser::Guid;

TEST(Guid, WritesTheCanonicalTextAndReadsItBack)
{
    Guid unknown;
    unknown.data4 = {0xC0, 0, 0, 0, 0, 0, 0, 0x46};
    EXPECT_EQ(unknown.ToString(), "{00000000-0000-0000-C000-000000000046}");
    Guid mixed;
    mixed.data1 = 0x1234ABCD;
    mixed.data2 = 0x00EF;
    mixed.data3 = 0xA001;
    mixed.data4 = {1, 2, 0xFE, 4, 5, 6, 7, 0x80};
    EXPECT_EQ(mixed.ToString(), "{1234ABCD-00EF-A001-0102-FE0405060780}");
    EXPECT_EQ(Guid::Parse(mixed.ToString()), mixed);
    EXPECT_EQ(Guid::Parse(std::u16string_view(u"1234abcd-00ef-a001-0102-fe0405060780")), mixed);
    EXPECT_LT(unknown, mixed);
}

TEST(Guid, RefusesEveryOtherText)
{
    for (const char* text :
         {"", "{}", "1234abcd00efa0010102fe0405060780", "{1234abcd-00ef-a001-0102-fe0405060780",
          "1234abcd-00ef-a001-0102-fe040506078g", "1234abcd-00ef-a001-01020-fe040506078",
          "(1234abcd-00ef-a001-0102-fe0405060780)", " 1234abcd-00ef-a001-0102-fe0405060780"})
    {
        EXPECT_FALSE(Guid::Parse(std::string_view(text))) << text;
    }
}

} // namespace
