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

            tree.Fill(tree.NewStruct(NextName(u"S"), pack), {{character, u"c"},
                                                             {type, u"v"},
                                                             {character, u"d"},
                                                             {type, u"a", Declarator().Array({3})},
                                                             {type, u"p", Declarator().Pointer(u"*")}});
            tree.Fill(tree.NewUnion(NextName(u"U"), pack),
                      {{character, u"c", Declarator().Array({3})}, {type, u"v"}});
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
                tree.Fill(tree.NewStruct(NextName(u"B"), pack),
                          {{first, u"a", Declarator().Bits(bits(first, 40))},
                           {second, u"b", Declarator().Bits(bits(second, 50))},
                           {first, u"c", Declarator().Bits(bits(first, 70))},
                           {second, u"", Declarator().Bits(0)},
                           {second, u"d", Declarator().Bits(bits(second, 100))},
                           {tree.Standard(u"char"), u"e"},
                           {first, u"", Declarator().Bits(0)},
                           {first, u"f", Declarator().Bits(1)}});
                tree.Fill(tree.NewUnion(NextName(u"V"), pack),
                          {{first, u"a", Declarator().Bits(bits(first, 30))},
                           {second, u"", Declarator().Bits(0)},
                           {tree.Standard(u"char"), u"c"}});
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
        Struct* inner =
            tree.Fill(tree.NewStruct(NextName(u"Inner"), innerPack), {{tree.Standard(u"char"), u"c"},
                                                                      {tree.Standard(u"double"), u"d"},
                                                                      {tree.Standard(u"short"), u"s"}});
        Union* either = tree.Fill(
            tree.NewUnion(NextName(u"Either"), innerPack),
            {{tree.Standard(u"__int64"), u"wide"}, {tree.Standard(u"char"), u"c", Declarator().Array({3})}});
        for (const int outerPack : packs)
        {
            Struct* outer = tree.Fill(tree.NewStruct(NextName(u"Outer"), outerPack),
                                      {{tree.Standard(u"char"), u"c"},
                                       {inner, u"inner"},
                                       {tree.Standard(u"char"), u"d"},
                                       {inner, u"inners", Declarator().Array({2})},
                                       {either, u"either"}});
            // A record defined inside another, under a pack of its own.
            Struct* nested = tree.Fill(tree.NewStruct(NextName(u"Nested"), innerPack, std::nullopt, outer),
                                       {{tree.Standard(u"int"), u"i"}, {tree.Standard(u"char"), u"c"}});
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
            Struct* record = tree.Fill(tree.NewStruct(NextName(u"A"), pack, alignment),
                                       {{character, u"c"}, {tree.Standard(u"int"), u"i"}});
            tree.Fill(tree.NewStruct(NextName(u"H"), pack),
                      {{character, u"c"},
                       {record, u"record"},
                       {character, u"d"},
                       {record, u"records", Declarator().Array({2})},
                       {tree.Standard(u"int"), u"member", Declarator().Align(alignment)},
                       {aligned, u"typed"},
                       {aligned, u"typedArray", Declarator().Array({2})},
                       {alignedRow, u"row"}});
            tree.Fill(tree.NewUnion(NextName(u"AU"), pack, alignment),
                      {{character, u"c", Declarator().Array({5})}, {record, u"record"}});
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

            tree.Fill(tree.NewStruct(NextName(u"F"), pack),
                      {{tree.Standard(u"char"), u"count"}, {element, u"items", Declarator().Flexible()}});
            tree.Fill(tree.NewStruct(NextName(u"Z"), pack),
                      {{tree.Standard(u"short"), u"count"}, {element, u"items", Declarator().Array({0})}});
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
        tree.Fill(tree.NewStruct(NextName(u"P"), pack),
                  {{tree.Standard(u"char"), u"c"},
                   {integer, u"wide", Declarator().Pointer(u"*").Width(8)},
                   {tree.Standard(u"char"), u"d"},
                   {integer, u"narrow", Declarator().Pointer(u"*").Width(4)},
                   {integer, u"rows", Declarator().PointerToArray({4, 2})},
                   {integer, u"pointers", Declarator().Pointer(u"*").Array({3})},
                   {callback, u"callback"},
                   {callback, u"callbacks", Declarator().Array({3})},
                   {handle, u"handle"},
                   {e, u"e"},
                   {tree.Standard(u"size_t"), u"size"}});
    }
    ExpectAgreement(Both);
}

TEST_F(CompilerOracleTest, BasesAndVtablePointers)
{
    // A struct with bases, a virtual method when asked, and members.
    const auto record = [&](const std::u16string& name, std::int32_t pack,
                            std::initializer_list<ClassStructBase*> bases, bool isVirtual,
                            std::initializer_list<LayoutTree::Field> fields)
    {
        Struct* result = tree.Fill(tree.NewStruct(name, pack), fields);
        for (ClassStructBase* base : bases)
        {
            tree.Inherit(result, base);
        }
        if (isVirtual)
        {
            tree.Method(result, u"v", true);
        }
        return result;
    };
    StandardType* character = tree.Standard(u"char");
    StandardType* integer = tree.Standard(u"int");
    StandardType* real = tree.Standard(u"double");
    Struct* data = record(u"Data", 8, {}, false, {{integer, u"b"}});
    Struct* polymorphic = record(u"Polymorphic", 8, {}, true, {});
    Struct* wide = record(u"WideVirtual", 8, {}, true, {{real, u"d"}});
    Struct* empty = record(u"Empty", 8, {}, false, {});
    Struct* otherEmpty = record(u"OtherEmpty", 8, {}, false, {});
    Struct* aligned = tree.Fill(tree.NewStruct(u"Aligned16", 8, 16), {{integer, u"x"}});
    Class* derived = tree.Fill(tree.NewClass(u"Derived"), {{character, u"c"}});
    tree.Inherit(derived, data);
    tree.Inherit(derived, polymorphic);
    record(u"Deeper", 8, {derived}, true, {{integer, u"z"}});
    record(u"TwoVtables", 8, {polymorphic, wide}, false, {});
    record(u"OwnVtable", 8, {data}, true, {{character, u"q"}});
    Struct* empties = record(u"Empties", 8, {empty, otherEmpty}, false, {{integer, u"x"}});
    record(u"EmptyThenData", 8, {empty}, false, {{character, u"c"}});
    record(u"EmptiesThenEmpties", 8, {empties, empty}, false, {});
    record(u"AfterAligned", 8, {aligned}, false, {{integer, u"y"}});
    record(u"Statics", 8, {}, false,
           {{integer, u"s", Declarator().Static()},
            {integer, u"r", Declarator().Pointer(u"&")},
            {character, u"c"}});
    Interface* unknown = tree.NewInterface(u"IUnknown");
    tree.Method(unknown, u"QueryInterface", false);
    tree.Method(unknown, u"AddRef", false);
    for (const int pack : {1, 2, 4, 8})
    {
        record(NextName(u"PackedVirtual"), pack, {}, true, {{character, u"c"}, {real, u"d"}});
        record(NextName(u"PackedDerived"), pack, {data, wide}, false, {{character, u"c"}});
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
        tree.Fill(tree.NewStruct(NextName(u"AlignedBits"), pack),
                  {{tree.Standard(u"char"), u"c"},
                   {tree.Standard(u"int"), u"a", Declarator().Bits(3).Align(8)},
                   {tree.Standard(u"char"), u"d"}});
    }
    ExpectAgreement(CppOnly);
}

TEST_F(CompilerOracleTest, HandWrittenHeaderWithTheNamesTheLoaderGives)
{
    // A typedef of an unnamed struct names the struct; a struct defined inside another is a member
    // of it in the tree and a file-scope tag in C; a struct that only declares a variable gets an
    // invented name no source can use.
    const std::string header = "typedef struct { int a; char b; } POINTISH;\n"
                               "#pragma pack(push, 2)\n"
                               "struct Outer { char c; struct Inner { char x; double d; } in; };\n"
                               "#pragma pack(pop)\n"
                               "struct { short s; } instance;\n";
    StandardType* character = tree.Standard(u"char");
    tree.Fill(tree.NewStruct(u"POINTISH"), {{tree.Standard(u"int"), u"a"}, {character, u"b"}});
    Struct* outer = tree.NewStruct(u"Outer", 2);
    Struct* inner = tree.Fill(tree.NewStruct(u"Inner", 2, std::nullopt, outer),
                              {{character, u"x"}, {tree.Standard(u"double"), u"d"}});
    tree.Fill(outer, {{character, u"c"}, {inner, u"in"}});
    tree.Fill(tree.NewStruct(u"UnnamedType__1"), {{tree.Standard(u"short"), u"s"}});

    TemporaryDirectory directory("vantrel-layout-header");
    directory.Write("api.h", header);
    for (const LayoutTarget target : {LayoutTarget::Win32, LayoutTarget::Win64})
    {
        OracleOptions options;
        options.target = target;
        const OracleReport report = CheckRecordLayouts(*tree.root, {directory.HostPath("api.h")}, options);
        EXPECT_EQ(report.recordsChecked, 3u) << Describe(report);
        EXPECT_TRUE(report.disagreements.empty()) << Describe(report);
        EXPECT_EQ(report.recordsNotNamed, std::vector<std::string>{"::UnnamedType__1"});
        EXPECT_TRUE(report.compilerErrors.empty()) << report.compilerErrors;
    }
}

TEST_F(CompilerOracleTest, TheOracleNoticesATreeThatDiffersFromItsSource)
{
    tree.Fill(tree.NewStruct(u"S"), {{tree.Standard(u"char"), u"c"}, {tree.Standard(u"int"), u"i"}});
    LayoutTree other;
    other.Fill(other.NewStruct(u"S", 1), {{other.Standard(u"char"), u"c"}, {other.Standard(u"int"), u"i"}});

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
