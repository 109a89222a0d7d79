// The header and line of definitions through a line map: positions are turned into indices from
// the start of the preprocessed text, and definitions without a position, or asked after Dispose,
// answer empty and 0.
#include "parser/frontend/DefinitionLocations.h"
#include "parser/model/Compounds.h"
#include "parser/model/TypeBuilder.h"

#include <gtest/gtest.h>

namespace
{

using namespace Vantrel::Parser;

TEST(DefinitionFileLineCollectionTest, PositionsBecomeHeaderAndLine)
{
    // Two lines of root.h, then lines 10 and 11 of a.h; every line is 10 characters long.
    const std::u16string text(40, u'x');
    DefinitionFileLineCollection collection;
    DefinitionFileLineCollection::Data& data = collection.Internal();
    data.fileLineMapper.Add(u"root.h", 1, 0);
    data.fileLineMapper.Add(u"root.h", 2, 10);
    data.fileLineMapper.Add(u"c:\\inc\\a.h", 10, 20);
    data.fileLineMapper.Add(u"c:\\inc\\a.h", 11, 30);
    const auto start = reinterpret_cast<std::uintptr_t>(text.data());
    data.fileStartPointer = start;

    auto store = DefinitionStore::Create();
    auto* registry = store->Make<TypeBuilder>(*store);
    auto* root = store->Make<RootNamespace>(*store, *registry);
    const auto at = [&](std::size_t index) { return start + index * sizeof(char16_t); };
    auto* s = store->Make<Struct>(*store, root, u"S", false, false, 8, at(21));
    auto* t = store->Make<Struct>(*store, root, u"T", false, false, 8, at(29));
    auto* first = store->Make<Struct>(*store, root, u"F", false, false, 8, at(0));
    auto* last = store->Make<Struct>(*store, root, u"L", false, false, 8, at(39));

    EXPECT_EQ(collection.GetDefinitionFilePath(*s), u"c:\\inc\\a.h");
    EXPECT_EQ(collection.GetDefinitionLineNumber(*s), 10);
    // A struct and a typedef on the same line report the same line.
    EXPECT_EQ(collection.GetDefinitionLineNumber(*t), 10);
    EXPECT_EQ(collection.GetDefinitionLineNumber(*first), 1);
    EXPECT_EQ(collection.GetDefinitionFilePath(*first), u"root.h");
    EXPECT_EQ(collection.GetDefinitionLineNumber(*last), 11);
    // The root has no position.
    EXPECT_EQ(collection.GetDefinitionLineNumber(*root), 0);
    EXPECT_EQ(collection.GetDefinitionFilePath(*root), u"");

    collection.Dispose();
    collection.Dispose();
    EXPECT_EQ(collection.GetDefinitionLineNumber(*s), 0);
    EXPECT_EQ(collection.GetDefinitionFilePath(*s), u"");
}

} // namespace
