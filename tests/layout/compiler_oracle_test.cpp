// Record layouts checked against clang-14 for i686-pc-windows-msvc and x86_64-pc-windows-msvc:
// each case builds a mTree, writes it as C and C++ source, and compares the library's size,
// alignment, vtable pointer, base and member offsets of every record with the compiler's. The
// cases cover each rule: every pack with every built-in type, bit-field mixes, nesting under
// higher and lower packs, __declspec(align(N)), flexible arrays, C++ bases and vtables; random
// records cover their combinations.
#include "CompilerOracle.h"
#include "RandomRecords.h"
#include "support/TemporaryDirectory.h"

#include <gtest/gtest.h>

namespace
{

using namespace VantrelTest;

// C stands first, so the name list that ExpectHeaderAgreement returns for `Both` comes from the C
// run. The helpers take these arrays by reference and deduce their length, so another language can
// be added here without touching the loops.
const SourceLanguage Both[] = {SourceLanguage::C, SourceLanguage::Cpp};
// For trees and headers that C cannot express, such as bases, virtual methods and `enum E : T`, or
// that C lays out differently, such as an empty record.
const SourceLanguage CppOnly[] = {SourceLanguage::Cpp};

// GoogleTest builds a new fixture object for each test, so each starts with an empty tree and a
// name counter at 0. A test first adds its records to `mTree` and only then calls ExpectAgreement,
// because the check covers the tree as it stands at that call.
class CompilerOracleTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!CompilerAvailable())
        {
            // A skip raised in SetUp keeps the test body from running, so without the compiler
            // these tests are reported as skipped, not as passed or failed.
            GTEST_SKIP() << "clang-14 is not installed";
        }
    }

    // Every record of the mTree agrees with the compiler, in each language on both targets.
    template <std::size_t N> void ExpectAgreement(const SourceLanguage (&languages)[N])
    {
        for (const SourceLanguage language : languages)
        {
            for (const LayoutTarget target : {LayoutTarget::Win32, LayoutTarget::Win64})
            {
                // The same tree serves both targets: nothing in it is rebuilt between Win32 and
                // Win64, so whatever depends on pointer width has to come from the target passed
                // here.
                const OracleReport report = CheckTreeLayouts(*mTree.root, language, target);
                // EXPECT, not ASSERT, so a disagreement in one language and target still lets the
                // remaining combinations run and report.
                EXPECT_TRUE(Agrees(report))
                    << (language == SourceLanguage::C ? "C: " : "C++: ") << Describe(report);
            }
        }
    }

    // Every record of `header`, as the library loads it, agrees with the compiler, in each language
    // on both targets; gives the full names of the records checked on Win32 in the first language.
    template <std::size_t N>
    std::vector<std::string> ExpectHeaderAgreement(const std::string& header,
                                                   const SourceLanguage (&languages)[N])
    {
        std::vector<std::string> checked;
        for (const SourceLanguage language : languages)
        {
            for (const LayoutTarget target : {LayoutTarget::Win32, LayoutTarget::Win64})
            {
                const OracleReport report = CheckHeaderLayouts(header, language, target);
                EXPECT_TRUE(Agrees(report))
                    << (language == SourceLanguage::C ? "C: " : "C++: ") << Describe(report);
                // Only the first non-empty list is kept. That is the Win32 run of `languages[0]`,
                // unless it checked no records, in which case the next run with any fills it.
                // Later runs are still tested for agreement, but their lists of names are not
                // compared with this one.
                if (checked.empty())
                {
                    checked = report.checkedFullNames;
                }
            }
        }
        return checked;
    }

    // One counter serves all prefixes, so S, U, S gives S0, U1, S2. A number is never reused
    // within a test, which keeps names distinct when the same prefix comes back on each turn of a
    // loop.
    std::u16string NextName(const std::u16string& prefix) { return prefix + Number(mCount++); }

    // The built-in types, each signed and unsigned where it can be.
    std::vector<Definition*> BuiltIns()
    {
        // The list has 27 entries: nine names in two forms each make 18, five names in one form
        // make 23, and the last four set the third argument, which adds a `long` to the name.
        std::vector<Definition*> types;
        for (const char16_t* name : {u"char", u"short", u"short int", u"int", u"long", u"__int8", u"__int16",
                                     u"__int32", u"__int64"})
        {
            types.push_back(mTree.Standard(name));
            types.push_back(mTree.Standard(name, true));
        }
        for (const char16_t* name : {u"bool", u"wchar_t", u"size_t", u"float", u"double"})
        {
            types.push_back(mTree.Standard(name));
        }
        types.push_back(mTree.Standard(u"long", false, true));
        types.push_back(mTree.Standard(u"long", true, true));
        types.push_back(mTree.Standard(u"int", false, true));
        types.push_back(mTree.Standard(u"double", false, true));
        return types;
    }

    // Protected so that test bodies, which GoogleTest compiles as subclasses of the fixture, can
    // build into it directly.
    LayoutTree mTree;

private:
    int mCount = 0;
};

TEST_F(CompilerOracleTest, EveryPackWithEveryBuiltInType)
{
    // The types are made once and shared by all records below; only the records themselves need
    // fresh names.
    StandardType* character = mTree.Standard(u"char");
    Enum* color = mTree.NewEnum(u"Color");
    std::vector<Definition*> types = BuiltIns();
    // The enum is no built-in type, so it is appended here as the 28th entry. With eight packs and
    // two records for each type, the tree ends up with 448 records.
    types.push_back(color);
    for (const int pack : {1, 2, 4, 8, 16, 32, 64, 128})
    {
        for (Definition* type : types)
        {

            // The char before `v` and the one before `a` force padding that depends on the pack.
            // With double on Win32, pack 8 gives v at 8, d at 16, a at 24 and p at 48, for a size
            // of 56; pack 4 gives 4, 12, 16 and 40, for a size of 44. The pointer `p` makes the
            // two targets differ as well.
            mTree.Fill(mTree.NewStruct(NextName(u"S"), pack), {{character, u"c"},
                                                               {type, u"v"},
                                                               {character, u"d"},
                                                               {type, u"a", Declarator().Array({3})},
                                                               {type, u"p", Declarator().Pointer(u"*")}});
            // Three chars make the rounding of the union's size visible: with a short as `v`, the
            // size is 3 under pack 1, but 4 under pack 2 and above.
            mTree.Fill(mTree.NewUnion(NextName(u"U"), pack),
                       {{character, u"c", Declarator().Array({3})}, {type, u"v"}});
        }
    }
    ExpectAgreement(Both);
}

TEST_F(CompilerOracleTest, BitFieldMixes)
{
    const std::vector<Definition*> types = {
        mTree.Standard(u"char"),       mTree.Standard(u"short", true),       mTree.Standard(u"int"),
        mTree.Standard(u"long", true), mTree.Standard(u"long", false, true), mTree.Standard(u"bool"),
        mTree.NewEnum(u"Color")};
    // Turns a percentage into a width that the type can hold: 40 percent of a 32-bit int is 12
    // bits, of an 8-bit char 3 bits. The lower bound of 1 matters for bool, where 1 * 40 / 100 is
    // 0, and a named bit-field may not have zero width.
    const auto bits = [](Definition* type, int percent)
    {
        // The kind is tested before the cast because the list also holds an enum, which is not a
        // StandardType.
        const bool isBool = type->Kind() == DefinitionKind::StandardType &&
                            static_cast<StandardType*>(type)->Type() == StandardTypes::BoolType;
        // A `_Bool` bit-field in C may be only one bit wide although the type occupies a byte, so
        // the byte size cannot be used for it.
        const int width = isBool ? 1 : DefinitionTypeSizer::GetDefinitionSize(*type) * 8;
        return std::max(1, width * percent / 100);
    };
    for (const int pack : {1, 2, 8})
    {
        for (Definition* first : types)
        {
            // Ordered pairs, so each type comes both first and second, and also meets itself. Two
            // ints give a 12 bits and b 16, which share one unit; c needs 22 more, and 28 + 22
            // exceeds 32, so it opens a new one. With char and int, b opens a new unit at once,
            // because Microsoft's layout does not share a unit between types of different sizes.
            // The zero width before `f` follows a plain member, where that layout ignores it.
            for (Definition* second : types)
            {
                // Fitting, overflowing, a zero width between, and a plain member between.
                mTree.Fill(mTree.NewStruct(NextName(u"B"), pack),
                           {{first, u"a", Declarator().Bits(bits(first, 40))},
                            {second, u"b", Declarator().Bits(bits(second, 50))},
                            {first, u"c", Declarator().Bits(bits(first, 70))},
                            {second, u"", Declarator().Bits(0)},
                            {second, u"d", Declarator().Bits(bits(second, 100))},
                            {mTree.Standard(u"char"), u"e"},
                            {first, u"", Declarator().Bits(0)},
                            {first, u"f", Declarator().Bits(1)}});
                // In a union the bit-field still takes the storage of its whole type: an int of 9
                // bits makes the union 4 bytes, with `c` at offset 0 beside it.
                mTree.Fill(mTree.NewUnion(NextName(u"V"), pack),
                           {{first, u"a", Declarator().Bits(bits(first, 30))},
                            {second, u"", Declarator().Bits(0)},
                            {mTree.Standard(u"char"), u"c"}});
            }
        }
    }
    ExpectAgreement(Both);
}

TEST_F(CompilerOracleTest, NestingUnderHigherAndLowerPacks)
{
    const int packs[] = {1, 2, 4, 8, 16};
    for (const int innerPack : packs)
    {
        // The pack changes both the size and the alignment that the outer record sees: pack 1
        // gives 11 bytes aligned to 1, pack 2 gives 12 aligned to 2, and pack 8 gives 24 aligned
        // to 8.
        Struct* inner =
            mTree.Fill(mTree.NewStruct(NextName(u"Inner"), innerPack), {{mTree.Standard(u"char"), u"c"},
                                                                        {mTree.Standard(u"double"), u"d"},
                                                                        {mTree.Standard(u"short"), u"s"}});
        Union* either = mTree.Fill(mTree.NewUnion(NextName(u"Either"), innerPack),
                                   {{mTree.Standard(u"__int64"), u"wide"},
                                    {mTree.Standard(u"char"), u"c", Declarator().Array({3})}});
        for (const int outerPack : packs)
        {
            // The outer pack lowers the alignment of a nested record but leaves its inside alone.
            // An inner of pack 8 under an outer of pack 2 sits at offset 2 and keeps its 24 bytes,
            // so d is at 26 and inners at 28. The reverse does not raise anything: an inner of
            // pack 1 stays at offset 1 under pack 16.
            Struct* outer = mTree.Fill(mTree.NewStruct(NextName(u"Outer"), outerPack),
                                       {{mTree.Standard(u"char"), u"c"},
                                        {inner, u"inner"},
                                        {mTree.Standard(u"char"), u"d"},
                                        {inner, u"inners", Declarator().Array({2})},
                                        {either, u"either"}});
            // A record defined inside another, under a pack of its own.
            Struct* nested = mTree.Fill(mTree.NewStruct(NextName(u"Nested"), innerPack, std::nullopt, outer),
                                        {{mTree.Standard(u"int"), u"i"}, {mTree.Standard(u"char"), u"c"}});
            // Giving `nested` the parent `outer` only defines the type there; this call is what
            // makes it a data member with an offset.
            mTree.Member(outer, nested, u"nested");
            // Unlike `nested`, the anonymous union gets no separate Member call; only its own
            // members are added.
            Union* anonymous = mTree.AnonymousUnion(outer);
            mTree.Member(anonymous, mTree.Standard(u"double"), u"x");
            mTree.Member(anonymous, mTree.Standard(u"char"), u"y");
        }
    }
    ExpectAgreement(Both);
}

TEST_F(CompilerOracleTest, DeclaredAlignmentOnRecordsMembersAndTypedefs)
{
    StandardType* character = mTree.Standard(u"char");
    StandardType* real = mTree.Standard(u"double");
    for (const int alignment : {1, 2, 4, 8, 16, 32, 64})
    {
        // The two typedefs carry the alignment themselves, so `typed` and `row` in H get it
        // through their type, while `member` gets it from its own declarator.
        Typedef* aligned = mTree.Alias(real, NextName(u"AlignedDouble"), Declarator().Align(alignment));
        Typedef* alignedRow =
            mTree.Alias(character, NextName(u"AlignedRow"), Declarator().Align(alignment).Array({3}));
        for (const int pack : {1, 2, 4, 8, 16})
        {
            // A declared alignment can raise the record's alignment but not lower it, and the pack
            // does not cap it. With pack 1 and alignment 16, i sits at 1 and the 5 bytes are
            // rounded up to 16; with pack 4 and alignment 1, the record is still 8 bytes aligned
            // to 4.
            Struct* record = mTree.Fill(mTree.NewStruct(NextName(u"A"), pack, alignment),
                                        {{character, u"c"}, {mTree.Standard(u"int"), u"i"}});
            // Shows that the declared alignment survives the holder's pack: with pack 1 and
            // alignment 16, record is at 16, d at 32 and records at 48, where the pack alone would
            // have put record at 1.
            mTree.Fill(mTree.NewStruct(NextName(u"H"), pack),
                       {{character, u"c"},
                        {record, u"record"},
                        {character, u"d"},
                        {record, u"records", Declarator().Array({2})},
                        {mTree.Standard(u"int"), u"member", Declarator().Align(alignment)},
                        {aligned, u"typed"},
                        {aligned, u"typedArray", Declarator().Array({2})},
                        {alignedRow, u"row"}});
            // Five chars beside the record keep size and alignment apart: with pack 1 and
            // alignment 2, A is 6 bytes and so is this union, not 5.
            mTree.Fill(mTree.NewUnion(NextName(u"AU"), pack, alignment),
                       {{character, u"c", Declarator().Array({5})}, {record, u"record"}});
            // typedef __declspec(align(N)) struct S { ... } T: the typedef of a record.
            mTree.Alias(record, NextName(u"TA"));
        }
    }
    ExpectAgreement(Both);
}

TEST_F(CompilerOracleTest, FlexibleAndZeroLengthArrays)
{
    for (Definition* element : BuiltIns())
    {
        for (const int pack : {1, 4, 8})
        {

            // The array adds no bytes but still aligns its start and the record. For double, items
            // is at 8 and the size is 8 under pack 8, 4 and 4 under pack 4, 1 and 1 under pack 1.
            mTree.Fill(mTree.NewStruct(NextName(u"F"), pack),
                       {{mTree.Standard(u"char"), u"count"}, {element, u"items", Declarator().Flexible()}});
            // The dimension 0 is given explicitly here, in contrast to the empty bracket above,
            // and the short in front gives a different starting offset.
            mTree.Fill(mTree.NewStruct(NextName(u"Z"), pack),
                       {{mTree.Standard(u"short"), u"count"}, {element, u"items", Declarator().Array({0})}});
        }
    }
    ExpectAgreement(Both);
}

TEST_F(CompilerOracleTest, LoadedFlexibleArraysAlignAsTheirElements)
{
    // The loader records `T x[]` with no dimensions and a '*' for the empty bracket; the member
    // still takes T's alignment, not a pointer's (winnt.h's PACKEDEVENTINFO, rpcndr.h's
    // MIDL_FORMAT_STRING).
    const std::string header = "typedef unsigned long DWORD;\n"
                               "typedef struct _PACKED { DWORD size, count; DWORD offsets[]; } PACKED;\n"
                               "struct Format { short pad; unsigned char format[]; };\n"
                               "struct Arguments { char c; char* argv[]; };\n"
                               "struct Reals { char c; double d[]; };\n"
                               "#pragma pack(push, 2)\n"
                               "struct Packed { char c; double d[]; };\n"
                               "#pragma pack(pop)\n";
    // Five records, since the typedefs add none of their own. Format tells the two readings apart:
    // its chars start at 2, right after pad, where a pointer would start at 4 or 8. Reals has d at
    // 8, and Packed has it at 2.
    EXPECT_EQ(ExpectHeaderAgreement(header, Both).size(), 5u);
}

TEST_F(CompilerOracleTest, ATaggedRecordWithoutADeclaratorIsAMemberInCAndATypeInCpp)
{
    // objidl.h's userSTGMEDIUM (12 bytes in C on Win32, 4 in C++) and a flags union inside a record.
    const std::string header =
        "typedef unsigned long DWORD;\n"
        "typedef struct _userSTGMEDIUM {\n"
        "    struct _STGMEDIUM_UNION { DWORD tymed; union _U { DWORD h; void* p; } u; };\n"
        "    void* pUnkForRelease;\n"
        "} userSTGMEDIUM;\n"
        "struct Flags { char c; union Bits { char b; short s; }; char d; };\n";
    // The records are the outer struct, _STGMEDIUM_UNION, _U, Flags and Bits. In C, Flags holds
    // Bits at offset 2 and d at 4, which makes 6 bytes; in C++ Bits is only a type, so d is at 1
    // and the size is 2.
    EXPECT_EQ(ExpectHeaderAgreement(header, Both).size(), 5u);
}

TEST_F(CompilerOracleTest, PointersFunctionPointersAndEnums)
{
    StandardType* integer = mTree.Standard(u"int");
    FunctionPointer* function = mTree.FunctionType(u"PFN");
    // The alias supplies the `*`, so a member of type `callback` needs no pointer mark of its own
    // to be a function pointer.
    Typedef* callback = mTree.Alias(function, u"PFN", Declarator().Pointer(u"*"));
    Typedef* handle = mTree.Alias(mTree.Standard(u"void"), u"HANDLE");
    for (const int pack : {1, 2, 8})
    {
        Enum* e = mTree.NewEnum(NextName(u"E"));
        // `wide` and `narrow` fix their width at 8 and 4 bytes, whatever the target, while the
        // other pointers follow it. Under pack 1 both targets therefore agree up to rows: wide at
        // 1, d at 9, narrow at 10, rows at 14. `rows` is one pointer to an array, not an array of
        // pointers like `pointers`.
        mTree.Fill(mTree.NewStruct(NextName(u"P"), pack),
                   {{mTree.Standard(u"char"), u"c"},
                    {integer, u"wide", Declarator().Pointer(u"*").Width(8)},
                    {mTree.Standard(u"char"), u"d"},
                    {integer, u"narrow", Declarator().Pointer(u"*").Width(4)},
                    {integer, u"rows", Declarator().PointerToArray({4, 2})},
                    {integer, u"pointers", Declarator().Pointer(u"*").Array({3})},
                    {callback, u"callback"},
                    {callback, u"callbacks", Declarator().Array({3})},
                    // `typedef void HANDLE;` names void: `HANDLE* handle` is one pointer.
                    {handle, u"handle", Declarator().Pointer(u"*")},
                    {e, u"e"},
                    {mTree.Standard(u"size_t"), u"size"}});
    }
    ExpectAgreement(Both);
}

TEST_F(CompilerOracleTest, EnumsWithABaseTypeAreLaidOutAsTheirBase)
{
    // wincrypt.h's `enum CertKeyType : DWORD` read as C++11, and bases of every other size.
    const std::string header = "typedef unsigned long DWORD;\n"
                               "enum CertKeyType : DWORD { KeyTypeOther = 0 };\n"
                               "enum Small : unsigned char { S0 };\n"
                               "enum Half : short { H0 };\n"
                               "enum Wide : long long { W0 };\n"
                               "enum class Scoped : char { X0 };\n"
                               "enum Plain { P0 };\n"
                               "struct Key { char c; CertKeyType k; };\n"
                               "struct Narrow { char c; Small s; Half h[3]; };\n"
                               "struct Big { char c; Wide w; Scoped x; };\n"
                               "#pragma pack(push, 4)\n"
                               "struct Packed { char c; Wide w; Plain p; };\n"
                               "#pragma pack(pop)\n";
    // Four structs; the enums are not counted as records. Their bases show in the offsets: k is at
    // 4 in Key, h at 2 in Narrow, w at 8 in Big but at 4 in Packed.
    EXPECT_EQ(ExpectHeaderAgreement(header, CppOnly).size(), 4u);
}

TEST_F(CompilerOracleTest, BasesAndVtablePointers)
{
    // A struct with bases, a virtual method when asked, and members.
    const auto record = [&](const std::u16string& name, std::int32_t pack,
                            std::initializer_list<ClassStructBase*> bases, bool isVirtual,
                            std::initializer_list<LayoutTree::Field> fields)
    {
        // The members go into the tree before the bases, although the bases come first in memory,
        // so the order of these calls is not the order of the layout.
        Struct* result = mTree.Fill(mTree.NewStruct(name, pack), fields);
        for (ClassStructBase* base : bases)
        {
            mTree.Inherit(result, base);
        }
        if (isVirtual)
        {
            // The third argument marks the method virtual. All these records use the name `v`, so
            // in a record whose base already has it, this is an override.
            mTree.Method(result, u"v", true);
        }
        return result;
    };
    StandardType* character = mTree.Standard(u"char");
    StandardType* integer = mTree.Standard(u"int");
    StandardType* real = mTree.Standard(u"double");
    Struct* data = record(u"Data", 8, {}, false, {{integer, u"b"}});
    Struct* polymorphic = record(u"Polymorphic", 8, {}, true, {});
    Struct* wide = record(u"WideVirtual", 8, {}, true, {{real, u"d"}});
    Struct* empty = record(u"Empty", 8, {}, false, {});
    Struct* otherEmpty = record(u"OtherEmpty", 8, {}, false, {});
    Struct* aligned = mTree.Fill(mTree.NewStruct(u"Aligned16", 8, 16), {{integer, u"x"}});
    // Data is inherited first, but Microsoft's layout puts a base with a vtable pointer ahead of
    // one without. On Win32, Polymorphic is at 0, Data at 4 and c at 8.
    Class* derived = mTree.Fill(mTree.NewClass(u"Derived"), {{character, u"c"}});
    mTree.Inherit(derived, data);
    mTree.Inherit(derived, polymorphic);
    record(u"Deeper", 8, {derived}, true, {{integer, u"z"}});
    // Each base keeps its own vtable pointer and the record adds none. WideVirtual needs alignment
    // 8, so it starts at 8 on both targets, and the size is 24.
    record(u"TwoVtables", 8, {polymorphic, wide}, false, {});
    // Data has no vtable pointer to reuse, so the record's own goes in front and pushes the base
    // back: on Win32, Data is at 4 and q at 8.
    record(u"OwnVtable", 8, {data}, true, {{character, u"q"}});
    // Two empty bases in a row are kept at different addresses, the second at 1, which moves x to
    // 4 and makes the size 8. A single empty base, as in EmptyThenData, takes no room: c is at 0.
    Struct* empties = record(u"Empties", 8, {empty, otherEmpty}, false, {{integer, u"x"}});
    record(u"EmptyThenData", 8, {empty}, false, {{character, u"c"}});
    record(u"EmptiesThenEmpties", 8, {empties, empty}, false, {});
    // The base fills its whole 16 bytes and its tail padding is not reused, so y is at 16 and the
    // size becomes 32.
    record(u"AfterAligned", 8, {aligned}, false, {{integer, u"y"}});
    // The static member takes no space in the record, so the reference is at 0, and c follows it
    // at 4 on Win32 or 8 on Win64.
    record(u"Statics", 8, {}, false,
           {{integer, u"s", Declarator().Static()},
            {integer, u"r", Declarator().Pointer(u"&")},
            {character, u"c"}});
    // These methods are added without the virtual mark, unlike `v` above, so the interface is a
    // case of its own.
    Interface* unknown = mTree.NewInterface(u"IUnknown");
    mTree.Method(unknown, u"QueryInterface", false);
    mTree.Method(unknown, u"AddRef", false);
    for (const int pack : {1, 2, 4, 8})
    {
        // Under pack 1 on Win32, the vtable pointer takes 4 bytes, c is at 4 and d at 5, for a
        // size of 13.
        record(NextName(u"PackedVirtual"), pack, {}, true, {{character, u"c"}, {real, u"d"}});
        // Again the base with a vtable pointer goes first despite its place in the list: under
        // pack 1, WideVirtual is at 0, Data at 16 and c at 20.
        record(NextName(u"PackedDerived"), pack, {data, wide}, false, {{character, u"c"}});
    }
    ExpectAgreement(CppOnly);
}

TEST_F(CompilerOracleTest, EmptyRecordsAndBitFieldAlignmentAsInCpp)
{
    // Where C and C++ part ways the library follows C++: an empty record is 1 byte, and a
    // bit-field's __declspec(align(N)) raises the alignment without rounding the size.
    mTree.NewStruct(u"Empty");
    Struct* zero = mTree.NewStruct(u"OnlyZeroLength");
    mTree.Member(zero, mTree.Standard(u"double"), u"a", Declarator().Array({0}));
    // With a declared alignment of 8, the empty record grows from 1 byte to 8.
    mTree.NewStruct(u"EmptyAligned", 8, 8);
    for (const int pack : {1, 2, 8})
    {
        // The declared 8 is above int's own alignment and above packs 1 and 2, so the cases show
        // how it combines with a lower pack and with an equal one.
        mTree.Fill(mTree.NewStruct(NextName(u"AlignedBits"), pack),
                   {{mTree.Standard(u"char"), u"c"},
                    {mTree.Standard(u"int"), u"a", Declarator().Bits(3).Align(8)},
                    {mTree.Standard(u"char"), u"d"}});
    }
    ExpectAgreement(CppOnly);
}

TEST_F(CompilerOracleTest, HandWrittenHeaderWithTheNamesTheLoaderGives)
{
    // A typedef of an unnamed struct names the struct; a struct defined inside another is a member
    // of it in the mTree and a file-scope tag in C; a struct that only declares a variable gets an
    // invented name no source can use.
    const std::string header = "typedef struct { int a; char b; } POINTISH;\n"
                               "#pragma pack(push, 2)\n"
                               "struct Outer { char c; struct Inner { char x; double d; } in; };\n"
                               "#pragma pack(pop)\n"
                               "struct { short s; } instance;\n";
    StandardType* character = mTree.Standard(u"char");
    mTree.Fill(mTree.NewStruct(u"POINTISH"), {{mTree.Standard(u"int"), u"a"}, {character, u"b"}});
    // Outer is made empty because Inner needs it as parent, and is filled only once Inner exists,
    // as its second field is of that type. Inner takes 10 bytes with d at 2, and Outer 12 with
    // `in` at 2.
    Struct* outer = mTree.NewStruct(u"Outer", 2);
    Struct* inner = mTree.Fill(mTree.NewStruct(u"Inner", 2, std::nullopt, outer),
                               {{character, u"x"}, {mTree.Standard(u"double"), u"d"}});
    mTree.Fill(outer, {{character, u"c"}, {inner, u"in"}});
    mTree.Fill(mTree.NewStruct(u"UnnamedType__1"), {{mTree.Standard(u"short"), u"s"}});

    TemporaryDirectory directory("vantrel-layout-header");
    directory.Write("api.h", header);
    for (const LayoutTarget target : {LayoutTarget::Win32, LayoutTarget::Win64})
    {
        OracleOptions options;
        options.target = target;
        // The compiler reads the header as written here, not source generated from the tree, so
        // this compares two independent descriptions.
        const OracleReport report = CheckRecordLayouts(*mTree.root, {directory.HostPath("api.h")}, options);
        // POINTISH, Outer and Inner. The fourth record, UnnamedType__1, is reported in
        // recordsNotNamed and not as a disagreement.
        EXPECT_EQ(report.recordsChecked, 3u) << Describe(report);
        EXPECT_TRUE(report.disagreements.empty()) << Describe(report);
        EXPECT_EQ(report.recordsNotNamed, std::vector<std::string>{"::UnnamedType__1"});
        EXPECT_TRUE(report.compilerErrors.empty()) << report.compilerErrors;
    }
}

TEST_F(CompilerOracleTest, TheOracleNoticesATreeThatDiffersFromItsSource)
{
    mTree.Fill(mTree.NewStruct(u"S"), {{mTree.Standard(u"char"), u"c"}, {mTree.Standard(u"int"), u"i"}});
    LayoutTree other;
    other.Fill(other.NewStruct(u"S", 1), {{other.Standard(u"char"), u"c"}, {other.Standard(u"int"), u"i"}});

    TemporaryDirectory directory("vantrel-layout-mismatch");
    // The source comes from `mTree` but the check below gets `other`, so a difference is certain:
    // i is at 4 in one and at 1 in the other.
    directory.Write("tree.h", WriteTreeSource(*mTree.root, SourceLanguage::C));
    const OracleReport report =
        CheckRecordLayouts(*other.root, {directory.HostPath("tree.h")}, OracleOptions());
    EXPECT_EQ(report.recordsChecked, 1u);
    // ASSERT, because the next line indexes the first element and must not run on an empty list.
    ASSERT_EQ(report.disagreements.size(), 1u);
    EXPECT_EQ(report.disagreements[0], "::S (Win32): size 5, compiler 8");
}

TEST_F(CompilerOracleTest, InventedNamesAndInlineMembersAreCheckedThroughTheirHolders)
{
    // The unions and structs here have no name a source could use: the loader names them after
    // their member (uType, rowsType, pairType); the compiler's dump of the holder tells where each is.
    const std::string header = "struct Holder {\n"
                               "    char c;\n"
                               "    union { int i; char b[5]; } u;\n"
                               "    struct { short s; char t; } rows[2];\n"
                               "    union { double d; struct { char x; int y; } pair; };\n"
                               "};\n";
    // On both targets u is at 4 with 8 bytes, rows at 12 with two elements of 4, and the anonymous
    // union at 24, for a size of 32. The order of the names is part of the expectation, and the
    // anonymous union itself is not in the list.
    const std::vector<std::string> checked = ExpectHeaderAgreement(header, Both);
    // The full name of pairType has the anonymous union's empty name in it.
    EXPECT_EQ(checked, (std::vector<std::string>{"::Holder", "::Holder::uType", "::Holder::rowsType",
                                                 "::Holder::::pairType"}));
}

TEST_F(CompilerOracleTest, TheOracleNoticesADifferenceInsideAnAnonymousMember)
{
    // struct S { int k; struct { char a; short b; }; }: the same size and alignment under pack 1
    // inside, but b one byte earlier, which only the inline members show.
    const auto build = [](LayoutTree& tree, std::int32_t innerPack)
    {
        // The field `k` is added before the inner struct, which makes the nameless struct the
        // second member, the `#2` of the expected message.
        Struct* outer = tree.Fill(tree.NewStruct(u"S"), {{tree.Standard(u"int"), u"k"}});
        auto* inner =
            tree.store->Make<Struct>(*tree.store, outer, u"", false, false, innerPack, tree.NextPosition());
        tree.Fill(inner, {{tree.Standard(u"char"), u"a"}, {tree.Standard(u"short"), u"b"}});
        // The empty member name, together with the empty struct name, makes the struct's fields
        // inline members of `outer`.
        tree.Member(outer, inner, u"");
    };
    // With pack 8, a is at 4 and b at 6, and the record is 8 bytes. With pack 1, b is at 5 and the
    // data ends at 7, which the alignment of `k` rounds up to 8 again.
    build(mTree, 8);
    LayoutTree other;
    build(other, 1);

    TemporaryDirectory directory("vantrel-layout-inline");
    directory.Write("tree.h", WriteTreeSource(*mTree.root, SourceLanguage::C));
    const OracleReport report =
        CheckRecordLayouts(*other.root, {directory.HostPath("tree.h")}, OracleOptions());
    ASSERT_EQ(report.disagreements.size(), 1u) << Describe(report);
    // Only b is reported: a is at offset 4 in both trees, and so is the start of the nameless
    // struct.
    EXPECT_EQ(report.disagreements[0], "::S (Win32): member #2.b: offset 5, compiler 6");
}

// Inherits the tree, the compiler check in SetUp and ExpectAgreement; the parameter is the seed
// handed to RandomRecords.
class RandomRecordsTest : public CompilerOracleTest, public testing::WithParamInterface<unsigned>
{
};

TEST_P(RandomRecordsTest, CRecords)
{
    // The last argument is false here so that the records stay within what C can declare;
    // WriteTreeSource throws for a C++ feature when asked for C.
    RandomRecords(mTree, GetParam(), false).Add(300);
    ExpectAgreement(Both);
}

TEST_P(RandomRecordsTest, CppRecords)
{
    // The same seed as in CRecords but with C++ features allowed, hence the comparison in C++
    // alone.
    RandomRecords(mTree, GetParam(), true).Add(300);
    ExpectAgreement(CppOnly);
}

// The end of Range is excluded, so the seeds are 1 to 8 and each of the two tests runs eight
// times. GoogleTest numbers the instances from 0, so the one ending in /0 uses seed 1.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomRecordsTest, testing::Range(1u, 9u));

} // namespace
