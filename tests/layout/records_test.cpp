// Record layouts with the values the compiler gives, rule by rule: unions, nested records under
// their own and the outer pack, bit-field units, zero-width bit-fields, __declspec(align(N)),
// flexible arrays, C++ bases, vtable pointers and interfaces; member offsets from the same walk
// as the size; and records that contain themselves.
#include "LayoutFixture.h"

#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <tuple>

namespace
{

using namespace VantrelTest;

// Size and alignment of a record on one target.
struct Shape
{
    // Sizes are 64-bit because a record can outgrow 32 bits: HugeSizesAreExactAndNeverOverflow
    // expects more than 21 billion bytes.
    std::int64_t size;
    std::int32_t alignment;
    friend bool operator==(const Shape&, const Shape&) = default;
    // GoogleTest finds this operator through the argument's type and prints both numbers when an
    // expectation fails; without it the failure would show raw bytes.
    friend std::ostream& operator<<(std::ostream& out, const Shape& shape)
    {
        return out << "size " << shape.size << ", alignment " << shape.alignment;
    }
};

// The size and the alignment come from two separate entry points, so each expected Shape also
// checks that DefinitionTypeSizer and StructByteAligner agree about the same record and target.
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
        // The question is whether a width is present, not whether it is nonzero: a zero-width
        // bit-field at offset 4 must print as "4:0+0", apart from an ordinary member's "4". The
        // bit offset is dereferenced on the strength of the width, so a layout has to set both
        // together.
        if (member.bitWidth)
        {
            text += ":" + std::to_string(*member.bitOffset) + "+" + std::to_string(*member.bitWidth);
        }
        offsets.push_back(text);
    }
    return offsets;
}

using Strings = std::vector<std::string>;

// GoogleTest builds a new fixture object for each test, so each one starts with its own tree and
// names such as S or Packed can be reused between tests.
class RecordTest : public testing::Test
{
protected:
    StandardType* Char() { return mTree.Standard(u"char"); }
    StandardType* Int() { return mTree.Standard(u"int"); }
    StandardType* Double() { return mTree.Standard(u"double"); }

    LayoutTree mTree;
};

// The raw size comes from the largest member and the alignment from the strictest, which may be a
// different one. In Wide the char[9] gives 9 bytes and the double alignment 8, so 9 rounds up to
// 16; in Narrow 5 bytes round up to 8 under the int's 4.
TEST_F(RecordTest, AUnionIsRoundedToItsAlignment)
{
    Union* wide =
        mTree.Fill(mTree.NewUnion(u"Wide"), {{Double(), u"d"}, {Char(), u"c", Declarator().Array({9})}});
    Union* narrow =
        mTree.Fill(mTree.NewUnion(u"Narrow"), {{Int(), u"i"}, {Char(), u"c", Declarator().Array({5})}});
    Union* flags = mTree.NewUnion(u"Flags");
    mTree.Member(flags, Char(), u"all");

    EXPECT_EQ(ShapeOf(*wide), (Shape{16, 8}));
    EXPECT_EQ(ShapeOf(*narrow), (Shape{8, 4}));
    EXPECT_EQ(ShapeOf(*flags), (Shape{1, 1}));
    EXPECT_EQ(Offsets(*wide), (Strings{"0", "0"}));
}

TEST_F(RecordTest, ANestedRecordIsAlignedUnderItsOwnPackThenCappedByTheOuter)
{
    Struct* packed = mTree.Fill(mTree.NewStruct(u"Packed", 1), {{Char(), u"c"}, {Int(), u"i"}});
    Struct* holder = mTree.Fill(mTree.NewStruct(u"Holder"), {{Char(), u"c"}, {packed, u"p"}});
    Struct* natural = mTree.Fill(mTree.NewStruct(u"Natural"), {{Char(), u"c"}, {Double(), u"d"}});
    Struct* tight = mTree.Fill(mTree.NewStruct(u"Tight", 2), {{Char(), u"c"}, {natural, u"n"}});

    EXPECT_EQ(ShapeOf(*packed), (Shape{5, 1}));
    // Packed asks only for alignment 1, so it sits at offset 1 and the total is 1 + 5 = 6 without
    // tail padding, although Holder has no pack of 1 itself.
    EXPECT_EQ(ShapeOf(*holder), (Shape{6, 1}));
    EXPECT_EQ(Offsets(*holder), (Strings{"0", "1"}));
    EXPECT_EQ(ShapeOf(*natural), (Shape{16, 8}));
    // Natural keeps its inner layout of 16 bytes; the outer pack only caps the alignment it asks
    // for, from 8 to 2. It lands at offset 2, and 2 + 16 = 18 is already a multiple of 2.
    EXPECT_EQ(ShapeOf(*tight), (Shape{18, 2}));
    EXPECT_EQ(Offsets(*tight), (Strings{"0", "2"}));
}

TEST_F(RecordTest, BitFieldsShareAUnitOfOneTypeSizeWhileItHasRoom)
{
    Struct* shared = mTree.Fill(
        mTree.NewStruct(u"Shared"),
        {{Int(), u"a", Declarator().Bits(3)}, {Int(), u"b", Declarator().Bits(5)}, {Char(), u"c"}});
    Struct* mixed = mTree.Fill(mTree.NewStruct(u"Mixed"),
                               {{Char(), u"a", Declarator().Bits(3)}, {Int(), u"b", Declarator().Bits(5)}});
    Struct* full = mTree.Fill(mTree.NewStruct(u"Full"),
                              {{Int(), u"a", Declarator().Bits(30)}, {Int(), u"b", Declarator().Bits(5)}});
    Struct* sameSize =
        mTree.Fill(mTree.NewStruct(u"SameSize"), {{Int(), u"a", Declarator().Bits(3)},
                                                  {mTree.Standard(u"long"), u"b", Declarator().Bits(5)}});

    // The 3 + 5 bits fit in one 4-byte int unit. The plain char starts past the whole unit, not
    // past the used bits, so it is at 4 and the size rounds from 5 to 8.
    EXPECT_EQ(ShapeOf(*shared), (Shape{8, 4}));
    EXPECT_EQ(Offsets(*shared), (Strings{"0:0+3", "0:3+5", "4"}));
    EXPECT_EQ(ShapeOf(*mixed), (Shape{8, 4}));
    EXPECT_EQ(Offsets(*mixed), (Strings{"0:0+3", "4:0+5"}));
    // 30 + 5 = 35 bits exceed the 32 of an int, and a bit-field is not split across units, so b
    // starts the next one at offset 4.
    EXPECT_EQ(ShapeOf(*full), (Shape{8, 4}));
    EXPECT_EQ(Offsets(*full), (Strings{"0:0+30", "4:0+5"}));
    // int and long differ as types but not in size: they share the unit.
    EXPECT_EQ(Offsets(*sameSize), (Strings{"0:0+3", "0:3+5"}));
}

TEST_F(RecordTest, AZeroWidthBitFieldEndsAUnitAndOtherwiseDoesNothing)
{
    Struct* closing = mTree.Fill(mTree.NewStruct(u"Closing"),
                                 {{Int(), u"a", Declarator().Bits(3)}, {Int(), u"", Declarator().Bits(0)}});
    Struct* realigning = mTree.Fill(
        mTree.NewStruct(u"Realigning"),
        {{Char(), u"a", Declarator().Bits(3)}, {Int(), u"", Declarator().Bits(0)}, {Char(), u"b"}});
    Struct* ignored = mTree.Fill(mTree.NewStruct(u"Ignored"),
                                 {{Char(), u"a"}, {Int(), u"", Declarator().Bits(0)}, {Char(), u"b"}});

    EXPECT_EQ(ShapeOf(*closing), (Shape{4, 4}));
    // After a char bit-field, the zero-width int ends the one-byte unit and moves the position
    // from 1 to the int's alignment of 4. It also raises the record's alignment, so b at 4 gives 5
    // bytes, rounded to 8.
    EXPECT_EQ(ShapeOf(*realigning), (Shape{8, 4}));
    EXPECT_EQ(Offsets(*realigning), (Strings{"0:0+3", "4:0+0", "4"}));
    // With no bit-field directly before it, the zero-width int neither moves b nor raises the
    // record's alignment. It is still listed, so code that walks the members has to expect a width
    // of 0.
    EXPECT_EQ(ShapeOf(*ignored), (Shape{2, 1}));
    EXPECT_EQ(Offsets(*ignored), (Strings{"0", "1:0+0", "1"}));
}

TEST_F(RecordTest, BitFieldsOfAUnionAllStartAtZeroAndAlignNothing)
{
    Union* bits = mTree.Fill(mTree.NewUnion(u"Bits"), {{Int(), u"a", Declarator().Bits(3)}, {Char(), u"c"}});
    // The int bit-field takes its whole 4-byte unit, which sets the size, but the alignment of 1
    // comes from the char alone.
    EXPECT_EQ(ShapeOf(*bits), (Shape{4, 1}));
    EXPECT_EQ(Offsets(*bits), (Strings{"0:0+3", "0"}));
}

TEST_F(RecordTest, DeclaredAlignmentIsNotCappedByThePackAndRoundsTheSize)
{
    // typedef struct DECLSPEC_ALIGN(16) _M128A { ULONGLONG Low; LONGLONG High; } M128A;
    Struct* m128a = mTree.Fill(mTree.NewStruct(u"_M128A", 8, 16), {{mTree.Standard(u"__int64", true), u"Low"},
                                                                   {mTree.Standard(u"__int64"), u"High"}});
    Struct* xsave = mTree.NewStruct(u"_XSAVE_FORMAT", 8, 16);
    StandardType* word = mTree.Standard(u"short", true);
    StandardType* byte = mTree.Standard(u"char", true);
    StandardType* dword = mTree.Standard(u"long", true);
    // These fields fall on their natural alignments without padding and add up to 32 bytes, so the
    // order of the rows matters. The two register arrays of 8 * 16 bytes then start at 32 and 160,
    // and the 224 bytes from 288 on end at 512.
    const std::pair<const char16_t*, StandardType*> header[] = {
        {u"ControlWord", word}, {u"StatusWord", word},   {u"TagWord", byte},       {u"Reserved1", byte},
        {u"ErrorOpcode", word}, {u"ErrorOffset", dword}, {u"ErrorSelector", word}, {u"Reserved2", word},
        {u"DataOffset", dword}, {u"DataSelector", word}, {u"Reserved3", word},     {u"MxCsr", dword},
        {u"MxCsr_Mask", dword}};
    for (const auto& [name, type] : header)
    {
        mTree.Member(xsave, type, name);
    }
    mTree.Member(xsave, m128a, u"FloatRegisters", Declarator().Array({8}));
    mTree.Member(xsave, m128a, u"XmmRegisters", Declarator().Array({8}));
    mTree.Member(xsave, byte, u"Reserved4", Declarator().Array({224}));
    Struct* packed = mTree.Fill(mTree.NewStruct(u"Packed", 4), {{Char(), u"c"}, {m128a, u"m"}});
    Struct* small = mTree.NewStruct(u"Small", 4, 2);
    mTree.Member(small, Char(), u"c");
    Struct* member = mTree.Fill(mTree.NewStruct(u"Member", 1),
                                {{Char(), u"c"}, {Int(), u"a", Declarator().Align(8)}, {Char(), u"d"}});

    EXPECT_EQ(ShapeOf(*m128a), (Shape{16, 16}));
    EXPECT_EQ(ShapeOf(*xsave), (Shape{512, 16}));
    // The declared 16 of _M128A passes the pack of 4: the member moves from 1 to 16, and the
    // record takes over alignment 16.
    EXPECT_EQ(ShapeOf(*packed), (Shape{32, 16}));
    EXPECT_EQ(Offsets(*packed), (Strings{"0", "16"}));
    EXPECT_EQ(ShapeOf(*small), (Shape{2, 2}));
    // Under a pack, a member of a record that declares an alignment asks for the record's whole
    // alignment, not only the declared one.
    Struct* wider = mTree.Fill(mTree.NewStruct(u"Wider", 8, 4), {{Double(), u"d"}});
    // An integer as second argument is the pack in effect, where a LayoutTarget would choose the
    // target. Wider's alignment is 8 from its double, above the declared 4, and the pack of 2 caps
    // neither.
    EXPECT_EQ(StructByteAligner::GetAlignment(*wider, 2), 8);
    EXPECT_EQ(StructByteAligner::GetAlignment(*m128a, 4), 16);
    EXPECT_EQ(StructByteAligner::GetAlignment(*mTree.NewStruct(u"Plain"), 4), 1);
    // An alignment declared on a member holds against pack 1 too: a goes to 8, d follows at 12,
    // and the 13 bytes round up to 16.
    EXPECT_EQ(ShapeOf(*member), (Shape{16, 8}));
    EXPECT_EQ(Offsets(*member), (Strings{"0", "8", "12"}));
}

TEST_F(RecordTest, FlexibleAndZeroLengthLastArraysTakeNoRoom)
{
    Struct* flexible =
        mTree.Fill(mTree.NewStruct(u"Flexible"), {{Char(), u"c"}, {Int(), u"a", Declarator().Flexible()}});
    Struct* zero =
        mTree.Fill(mTree.NewStruct(u"Zero"), {{Char(), u"c"}, {Double(), u"a", Declarator().Array({0})}});

    // The array adds no bytes but still gets an aligned offset and lends its element's alignment
    // to the record: the int array pads the char from 1 to 4, the double array pads it to 8.
    EXPECT_EQ(ShapeOf(*flexible), (Shape{4, 4}));
    EXPECT_EQ(Offsets(*flexible), (Strings{"0", "4"}));
    EXPECT_EQ(ShapeOf(*zero), (Shape{8, 8}));
    EXPECT_EQ(Offsets(*zero), (Strings{"0", "8"}));
}

TEST_F(RecordTest, PointerWidthsAndPointersToArrays)
{
    Struct* wide = mTree.Fill(mTree.NewStruct(u"Wide"),
                              {{Int(), u"p", Declarator().Pointer(u"*").Width(8)}, {Char(), u"c"}});
    Struct* narrow = mTree.Fill(mTree.NewStruct(u"Narrow"),
                                {{Int(), u"p", Declarator().Pointer(u"*").Width(4)}, {Char(), u"c"}});
    Struct* rows = mTree.Fill(mTree.NewStruct(u"Rows"),
                              {{Int(), u"p", Declarator().PointerToArray({4})}, {Char(), u"c"}});

    // An explicit width wins over the target's pointer size and sets the alignment too: 8 + 1
    // rounds to 16 on Win32, and 4 + 1 rounds to 8 on Win64.
    EXPECT_EQ(ShapeOf(*wide), (Shape{16, 8}));
    EXPECT_EQ(ShapeOf(*narrow, LayoutTarget::Win64), (Shape{8, 4}));
    EXPECT_EQ(ShapeOf(*rows), (Shape{8, 4}));
    EXPECT_EQ(ShapeOf(*rows, LayoutTarget::Win64), (Shape{16, 8}));
}

TEST_F(RecordTest, StaticMembersTakeNoRoomAndReferencesArePointers)
{
    Struct* s = mTree.Fill(
        mTree.NewStruct(u"S"),
        {{Int(), u"s", Declarator().Static()}, {Int(), u"r", Declarator().Pointer(u"&")}, {Char(), u"c"}});

    EXPECT_EQ(ShapeOf(*s), (Shape{8, 4}));
    EXPECT_EQ(ShapeOf(*s, LayoutTarget::Win64), (Shape{16, 8}));
    // The static member is left out of the list, so an index into the layout's members is not an
    // index into the declared ones.
    EXPECT_EQ(Offsets(*s), (Strings{"0", "4"}));
    EXPECT_EQ(Offsets(*s, LayoutTarget::Win64), (Strings{"0", "8"}));
}

TEST_F(RecordTest, AClassThatDeclaresAVirtualFunctionGetsAVtablePointerAtZero)
{
    Class* shape = mTree.NewClass(u"Shape");
    mTree.Method(shape, u"Area", true);
    mTree.Member(shape, Double(), u"d");
    Class* plain = mTree.NewClass(u"Plain");
    mTree.Method(plain, u"Area", false);
    mTree.Member(plain, Char(), u"c");

    const RecordLayout layout = RecordLayouts::GetRecordLayout(*shape);
    EXPECT_EQ(layout.vtablePointerOffset, 0);
    // The vtable pointer fills the first 4 bytes, and the double then needs offset 8, so the size
    // is 16 on Win32 as well.
    EXPECT_EQ(ShapeOf(*shape), (Shape{16, 8}));
    EXPECT_EQ(Offsets(*shape), (Strings{"8"}));
    EXPECT_EQ(RecordLayouts::GetRecordLayout(*plain).vtablePointerOffset, std::nullopt);
    EXPECT_EQ(ShapeOf(*plain), (Shape{1, 1}));
}

TEST_F(RecordTest, BasesComeFirstThePolymorphicOneAtZero)
{
    Struct* data = mTree.NewStruct(u"B");
    mTree.Member(data, Int(), u"b");
    Struct* polymorphic = mTree.NewStruct(u"V");
    mTree.Method(polymorphic, u"f", true);
    Struct* derived = mTree.NewStruct(u"D");
    mTree.Inherit(derived, data);
    mTree.Inherit(derived, polymorphic);
    mTree.Method(derived, u"g", true);
    mTree.Member(derived, Char(), u"c");

    // On Win32 the vtable pointer of V ends at 4, B goes there, c follows at 8, and 9 rounds to
    // 12. On Win64 the pointer ends at 8, c is at 12, and 13 rounds to 16.
    for (const auto& [target, size, base, member] :
         {std::tuple{LayoutTarget::Win32, 12, 4, "8"}, std::tuple{LayoutTarget::Win64, 16, 8, "12"}})
    {
        const RecordLayout layout = RecordLayouts::GetRecordLayout(*derived, target);
        EXPECT_EQ(layout.size, size);
        // The vtable pointer is V's: D has none of its own.
        EXPECT_EQ(layout.vtablePointerOffset, std::nullopt);
        ASSERT_EQ(layout.bases.size(), 2u);
        // The list keeps the order of declaration although the placement does not: B is entry 0 at
        // a nonzero offset and V is entry 1 at offset 0. Offsets must be read, not inferred from
        // the position in the list.
        EXPECT_EQ(layout.bases[0].base->Name(), u"B");
        EXPECT_EQ(layout.bases[0].offset, base);
        EXPECT_EQ(layout.bases[1].offset, 0);
        EXPECT_EQ(Offsets(*derived, target), (Strings{member}));
    }
}

TEST_F(RecordTest, AnOwnVtablePointerGoesBeforeTheBases)
{
    Struct* data = mTree.NewStruct(u"B");
    mTree.Member(data, Int(), u"b");
    Struct* derived = mTree.NewStruct(u"D");
    mTree.Inherit(derived, data);
    mTree.Method(derived, u"g", true);
    mTree.Member(derived, Char(), u"q");

    // B has no vtable pointer that D could share, so D gets one of its own and B moves to 4; q
    // follows at 8, and 9 rounds to 12.
    const RecordLayout layout = RecordLayouts::GetRecordLayout(*derived);
    EXPECT_EQ(layout.vtablePointerOffset, 0);
    EXPECT_EQ(layout.bases.at(0).offset, 4);
    EXPECT_EQ(Offsets(*derived), (Strings{"8"}));
    EXPECT_EQ(layout.size, 12);
}

TEST_F(RecordTest, EmptyBasesTakeNoRoomButAreKeptApart)
{
    Struct* first = mTree.NewStruct(u"E1");
    Struct* second = mTree.NewStruct(u"E2");
    Struct* both = mTree.NewStruct(u"Both");
    mTree.Inherit(both, first);
    mTree.Inherit(both, second);
    mTree.Member(both, Int(), u"x");
    Struct* one = mTree.NewStruct(u"One");
    mTree.Inherit(one, first);
    mTree.Member(one, Char(), u"c");

    EXPECT_EQ(ShapeOf(*first), (Shape{1, 1}));
    const RecordLayout layout = RecordLayouts::GetRecordLayout(*both);
    // The second empty base moves to 1 so that the two differ in address, and x then starts at its
    // aligned offset 4. A single empty base shares offset 0 with the first member, which keeps One
    // at 1 byte.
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
    Struct* unknown = mTree.NewStruct(u"IUnknown");
    mTree.Method(unknown, u"QueryInterface", true);
    mTree.Method(unknown, u"AddRef", true);
    Interface* unknownInterface = mTree.NewInterface(u"IUnknownInterface");
    mTree.Method(unknownInterface, u"QueryInterface", false);
    Interface* empty = mTree.NewInterface(u"IEmpty");

    // The casts give the braced list one element type; with a Struct* and an Interface* it could
    // not be deduced.
    for (const Definition* record :
         {static_cast<Definition*>(unknown), static_cast<Definition*>(unknownInterface)})
    {
        EXPECT_EQ(ShapeOf(*record), (Shape{4, 4}));
        EXPECT_EQ(ShapeOf(*record, LayoutTarget::Win64), (Shape{8, 8}));
        EXPECT_EQ(RecordLayouts::GetRecordLayout(*record).vtablePointerOffset, 0);
    }
    // Without a method there is no vtable pointer, which leaves the 1 byte of an empty record.
    EXPECT_EQ(ShapeOf(*empty), (Shape{1, 1}));
}

TEST_F(RecordTest, MembersAreListedWithHandlesInDeclarationOrder)
{
    Struct* s = mTree.NewStruct(u"S");
    Variable* a = mTree.Member(s, Char(), u"a");
    mTree.Member(s, Int(), u"skipped", Declarator().Static());
    Variable* b = mTree.Member(s, Int(), u"b");
    mTree.Method(s, u"f", false);

    const RecordLayout layout = RecordLayouts::GetRecordLayout(*s);
    ASSERT_EQ(layout.members.size(), 2u);
    // Addresses are compared: the layout has to refer to the tree's own variables, not to copies
    // of them.
    EXPECT_EQ(layout.members[0].member.get(), a);
    EXPECT_EQ(layout.members[1].member.get(), b);
    EXPECT_EQ(layout.members[1].bitOffset, std::nullopt);
    EXPECT_EQ(layout.size, 8);
    EXPECT_EQ(layout.alignment, 4);
}

TEST_F(RecordTest, AnythingButARecordHasAnEmptyLayout)
{
    // DefinitionTypeSizer gives an int 4 bytes, but as a record it has no layout: the result is
    // empty rather than an error.
    const RecordLayout layout = RecordLayouts::GetRecordLayout(*Int());
    EXPECT_EQ(layout.size, 0);
    EXPECT_TRUE(layout.members.empty());
    EXPECT_TRUE(RecordLayouts::GetRecordLayout(*mTree.root).members.empty());
}

// A record that was only declared forward has no layout, nor has a record that holds one by value
// (a pointer to it is a pointer), nor one that holds such a record in turn: no size stands for them.
TEST_F(RecordTest, ARecordOfUnknownLayoutHasNoSizeAndNeitherHaveItsHolders)
{
    Struct* forward = mTree.AddStruct(mTree.root->InnerScope(), u"Opaque", true);
    Struct* s = mTree.Fill(mTree.NewStruct(u"S"), {{forward, u"o"}, {Int(), u"i"}});
    Struct* outer = mTree.Fill(mTree.NewStruct(u"Outer"), {{mTree.Standard(u"char"), u"c"}, {s, u"s"}});
    Struct* pointing = mTree.Fill(mTree.NewStruct(u"Pointing"),
                                  {{forward, u"p", Declarator().Pointer(u"*")}, {Int(), u"i"}});
    Struct* derived = mTree.NewStruct(u"Derived");
    mTree.Inherit(derived, s);
    const struct
    {
        const Definition* record;
        // An empty optional means that the layout is known.
        std::optional<UnknownLayout> unknown;
    } cases[] = {
        {forward, UnknownLayout::Incomplete},
        {s, UnknownLayout::UnknownMember},
        {outer, UnknownLayout::UnknownMember},
        {derived, UnknownLayout::UnknownMember},
        {pointing, std::nullopt},
    };
    for (const auto& c : cases)
    {
        const RecordLayout layout = RecordLayouts::GetRecordLayout(*c.record);
        EXPECT_EQ(layout.unknown, c.unknown) << c.record->NameUtf8();
        EXPECT_EQ(DefinitionTypeSizer::GetUnknownLayout(*c.record), c.unknown) << c.record->NameUtf8();
        // A size of 0 alone does not tell why there is none, so GetKnownSize answers nullopt here,
        // while the plain size and alignment calls fall back to 0.
        if (c.unknown)
        {
            EXPECT_EQ(DefinitionTypeSizer::GetKnownSize(*c.record), std::nullopt) << c.record->NameUtf8();
            EXPECT_EQ(ShapeOf(*c.record), (Shape{0, 0})) << c.record->NameUtf8();
            EXPECT_EQ(StructByteAligner::GetAlignment(*c.record, 8), 0) << c.record->NameUtf8();
        }
    }
    EXPECT_EQ(DefinitionTypeSizer::GetKnownSize(*pointing), 8);
    EXPECT_EQ(DefinitionTypeSizer::GetKnownSize(*pointing, LayoutTarget::Win64), 16);
    EXPECT_STREQ(DescribeUnknownLayout(UnknownLayout::Incomplete), "is incomplete");
    // A value that names no reason must give an empty string; a null pointer would fail this
    // comparison.
    EXPECT_STREQ(DescribeUnknownLayout(static_cast<UnknownLayout>(0)), "");
}

TEST_F(RecordTest, ARecordThatContainsItselfEndsTheWalk)
{
    // struct S { int i; struct S self; } is no valid C, but a mTree may hold it.
    Struct* s = mTree.NewStruct(u"S");
    mTree.Fill(s, {{Int(), u"i"}, {s, u"self"}});
    Struct* a = mTree.NewStruct(u"A");
    Struct* b = mTree.NewStruct(u"B");
    mTree.Member(a, b, u"b");
    mTree.Member(b, a, u"a");
    // The cycle runs through members (A holds B, B holds A) and through a base (A derives from
    // itself), so both paths need a stop. The expectations ask only for a positive result, not for
    // a certain size.
    mTree.Inherit(a, a);

    // The inner occurrence of S adds nothing, so only the int's 4 bytes count, yet self stays in
    // the member list.
    EXPECT_EQ(DefinitionTypeSizer::GetDefinitionSize(*s), 4);
    EXPECT_EQ(RecordLayouts::GetRecordLayout(*s).members.size(), 2u);
    EXPECT_GT(DefinitionTypeSizer::GetDefinitionSize(*a), 0);
    EXPECT_GT(StructByteAligner::GetAlignment(*b), 0);
}

TEST_F(RecordTest, HugeSizesAreExactAndNeverOverflow)
{
    const std::int32_t largest = std::numeric_limits<std::int32_t>::max();
    Struct* huge = mTree.Fill(mTree.NewStruct(u"Huge"), {{Char(), u"a", Declarator().Array({2000000000})},
                                                         {Char(), u"b", Declarator().Array({2000000000})},
                                                         {Int(), u"c", Declarator().Array({65536, 65536})}});
    // Each member drives a different step to large numbers: a plain offset, a bit-field unit of a
    // huge type, a jump to a 1 GiB boundary and a multiplied array. The checks look for negative
    // values, the usual sign of a wrapped sum.
    Struct* holder =
        mTree.Fill(mTree.NewStruct(u"Holder", 8, 1 << 30), {{huge, u"h"},
                                                            {huge, u"bits", Declarator().Bits(7)},
                                                            {Int(), u"aligned", Declarator().Align(1 << 30)},
                                                            {huge, u"many", Declarator().Array({3})}});
    mTree.Method(holder, u"v", true);
    Struct* derived = mTree.NewStruct(u"Derived");
    mTree.Inherit(derived, huge);
    mTree.Inherit(derived, holder);

    // 2000000000 twice and 65536 * 65536 ints, which no 32-bit number holds.
    EXPECT_EQ(DefinitionTypeSizer::GetDefinitionSize(*huge), 4000000000 + (std::int64_t{1} << 34));
    for (const Definition* record : {static_cast<Definition*>(holder), static_cast<Definition*>(derived)})
    {
        for (const LayoutTarget target : {LayoutTarget::Win32, LayoutTarget::Win64})
        {
            const RecordLayout layout = RecordLayouts::GetRecordLayout(*record, target);
            EXPECT_GT(layout.size, 0);
            for (const MemberLayout& member : layout.members)
            {
                EXPECT_GE(member.offset, 0);
            }
        }
    }
    // 2147483646 rounds up to 2147483648, one more than a 32-bit integer holds, so the rounding
    // must be done in 64 bits.
    EXPECT_EQ(StructByteAligner::GetAlignedSize(largest - 1, 16), std::int64_t{largest} + 1);
    EXPECT_EQ(StructByteAligner::GetAlignedSize(std::int64_t{1} << 62, 16), std::int64_t{1} << 62);
}

TEST_F(RecordTest, DeepNestingAndLongTypedefChainsEnd)
{
    Definition* inner = Int();
    for (int i = 0; i < 2000; ++i)
    {
        Struct* s = mTree.NewStruct(u"S" + Number(i));
        mTree.Member(s, inner, u"m");
        // Each record holds the one before it, so after the loop this variable points to the
        // outermost of 2000 levels.
        inner = s;
    }
    Definition* alias = Int();
    for (int i = 0; i < 5000; ++i)
    {
        alias = mTree.Alias(alias, u"T" + Number(i));
    }
    // Past the nesting limit the innermost records count as empty; what matters is the end.
    EXPECT_GE(DefinitionTypeSizer::GetDefinitionSize(*inner), 1);
    EXPECT_GE(StructByteAligner::GetAlignment(*alias), 0);
}

} // namespace
