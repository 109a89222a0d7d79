// Record layouts checked against clang-14 for i686-pc-windows-msvc and x86_64-pc-windows-msvc:
// each case builds a tree, writes it as C and C++ source, and compares the library's size,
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

const SourceLanguage Both[] = {SourceLanguage::C, SourceLanguage::Cpp};
const SourceLanguage CppOnly[] = {SourceLanguage::Cpp};

class CompilerOracleTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!CompilerAvailable())
        {
            GTEST_SKIP() << "clang-14 is not installed";
        }
    }

    // Every record of the tree agrees with the compiler, in each language on both targets.
    template <std::size_t N> void ExpectAgreement(const SourceLanguage (&languages)[N])
    {
        for (const SourceLanguage language : languages)
        {
            for (const LayoutTarget target : {LayoutTarget::Win32, LayoutTarget::Win64})
            {
                const OracleReport report = CheckTreeLayouts(*tree.root, language, target);
                EXPECT_TRUE(Agrees(report))
                    << (language == SourceLanguage::C ? "C: " : "C++: ") << Describe(report);
            }
        }
    }

    std::u16string NextName(const std::u16string& prefix) { return prefix + Number(mCount++); }

    // The built-in types, each signed and unsigned where it can be.
    std::vector<Definition*> BuiltIns()
    {
        std::vector<Definition*> types;
        for (const char16_t* name : {u"char", u"short", u"short int", u"int", u"long", u"__int8", u"__int16",
                                     u"__int32", u"__int64"})
        {
            types.push_back(tree.Standard(name));
            types.push_back(tree.Standard(name, true));
        }
        for (const char16_t* name : {u"bool", u"wchar_t", u"size_t", u"float", u"double"})
        {
            types.push_back(tree.Standard(name));
        }
        types.push_back(tree.Standard(u"long", false, true));
        types.push_back(tree.Standard(u"long", true, true));
        types.push_back(tree.Standard(u"int", false, true));
        types.push_back(tree.Standard(u"double", false, true));
        return types;
    }

    LayoutTree tree;

private:
    int mCount = 0;
};

TEST_F(CompilerOracleTest, EveryPackWithEveryBuiltInType)
{
    StandardType* character = tree.Standard(u"char");
    Enum* color = tree.NewEnum(u"Color");
    std::vector<Definition*> types = BuiltIns();
    types.push_back(color);
    for (const int pack : {1, 2, 4, 8, 16, 32, 64, 128})
    {
        for (Definition* type : types)
        {
            Struct* s = tree.NewStruct(NextName(u"S"), pack);
            tree.Member(s, character, u"c");
            tree.Member(s, type, u"v");
            tree.Member(s, character, u"d");
            tree.Member(s, type, u"a", Declarator().Array({3}));
            tree.Member(s, type, u"p", Declarator().Pointer(u"*"));
            Union* u = tree.NewUnion(NextName(u"U"), pack);
            tree.Member(u, character, u"c", Declarator().Array({3}));
            tree.Member(u, type, u"v");
        }
    }
    ExpectAgreement(Both);
}

TEST_F(CompilerOracleTest, BitFieldMixes)
{
    const std::vector<Definition*> types = {
        tree.Standard(u"char"),       tree.Standard(u"short", true),       tree.Standard(u"int"),
        tree.Standard(u"long", true), tree.Standard(u"long", false, true), tree.Standard(u"bool"),
        tree.NewEnum(u"Color")};
    const auto bits = [](Definition* type, int percent)
    {
        const bool isBool = type->Kind() == DefinitionKind::StandardType &&
                            static_cast<StandardType*>(type)->Type() == StandardTypes::BoolType;
        const int width = isBool ? 1 : DefinitionTypeSizer::GetDefinitionSize(*type) * 8;
        return std::max(1, width * percent / 100);
    };
    for (const int pack : {1, 2, 8})
    {
        for (Definition* first : types)
        {
            for (Definition* second : types)
            {
                // Fitting, overflowing, a zero width between, and a plain member between.
                Struct* s = tree.NewStruct(NextName(u"B"), pack);
                tree.Member(s, first, u"a", Declarator().Bits(bits(first, 40)));
                tree.Member(s, second, u"b", Declarator().Bits(bits(second, 50)));
                tree.Member(s, first, u"c", Declarator().Bits(bits(first, 70)));
                tree.Member(s, second, u"", Declarator().Bits(0));
                tree.Member(s, second, u"d", Declarator().Bits(bits(second, 100)));
                tree.Member(s, tree.Standard(u"char"), u"e");
                tree.Member(s, first, u"", Declarator().Bits(0));
                tree.Member(s, first, u"f", Declarator().Bits(1));
                Union* u = tree.NewUnion(NextName(u"V"), pack);
                tree.Member(u, first, u"a", Declarator().Bits(bits(first, 30)));
                tree.Member(u, second, u"", Declarator().Bits(0));
                tree.Member(u, tree.Standard(u"char"), u"c");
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
        Struct* inner = tree.NewStruct(NextName(u"Inner"), innerPack);
        tree.Member(inner, tree.Standard(u"char"), u"c");
        tree.Member(inner, tree.Standard(u"double"), u"d");
        tree.Member(inner, tree.Standard(u"short"), u"s");
        Union* either = tree.NewUnion(NextName(u"Either"), innerPack);
        tree.Member(either, tree.Standard(u"__int64"), u"wide");
        tree.Member(either, tree.Standard(u"char"), u"c", Declarator().Array({3}));
        for (const int outerPack : packs)
        {
            Struct* outer = tree.NewStruct(NextName(u"Outer"), outerPack);
            tree.Member(outer, tree.Standard(u"char"), u"c");
            tree.Member(outer, inner, u"inner");
            tree.Member(outer, tree.Standard(u"char"), u"d");
            tree.Member(outer, inner, u"inners", Declarator().Array({2}));
            tree.Member(outer, either, u"either");
            // A record defined inside another, under a pack of its own.
            Struct* nested = tree.NewStruct(NextName(u"Nested"), innerPack, std::nullopt, outer);
            tree.Member(nested, tree.Standard(u"int"), u"i");
            tree.Member(nested, tree.Standard(u"char"), u"c");
            tree.Member(outer, nested, u"nested");
            Union* anonymous = tree.AnonymousUnion(outer);
            tree.Member(anonymous, tree.Standard(u"double"), u"x");
            tree.Member(anonymous, tree.Standard(u"char"), u"y");
        }
    }
    ExpectAgreement(Both);
}

TEST_F(CompilerOracleTest, DeclaredAlignmentOnRecordsMembersAndTypedefs)
{
    StandardType* character = tree.Standard(u"char");
    StandardType* real = tree.Standard(u"double");
    for (const int alignment : {1, 2, 4, 8, 16, 32, 64})
    {
        Typedef* aligned = tree.Alias(real, NextName(u"AlignedDouble"), Declarator().Align(alignment));
        Typedef* alignedRow =
            tree.Alias(character, NextName(u"AlignedRow"), Declarator().Align(alignment).Array({3}));
        for (const int pack : {1, 2, 4, 8, 16})
        {
            Struct* record = tree.NewStruct(NextName(u"A"), pack, alignment);
            tree.Member(record, character, u"c");
            tree.Member(record, tree.Standard(u"int"), u"i");
            Struct* holder = tree.NewStruct(NextName(u"H"), pack);
            tree.Member(holder, character, u"c");
            tree.Member(holder, record, u"record");
            tree.Member(holder, character, u"d");
            tree.Member(holder, record, u"records", Declarator().Array({2}));
            tree.Member(holder, tree.Standard(u"int"), u"member", Declarator().Align(alignment));
            tree.Member(holder, aligned, u"typed");
            tree.Member(holder, aligned, u"typedArray", Declarator().Array({2}));
            tree.Member(holder, alignedRow, u"row");
            Union* u = tree.NewUnion(NextName(u"AU"), pack, alignment);
            tree.Member(u, character, u"c", Declarator().Array({5}));
            tree.Member(u, record, u"record");
            // typedef __declspec(align(N)) struct S { ... } T: the typedef of a record.
            tree.Alias(record, NextName(u"TA"));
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
            Struct* flexible = tree.NewStruct(NextName(u"F"), pack);
            tree.Member(flexible, tree.Standard(u"char"), u"count");
            tree.Member(flexible, element, u"items", Declarator().Flexible());
            Struct* zero = tree.NewStruct(NextName(u"Z"), pack);
            tree.Member(zero, tree.Standard(u"short"), u"count");
            tree.Member(zero, element, u"items", Declarator().Array({0}));
        }
    }
    ExpectAgreement(Both);
}

TEST_F(CompilerOracleTest, PointersFunctionPointersAndEnums)
{
    StandardType* integer = tree.Standard(u"int");
    FunctionPointer* function = tree.FunctionType(u"PFN");
    Typedef* callback = tree.Alias(function, u"PFN", Declarator().Pointer(u"*"));
    Typedef* handle = tree.Alias(tree.Standard(u"void"), u"HANDLE");
    for (const int pack : {1, 2, 8})
    {
        Enum* e = tree.NewEnum(NextName(u"E"));
        Struct* s = tree.NewStruct(NextName(u"P"), pack);
        tree.Member(s, tree.Standard(u"char"), u"c");
        tree.Member(s, integer, u"wide", Declarator().Pointer(u"*").Width(8));
        tree.Member(s, tree.Standard(u"char"), u"d");
        tree.Member(s, integer, u"narrow", Declarator().Pointer(u"*").Width(4));
        tree.Member(s, integer, u"rows", Declarator().PointerToArray({4, 2}));
        tree.Member(s, integer, u"pointers", Declarator().Pointer(u"*").Array({3}));
        tree.Member(s, callback, u"callback");
        tree.Member(s, callback, u"callbacks", Declarator().Array({3}));
        tree.Member(s, handle, u"handle");
        tree.Member(s, e, u"e");
        tree.Member(s, tree.Standard(u"size_t"), u"size");
    }
    ExpectAgreement(Both);
}

TEST_F(CompilerOracleTest, BasesAndVtablePointers)
{
    Struct* data = tree.NewStruct(u"Data");
    tree.Member(data, tree.Standard(u"int"), u"b");
    Struct* polymorphic = tree.NewStruct(u"Polymorphic");
    tree.Method(polymorphic, u"f", true);
    Struct* wide = tree.NewStruct(u"WideVirtual");
    tree.Method(wide, u"f", true);
    tree.Member(wide, tree.Standard(u"double"), u"d");
    Struct* empty = tree.NewStruct(u"Empty");
    Struct* otherEmpty = tree.NewStruct(u"OtherEmpty");
    Struct* aligned = tree.NewStruct(u"Aligned16", 8, 16);
    tree.Member(aligned, tree.Standard(u"int"), u"x");
    Class* derived = tree.NewClass(u"Derived");
    tree.Inherit(derived, data);
    tree.Inherit(derived, polymorphic);
    tree.Member(derived, tree.Standard(u"char"), u"c");
    Struct* deeper = tree.NewStruct(u"Deeper");
    tree.Inherit(deeper, derived);
    tree.Method(deeper, u"g", true);
    tree.Member(deeper, tree.Standard(u"int"), u"z");
    Struct* twoVtables = tree.NewStruct(u"TwoVtables");
    tree.Inherit(twoVtables, polymorphic);
    tree.Inherit(twoVtables, wide);
    Struct* ownVtable = tree.NewStruct(u"OwnVtable");
    tree.Inherit(ownVtable, data);
    tree.Method(ownVtable, u"g", true);
    tree.Member(ownVtable, tree.Standard(u"char"), u"q");
    Struct* empties = tree.NewStruct(u"Empties");
    tree.Inherit(empties, empty);
    tree.Inherit(empties, otherEmpty);
    tree.Member(empties, tree.Standard(u"int"), u"x");
    Struct* emptyThenData = tree.NewStruct(u"EmptyThenData");
    tree.Inherit(emptyThenData, empty);
    tree.Member(emptyThenData, tree.Standard(u"char"), u"c");
    Struct* afterAligned = tree.NewStruct(u"AfterAligned");
    tree.Inherit(afterAligned, aligned);
    tree.Member(afterAligned, tree.Standard(u"int"), u"y");
    Struct* statics = tree.NewStruct(u"Statics");
    tree.Member(statics, tree.Standard(u"int"), u"s", Declarator().Static());
    tree.Member(statics, tree.Standard(u"int"), u"r", Declarator().Pointer(u"&"));
    tree.Member(statics, tree.Standard(u"char"), u"c");
    Interface* unknown = tree.NewInterface(u"IUnknown");
    tree.Method(unknown, u"QueryInterface", false);
    tree.Method(unknown, u"AddRef", false);
    for (const int pack : {1, 2, 4, 8})
    {
        Struct* packedVirtual = tree.NewStruct(NextName(u"PackedVirtual"), pack);
        tree.Method(packedVirtual, u"f", true);
        tree.Member(packedVirtual, tree.Standard(u"char"), u"c");
        tree.Member(packedVirtual, tree.Standard(u"double"), u"d");
        Struct* packedDerived = tree.NewStruct(NextName(u"PackedDerived"), pack);
        tree.Inherit(packedDerived, data);
        tree.Inherit(packedDerived, wide);
        tree.Member(packedDerived, tree.Standard(u"char"), u"c");
    }
    ExpectAgreement(CppOnly);
}

TEST_F(CompilerOracleTest, EmptyRecordsAndBitFieldAlignmentAsInCpp)
{
    // Where C and C++ part ways the library follows C++: an empty record is 1 byte, and a
    // bit-field's __declspec(align(N)) raises the alignment without rounding the size.
    tree.NewStruct(u"Empty");
    Struct* zero = tree.NewStruct(u"OnlyZeroLength");
    tree.Member(zero, tree.Standard(u"double"), u"a", Declarator().Array({0}));
    tree.NewStruct(u"EmptyAligned", 8, 8);
    for (const int pack : {1, 2, 8})
    {
        Struct* bits = tree.NewStruct(NextName(u"AlignedBits"), pack);
        tree.Member(bits, tree.Standard(u"char"), u"c");
        tree.Member(bits, tree.Standard(u"int"), u"a", Declarator().Bits(3).Align(8));
        tree.Member(bits, tree.Standard(u"char"), u"d");
    }
    ExpectAgreement(CppOnly);
}

TEST_F(CompilerOracleTest, TheOracleNoticesATreeThatDiffersFromItsSource)
{
    Struct* s = tree.NewStruct(u"S");
    tree.Member(s, tree.Standard(u"char"), u"c");
    tree.Member(s, tree.Standard(u"int"), u"i");
    LayoutTree other;
    Struct* packed = other.NewStruct(u"S", 1);
    other.Member(packed, other.Standard(u"char"), u"c");
    other.Member(packed, other.Standard(u"int"), u"i");

    TemporaryDirectory directory("vantrel-layout-mismatch");
    directory.Write("tree.h", WriteTreeSource(*tree.root, SourceLanguage::C));
    const OracleReport report =
        CheckRecordLayouts(*other.root, {directory.HostPath("tree.h")}, OracleOptions());
    EXPECT_EQ(report.recordsChecked, 1u);
    ASSERT_EQ(report.disagreements.size(), 1u);
    EXPECT_EQ(report.disagreements[0], "::S (Win32): size 5, compiler 8");
}

class RandomRecordsTest : public CompilerOracleTest, public testing::WithParamInterface<unsigned>
{
};

TEST_P(RandomRecordsTest, CRecords)
{
    RandomRecords(tree, GetParam(), false).Add(300);
    ExpectAgreement(Both);
}

TEST_P(RandomRecordsTest, CppRecords)
{
    RandomRecords(tree, GetParam(), true).Add(300);
    ExpectAgreement(CppOnly);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomRecordsTest, testing::Range(1u, 9u));

} // namespace
