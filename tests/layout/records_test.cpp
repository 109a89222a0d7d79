// Record layouts with the values the compiler gives, rule by rule: unions, nested records under
// their own and the outer pack, bit-field units, zero-width bit-fields, __declspec(align(N)),
// flexible arrays, C++ bases, vtable pointers and interfaces; member offsets from the same walk
// as the size; and records that contain themselves.
#include "LayoutFixture.h"

#include <gtest/gtest.h>
#include <ostream>
#include <tuple>

namespace
{

using namespace VantrelTest;

// Size and alignment of a record on one target.
struct Shape
{
    std::int32_t size;
    std::int32_t alignment;
    friend bool operator==(const Shape&, const Shape&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Shape& shape)
    {
        return out << "size " << shape.size << ", alignment " << shape.alignment;
    }
};

Shape ShapeOf(const Definition& record, LayoutTarget target = LayoutTarget::Win32)
{
    return Shape{DefinitionTypeSizer::GetDefinitionSize(record, target),
                 StructByteAligner::GetAlignment(record, target)};
}

// Offsets of the members in order, "4" for a member, "4:3+5" for a bit-field at bit 3 of width 5.
std::vector<std::string> Offsets(const Definition& record, LayoutTarget target = LayoutTarget::Win32)
{
    std::vector<std::string> offsets;
    for (const MemberLayout& member : RecordLayouts::GetRecordLayout(record, target).members)
    {
        std::string text = std::to_string(member.offset);
        if (member.bitWidth)
        {
            text += ":" + std::to_string(*member.bitOffset) + "+" + std::to_string(*member.bitWidth);
        }
        offsets.push_back(text);
    }
    return offsets;
}

using Strings = std::vector<std::string>;

class RecordTest : public testing::Test
{
protected:
    StandardType* Char() { return tree.Standard(u"char"); }
    StandardType* Int() { return tree.Standard(u"int"); }
    StandardType* Double() { return tree.Standard(u"double"); }

    LayoutTree tree;
};

TEST_F(RecordTest, AUnionIsRoundedToItsAlignment)
{
    Union* wide = tree.NewUnion(u"Wide");
    tree.Member(wide, Double(), u"d");
    tree.Member(wide, Char(), u"c", Declarator().Array({9}));
    Union* narrow = tree.NewUnion(u"Narrow");
    tree.Member(narrow, Int(), u"i");
    tree.Member(narrow, Char(), u"c", Declarator().Array({5}));
    Union* flags = tree.NewUnion(u"Flags");
    tree.Member(flags, Char(), u"all");

    EXPECT_EQ(ShapeOf(*wide), (Shape{16, 8}));
    EXPECT_EQ(ShapeOf(*narrow), (Shape{8, 4}));
    EXPECT_EQ(ShapeOf(*flags), (Shape{1, 1}));
    EXPECT_EQ(Offsets(*wide), (Strings{"0", "0"}));
}

TEST_F(RecordTest, ANestedRecordIsAlignedUnderItsOwnPackThenCappedByTheOuter)
{
    Struct* packed = tree.NewStruct(u"Packed", 1);
    tree.Member(packed, Char(), u"c");
    tree.Member(packed, Int(), u"i");
    Struct* holder = tree.NewStruct(u"Holder");
    tree.Member(holder, Char(), u"c");
    tree.Member(holder, packed, u"p");
    Struct* natural = tree.NewStruct(u"Natural");
    tree.Member(natural, Char(), u"c");
    tree.Member(natural, Double(), u"d");
    Struct* tight = tree.NewStruct(u"Tight", 2);
    tree.Member(tight, Char(), u"c");
    tree.Member(tight, natural, u"n");

    EXPECT_EQ(ShapeOf(*packed), (Shape{5, 1}));
    EXPECT_EQ(ShapeOf(*holder), (Shape{6, 1}));
    EXPECT_EQ(Offsets(*holder), (Strings{"0", "1"}));
    EXPECT_EQ(ShapeOf(*natural), (Shape{16, 8}));
    EXPECT_EQ(ShapeOf(*tight), (Shape{18, 2}));
    EXPECT_EQ(Offsets(*tight), (Strings{"0", "2"}));
}

TEST_F(RecordTest, BitFieldsShareAUnitOfOneTypeSizeWhileItHasRoom)
{
    Struct* shared = tree.NewStruct(u"Shared");
    tree.Member(shared, Int(), u"a", Declarator().Bits(3));
    tree.Member(shared, Int(), u"b", Declarator().Bits(5));
    tree.Member(shared, Char(), u"c");
    Struct* mixed = tree.NewStruct(u"Mixed");
    tree.Member(mixed, Char(), u"a", Declarator().Bits(3));
    tree.Member(mixed, Int(), u"b", Declarator().Bits(5));
    Struct* full = tree.NewStruct(u"Full");
    tree.Member(full, Int(), u"a", Declarator().Bits(30));
    tree.Member(full, Int(), u"b", Declarator().Bits(5));
    Struct* sameSize = tree.NewStruct(u"SameSize");
    tree.Member(sameSize, Int(), u"a", Declarator().Bits(3));
    tree.Member(sameSize, tree.Standard(u"long"), u"b", Declarator().Bits(5));

    EXPECT_EQ(ShapeOf(*shared), (Shape{8, 4}));
    EXPECT_EQ(Offsets(*shared), (Strings{"0:0+3", "0:3+5", "4"}));
    EXPECT_EQ(ShapeOf(*mixed), (Shape{8, 4}));
    EXPECT_EQ(Offsets(*mixed), (Strings{"0:0+3", "4:0+5"}));
    EXPECT_EQ(ShapeOf(*full), (Shape{8, 4}));
    EXPECT_EQ(Offsets(*full), (Strings{"0:0+30", "4:0+5"}));
    // int and long differ as types but not in size: they share the unit.
    EXPECT_EQ(Offsets(*sameSize), (Strings{"0:0+3", "0:3+5"}));
}

TEST_F(RecordTest, AZeroWidthBitFieldEndsAUnitAndOtherwiseDoesNothing)
{
    Struct* closing = tree.NewStruct(u"Closing");
    tree.Member(closing, Int(), u"a", Declarator().Bits(3));
    tree.Member(closing, Int(), u"", Declarator().Bits(0));
    Struct* realigning = tree.NewStruct(u"Realigning");
    tree.Member(realigning, Char(), u"a", Declarator().Bits(3));
    tree.Member(realigning, Int(), u"", Declarator().Bits(0));
    tree.Member(realigning, Char(), u"b");
    Struct* ignored = tree.NewStruct(u"Ignored");
    tree.Member(ignored, Char(), u"a");
    tree.Member(ignored, Int(), u"", Declarator().Bits(0));
    tree.Member(ignored, Char(), u"b");

    EXPECT_EQ(ShapeOf(*closing), (Shape{4, 4}));
    EXPECT_EQ(ShapeOf(*realigning), (Shape{8, 4}));
    EXPECT_EQ(Offsets(*realigning), (Strings{"0:0+3", "4:0+0", "4"}));
    EXPECT_EQ(ShapeOf(*ignored), (Shape{2, 1}));
    EXPECT_EQ(Offsets(*ignored), (Strings{"0", "1:0+0", "1"}));
}

TEST_F(RecordTest, BitFieldsOfAUnionAllStartAtZeroAndAlignNothing)
{
    Union* bits = tree.NewUnion(u"Bits");
    tree.Member(bits, Int(), u"a", Declarator().Bits(3));
    tree.Member(bits, Char(), u"c");
    EXPECT_EQ(ShapeOf(*bits), (Shape{4, 1}));
    EXPECT_EQ(Offsets(*bits), (Strings{"0:0+3", "0"}));
}

TEST_F(RecordTest, DeclaredAlignmentIsNotCappedByThePackAndRoundsTheSize)
{
    // typedef struct DECLSPEC_ALIGN(16) _M128A { ULONGLONG Low; LONGLONG High; } M128A;
    Struct* m128a = tree.NewStruct(u"_M128A", 8, 16);
    tree.Member(m128a, tree.Standard(u"__int64", true), u"Low");
    tree.Member(m128a, tree.Standard(u"__int64"), u"High");
    Struct* xsave = tree.NewStruct(u"_XSAVE_FORMAT", 8, 16);
    StandardType* word = tree.Standard(u"short", true);
    StandardType* byte = tree.Standard(u"char", true);
    StandardType* dword = tree.Standard(u"long", true);
    const std::pair<const char16_t*, StandardType*> header[] = {
        {u"ControlWord", word}, {u"StatusWord", word},   {u"TagWord", byte},       {u"Reserved1", byte},
        {u"ErrorOpcode", word}, {u"ErrorOffset", dword}, {u"ErrorSelector", word}, {u"Reserved2", word},
        {u"DataOffset", dword}, {u"DataSelector", word}, {u"Reserved3", word},     {u"MxCsr", dword},
        {u"MxCsr_Mask", dword}};
    for (const auto& [name, type] : header)
    {
        tree.Member(xsave, type, name);
    }
    tree.Member(xsave, m128a, u"FloatRegisters", Declarator().Array({8}));
    tree.Member(xsave, m128a, u"XmmRegisters", Declarator().Array({8}));
    tree.Member(xsave, byte, u"Reserved4", Declarator().Array({224}));
    Struct* packed = tree.NewStruct(u"Packed", 4);
    tree.Member(packed, Char(), u"c");
    tree.Member(packed, m128a, u"m");
    Struct* small = tree.NewStruct(u"Small", 4, 2);
    tree.Member(small, Char(), u"c");
    Struct* member = tree.NewStruct(u"Member", 1);
    tree.Member(member, Char(), u"c");
    tree.Member(member, Int(), u"a", Declarator().Align(8));
    tree.Member(member, Char(), u"d");

    EXPECT_EQ(ShapeOf(*m128a), (Shape{16, 16}));
    EXPECT_EQ(ShapeOf(*xsave), (Shape{512, 16}));
    EXPECT_EQ(ShapeOf(*packed), (Shape{32, 16}));
    EXPECT_EQ(Offsets(*packed), (Strings{"0", "16"}));
    EXPECT_EQ(ShapeOf(*small), (Shape{2, 2}));
    EXPECT_EQ(ShapeOf(*member), (Shape{16, 8}));
    EXPECT_EQ(Offsets(*member), (Strings{"0", "8", "12"}));
}

TEST_F(RecordTest, FlexibleAndZeroLengthLastArraysTakeNoRoom)
{
    Struct* flexible = tree.NewStruct(u"Flexible");
    tree.Member(flexible, Char(), u"c");
    tree.Member(flexible, Int(), u"a", Declarator().Flexible());
    Struct* zero = tree.NewStruct(u"Zero");
    tree.Member(zero, Char(), u"c");
    tree.Member(zero, Double(), u"a", Declarator().Array({0}));

    EXPECT_EQ(ShapeOf(*flexible), (Shape{4, 4}));
    EXPECT_EQ(Offsets(*flexible), (Strings{"0", "4"}));
    EXPECT_EQ(ShapeOf(*zero), (Shape{8, 8}));
    EXPECT_EQ(Offsets(*zero), (Strings{"0", "8"}));
}

TEST_F(RecordTest, PointerWidthsAndPointersToArrays)
{
    Struct* wide = tree.NewStruct(u"Wide");
    tree.Member(wide, Int(), u"p", Declarator().Pointer(u"*").Width(8));
    tree.Member(wide, Char(), u"c");
    Struct* narrow = tree.NewStruct(u"Narrow");
    tree.Member(narrow, Int(), u"p", Declarator().Pointer(u"*").Width(4));
    tree.Member(narrow, Char(), u"c");
    Struct* rows = tree.NewStruct(u"Rows");
    tree.Member(rows, Int(), u"p", Declarator().PointerToArray({4}));
    tree.Member(rows, Char(), u"c");

    EXPECT_EQ(ShapeOf(*wide), (Shape{16, 8}));
    EXPECT_EQ(ShapeOf(*narrow, LayoutTarget::Win64), (Shape{8, 4}));
    EXPECT_EQ(ShapeOf(*rows), (Shape{8, 4}));
    EXPECT_EQ(ShapeOf(*rows, LayoutTarget::Win64), (Shape{16, 8}));
}

TEST_F(RecordTest, StaticMembersTakeNoRoomAndReferencesArePointers)
{
    Struct* s = tree.NewStruct(u"S");
    tree.Member(s, Int(), u"s", Declarator().Static());
    tree.Member(s, Int(), u"r", Declarator().Pointer(u"&"));
    tree.Member(s, Char(), u"c");

    EXPECT_EQ(ShapeOf(*s), (Shape{8, 4}));
    EXPECT_EQ(ShapeOf(*s, LayoutTarget::Win64), (Shape{16, 8}));
    EXPECT_EQ(Offsets(*s), (Strings{"0", "4"}));
    EXPECT_EQ(Offsets(*s, LayoutTarget::Win64), (Strings{"0", "8"}));
}

TEST_F(RecordTest, AClassThatDeclaresAVirtualFunctionGetsAVtablePointerAtZero)
{
    Class* shape = tree.NewClass(u"Shape");
    tree.Method(shape, u"Area", true);
    tree.Member(shape, Double(), u"d");
    Class* plain = tree.NewClass(u"Plain");
    tree.Method(plain, u"Area", false);
    tree.Member(plain, Char(), u"c");

    const RecordLayout layout = RecordLayouts::GetRecordLayout(*shape);
    EXPECT_EQ(layout.vtablePointerOffset, 0);
    EXPECT_EQ(ShapeOf(*shape), (Shape{16, 8}));
    EXPECT_EQ(Offsets(*shape), (Strings{"8"}));
    EXPECT_EQ(RecordLayouts::GetRecordLayout(*plain).vtablePointerOffset, std::nullopt);
    EXPECT_EQ(ShapeOf(*plain), (Shape{1, 1}));
}

TEST_F(RecordTest, BasesComeFirstThePolymorphicOneAtZero)
{
    Struct* data = tree.NewStruct(u"B");
    tree.Member(data, Int(), u"b");
    Struct* polymorphic = tree.NewStruct(u"V");
    tree.Method(polymorphic, u"f", true);
    Struct* derived = tree.NewStruct(u"D");
    tree.Inherit(derived, data);
    tree.Inherit(derived, polymorphic);
    tree.Method(derived, u"g", true);
    tree.Member(derived, Char(), u"c");

    for (const auto& [target, size, base, member] :
         {std::tuple{LayoutTarget::Win32, 12, 4, "8"}, std::tuple{LayoutTarget::Win64, 16, 8, "12"}})
    {
        const RecordLayout layout = RecordLayouts::GetRecordLayout(*derived, target);
        EXPECT_EQ(layout.size, size);
        // The vtable pointer is V's: D has none of its own.
        EXPECT_EQ(layout.vtablePointerOffset, std::nullopt);
        ASSERT_EQ(layout.bases.size(), 2u);
        EXPECT_EQ(layout.bases[0].base->Name(), u"B");
        EXPECT_EQ(layout.bases[0].offset, base);
        EXPECT_EQ(layout.bases[1].offset, 0);
        EXPECT_EQ(Offsets(*derived, target), (Strings{member}));
    }
}

TEST_F(RecordTest, AnOwnVtablePointerGoesBeforeTheBases)
{
    Struct* data = tree.NewStruct(u"B");
    tree.Member(data, Int(), u"b");
    Struct* derived = tree.NewStruct(u"D");
    tree.Inherit(derived, data);
    tree.Method(derived, u"g", true);
    tree.Member(derived, Char(), u"q");

    const RecordLayout layout = RecordLayouts::GetRecordLayout(*derived);
    EXPECT_EQ(layout.vtablePointerOffset, 0);
    EXPECT_EQ(layout.bases.at(0).offset, 4);
    EXPECT_EQ(Offsets(*derived), (Strings{"8"}));
    EXPECT_EQ(layout.size, 12);
}

TEST_F(RecordTest, EmptyBasesTakeNoRoomButAreKeptApart)
{
    Struct* first = tree.NewStruct(u"E1");
    Struct* second = tree.NewStruct(u"E2");
    Struct* both = tree.NewStruct(u"Both");
    tree.Inherit(both, first);
    tree.Inherit(both, second);
    tree.Member(both, Int(), u"x");
    Struct* one = tree.NewStruct(u"One");
    tree.Inherit(one, first);
    tree.Member(one, Char(), u"c");

    EXPECT_EQ(ShapeOf(*first), (Shape{1, 1}));
    const RecordLayout layout = RecordLayouts::GetRecordLayout(*both);
    EXPECT_EQ(layout.bases.at(0).offset, 0);
    EXPECT_EQ(layout.bases.at(1).offset, 1);
    EXPECT_EQ(Offsets(*both), (Strings{"4"}));
    EXPECT_EQ(ShapeOf(*both), (Shape{8, 4}));
    EXPECT_EQ(Offsets(*one), (Strings{"0"}));
    EXPECT_EQ(ShapeOf(*one), (Shape{1, 1}));
}

TEST_F(RecordTest, InterfacesAreLaidOutLikeClasses)
{
    // struct IUnknown { virtual HRESULT QueryInterface(...) = 0; ... }, and the same as __interface,
    // whose methods are virtual without the keyword.
    Struct* unknown = tree.NewStruct(u"IUnknown");
    tree.Method(unknown, u"QueryInterface", true);
    tree.Method(unknown, u"AddRef", true);
    Interface* unknownInterface = tree.NewInterface(u"IUnknownInterface");
    tree.Method(unknownInterface, u"QueryInterface", false);
    Interface* empty = tree.NewInterface(u"IEmpty");

    for (const Definition* record :
         {static_cast<Definition*>(unknown), static_cast<Definition*>(unknownInterface)})
    {
        EXPECT_EQ(ShapeOf(*record), (Shape{4, 4}));
        EXPECT_EQ(ShapeOf(*record, LayoutTarget::Win64), (Shape{8, 8}));
        EXPECT_EQ(RecordLayouts::GetRecordLayout(*record).vtablePointerOffset, 0);
    }
    EXPECT_EQ(ShapeOf(*empty), (Shape{1, 1}));
}

TEST_F(RecordTest, MembersAreListedWithHandlesInDeclarationOrder)
{
    Struct* s = tree.NewStruct(u"S");
    Variable* a = tree.Member(s, Char(), u"a");
    tree.Member(s, Int(), u"skipped", Declarator().Static());
    Variable* b = tree.Member(s, Int(), u"b");
    tree.Method(s, u"f", false);

    const RecordLayout layout = RecordLayouts::GetRecordLayout(*s);
    ASSERT_EQ(layout.members.size(), 2u);
    EXPECT_EQ(layout.members[0].member.get(), a);
    EXPECT_EQ(layout.members[1].member.get(), b);
    EXPECT_EQ(layout.members[1].bitOffset, std::nullopt);
    EXPECT_EQ(layout.size, 8);
    EXPECT_EQ(layout.alignment, 4);
}

TEST_F(RecordTest, AnythingButARecordHasAnEmptyLayout)
{
    const RecordLayout layout = RecordLayouts::GetRecordLayout(*Int());
    EXPECT_EQ(layout.size, 0);
    EXPECT_TRUE(layout.members.empty());
    EXPECT_TRUE(RecordLayouts::GetRecordLayout(*tree.root).members.empty());
}

TEST_F(RecordTest, AForwardDeclaredRecordNeverCompletedIsEmpty)
{
    Struct* forward = tree.AddStruct(tree.root->InnerScope(), u"Opaque", true);
    Struct* s = tree.NewStruct(u"S");
    tree.Member(s, forward, u"o");
    tree.Member(s, Int(), u"i");
    EXPECT_EQ(ShapeOf(*forward), (Shape{1, 1}));
    EXPECT_EQ(ShapeOf(*s), (Shape{8, 4}));
}

TEST_F(RecordTest, ARecordThatContainsItselfEndsTheWalk)
{
    // struct S { int i; struct S self; } is no valid C, but a tree may hold it.
    Struct* s = tree.NewStruct(u"S");
    tree.Member(s, Int(), u"i");
    tree.Member(s, s, u"self");
    Struct* a = tree.NewStruct(u"A");
    Struct* b = tree.NewStruct(u"B");
    tree.Member(a, b, u"b");
    tree.Member(b, a, u"a");
    tree.Inherit(a, a);

    EXPECT_EQ(DefinitionTypeSizer::GetDefinitionSize(*s), 4);
    EXPECT_EQ(RecordLayouts::GetRecordLayout(*s).members.size(), 2u);
    EXPECT_GT(DefinitionTypeSizer::GetDefinitionSize(*a), 0);
    EXPECT_GT(StructByteAligner::GetAlignment(*b), 0);
}

TEST_F(RecordTest, DeepNestingAndLongTypedefChainsEnd)
{
    Definition* inner = Int();
    for (int i = 0; i < 2000; ++i)
    {
        Struct* s = tree.NewStruct(u"S" + Number(i));
        tree.Member(s, inner, u"m");
        inner = s;
    }
    Definition* alias = Int();
    for (int i = 0; i < 5000; ++i)
    {
        alias = tree.Alias(alias, u"T" + Number(i));
    }
    // Past the nesting limit the innermost records count as empty; what matters is the end.
    EXPECT_GE(DefinitionTypeSizer::GetDefinitionSize(*inner), 1);
    EXPECT_GE(StructByteAligner::GetAlignment(*alias), 0);
}

} // namespace
