// The flat text table of the interner and the registry: what it stores it finds again, through
// its growth and with keys that only differ late, and it finds nothing else.
#include "parser/model/FlatTextMap.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Vantrel::Parser
{
namespace
{

TEST(FlatTextMap, FindsWhatItStoresThroughGrowth)
{
    std::vector<std::u16string> keys;
    for (int i = 0; i < 5000; ++i)
    {
        keys.push_back(u"::Namespace::Type" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) +
                       std::u16string(static_cast<std::size_t>(i / 26), u'x'));
    }
    FlatTextMap<int> map;
    EXPECT_EQ(map.Find(u"anything"), nullptr);
    for (std::size_t i = 0; i < keys.size(); ++i)
    {
        EXPECT_EQ(map.Insert(keys[i], static_cast<int>(i)), static_cast<int>(i));
    }
    EXPECT_EQ(map.Size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
    {
        const int* found = map.Find(keys[i]);
        ASSERT_NE(found, nullptr) << i;
        EXPECT_EQ(*found, static_cast<int>(i));
    }
    EXPECT_EQ(map.Find(u"::Namespace::Type"), nullptr);
    EXPECT_EQ(map.Find(u"::Namespace::Typea_"), nullptr);
    *map.Find(keys[7]) = -7;
    EXPECT_EQ(*map.Find(keys[7]), -7);

    std::size_t visited = 0;
    map.ForEach(
        [&](std::u16string_view key, int value)
        {
            ++visited;
            EXPECT_EQ(key, keys[static_cast<std::size_t>(value < 0 ? -value : value)]);
        });
    EXPECT_EQ(visited, keys.size());
}

} // namespace
} // namespace Vantrel::Parser
