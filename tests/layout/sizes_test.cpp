// Sizes and alignments of built-in types, pointers, references, arrays, enums, function pointers
// and typedefs on both targets; the alignment helpers; the packing that governs a definition.
#include "LayoutFixture.h"

#include <gtest/gtest.h>

namespace
{

using namespace VantrelTest;

// Each row gives one number per target, used both as the expected size and as the expected
// alignment.
struct BuiltIn
{
    const char16_t* text;
    bool isUnsigned;
    // This is a `long` added to the text, not a statement about it: with "long" it makes `long
    // long` of 8 bytes, with "int" a `long int` of 4, with "double" a `long double` of 8.
    bool isLong;
    std::int32_t win32;
    std::int32_t win64;
};

// Every built-in type has its size as its natural alignment.
const BuiltIn BuiltIns[] = {
    {u"bool", false, false, 1, 1},
    {u"char", false, false, 1, 1},
    {u"char", true, false, 1, 1},
    {u"__int8", false, false, 1, 1},
    {u"short", false, false, 2, 2},
    {u"short int", true, false, 2, 2},
    {u"wchar_t", false, false, 2, 2},
    {u"__int16", false, false, 2, 2},
    {u"int", false, false, 4, 4},
    {u"int", true, false, 4, 4},
    {u"__int32", false, false, 4, 4},
    {u"float", false, false, 4, 4},
    {u"errno_t", false, false, 4, 4},
    {u"__ptr32", false, false, 4, 4},
    {u"__int64", false, false, 8, 8},
    {u"double", false, false, 8, 8},
    {u"__ptr64", false, false, 8, 8},
    {u"size_t", false, false, 4, 8},
    // `long` stays 4 on both targets; only `long long` is 8, and `long double` is a double.
    {u"long", false, false, 4, 4},
    {u"long", true, false, 4, 4},
    {u"int", false, true, 4, 4},
    {u"long", false, true, 8, 8},
    {u"long", true, true, 8, 8},
    {u"double", false, true, 8, 8},
};

TEST(BuiltInTypeSizeTest, SizeAndAlignmentOnBothTargets)
{
    LayoutTree tree;
    for (const BuiltIn& builtIn : BuiltIns)
    {
        StandardType* type = tree.Standard(builtIn.text, builtIn.isUnsigned, builtIn.isLong);
        const std::string name = type->NameUtf8();
        EXPECT_EQ(DefinitionTypeSizer::GetDefinitionSize(*type), builtIn.win32) << name;
        EXPECT_EQ(DefinitionTypeSizer::GetDefinitionSize(*type, LayoutTarget::Win64), builtIn.win64) << name;
        EXPECT_EQ(StructByteAligner::GetAlignment(*type), builtIn.win32) << name;
        EXPECT_EQ(StructByteAligner::GetAlignment(*type, LayoutTarget::Win64), builtIn.win64) << name;
        // A pack only lowers an alignment: under 2 a double's 8 becomes 2, while a char stays at
        // 1.
        EXPECT_EQ(StructByteAligner::GetAlignment(*type, 2), std::min(builtIn.win32, 2)) << name;
    }
}

// A variable of `int` (or of `type`) declared as `declarator` in namespace scope or in a struct.
struct DeclaratorCase
{
    // The label shows the declaration in C for the reader of the table; the test body takes its
    // input from the declarator and the scope.
    const char* what;
    Declarator declarator;
    // The scope is part of the input because the same declarator can mean different things: `int&
    // v` on Win64 is an 8-byte pointer as a member and a 4-byte int as a variable.
    bool inRecord;
    std::int32_t win32Size;
    std::int32_t win32Alignment;
    std::int32_t win64Size;
    std::int32_t win64Alignment;
};

class DeclaratorSizeTest : public testing::TestWithParam<DeclaratorCase>
{
};

TEST_P(DeclaratorSizeTest, SizeAndAlignmentOnBothTargets)
{
    const DeclaratorCase& sample = GetParam();
    LayoutTree tree;
    // The cast gives both branches of the conditional a common pointer type. The struct is created
    // only for the rows that need a record around the variable.
    Definition* owner = sample.inRecord ? static_cast<Definition*>(tree.NewStruct(u"S")) : tree.root;
    Variable* variable = tree.Member(owner, tree.Standard(u"int"), u"v", sample.declarator);
    EXPECT_EQ(DefinitionTypeSizer::GetDefinitionSize(*variable), sample.win32Size);
    EXPECT_EQ(StructByteAligner::GetAlignment(*variable), sample.win32Alignment);
    EXPECT_EQ(DefinitionTypeSizer::GetDefinitionSize(*variable, LayoutTarget::Win64), sample.win64Size);
    EXPECT_EQ(StructByteAligner::GetAlignment(*variable, LayoutTarget::Win64), sample.win64Alignment);
}

// Size and alignment move independently in several rows. `int v[2][3]` is 6 * 4 = 24 bytes but
// keeps alignment 4; `int* v[]` takes 0 bytes and still has a pointer's alignment, 8 on Win64;
// align(16) raises the alignment of an int without changing its 4 bytes, and align(2) cannot lower
// it below 4.
INSTANTIATE_TEST_SUITE_P(
    Declarators, DeclaratorSizeTest,
    testing::Values(DeclaratorCase{"int v", {}, true, 4, 4, 4, 4},
                    DeclaratorCase{"int* v", Declarator().Pointer(u"*"), true, 4, 4, 8, 8},
                    DeclaratorCase{"int** v", Declarator().Pointer(u"**"), false, 4, 4, 8, 8},
                    DeclaratorCase{"int* __ptr64 v", Declarator().Pointer(u"*").Width(8), true, 8, 8, 8, 8},
                    DeclaratorCase{"int* __ptr32 v", Declarator().Pointer(u"*").Width(4), true, 4, 4, 4, 4},
                    // A reference member is stored as a pointer; a reference elsewhere is its referent.
                    DeclaratorCase{"int& v (member)", Declarator().Pointer(u"&"), true, 4, 4, 8, 8},
                    DeclaratorCase{"int& v (variable)", Declarator().Pointer(u"&"), false, 4, 4, 4, 4},
                    DeclaratorCase{"int v[2][3]", Declarator().Array({2, 3}), true, 24, 4, 24, 4},
                    DeclaratorCase{"int* v[10]", Declarator().Pointer(u"*").Array({10}), true, 40, 4, 80, 8},
                    // One pointer, whatever the array it points to.
                    DeclaratorCase{"int (*v)[4][2]", Declarator().PointerToArray({4, 2}), true, 4, 4, 8, 8},
                    // A flexible or zero-length array member takes no room; elsewhere `int v[]` is a
                    // parameter or an extern declaration, a pointer.
                    DeclaratorCase{"int v[] (member)", Declarator().Flexible(), true, 0, 4, 0, 4},
                    DeclaratorCase{"int v[0] (member)", Declarator().Array({0}), true, 0, 4, 0, 4},
                    DeclaratorCase{"int* v[]", Declarator().Pointer(u"*").Flexible(), true, 0, 4, 0, 8},
                    DeclaratorCase{"int v[] (variable)", Declarator().Flexible(), false, 4, 4, 8, 8},
                    DeclaratorCase{"__declspec(align(16)) int v", Declarator().Align(16), true, 4, 16, 4, 16},
                    DeclaratorCase{"__declspec(align(2)) int v", Declarator().Align(2), true, 4, 4, 4, 4}));

TEST(TypeSizeTest, EnumsFunctionPointersAndKindsWithoutSize)
{
    LayoutTree tree;
    Enum* color = tree.NewEnum(u"Color");
    FunctionPointer* callback = tree.FunctionType(u"PFN");
    Struct* s = tree.NewStruct(u"S");
    Function* method = tree.Method(s, u"f", false);
    // An enum is 4 bytes on both targets, while the function pointer type follows the target's
    // pointer size without any `*` in a declarator.
    EXPECT_EQ(DefinitionTypeSizer::GetDefinitionSize(*color), 4);
    EXPECT_EQ(DefinitionTypeSizer::GetDefinitionSize(*color, LayoutTarget::Win64), 4);
    EXPECT_EQ(DefinitionTypeSizer::GetDefinitionSize(*callback), 4);
    EXPECT_EQ(DefinitionTypeSizer::GetDefinitionSize(*callback, LayoutTarget::Win64), 8);
    EXPECT_EQ(StructByteAligner::GetAlignment(*callback, LayoutTarget::Win64), 8);
    // Kinds that are no type: a method, a namespace, an enum value, a parameter.
    const Definition* none[] = {method, tree.root, &AsDefinition(*color->Values().front()),
                                callback->ReturnParameter()};
    for (const Definition* definition : none)
    {
        // For these kinds the answer is 0 in both calls, not an error. A caller that adds such
        // sizes up or passes the alignment on to GetAlignedSize gets its position back unchanged.
        EXPECT_EQ(DefinitionTypeSizer::GetDefinitionSize(*definition), 0) << definition->NameUtf8();
        EXPECT_EQ(StructByteAligner::GetAlignment(*definition), 0) << definition->NameUtf8();
    }
}

TEST(TypeSizeTest, TypedefsAddTheirDeclaratorToTheType)
{
    LayoutTree tree;
    StandardType* integer = tree.Standard(u"int");
    Typedef* handle = tree.Alias(tree.Standard(u"void"), u"HANDLE");
    Typedef* row = tree.Alias(integer, u"ROW", Declarator().Array({3}));
    // The dimensions of a typedef multiply those of the type it names: GRID is 2 rows of ROW, each
    // 3 ints, so 2 * 3 * 4 = 24 bytes.
    Typedef* grid = tree.Alias(row, u"GRID", Declarator().Array({2}));
    Typedef* pointers = tree.Alias(integer, u"PTRS", Declarator().Pointer(u"*").Array({4}));
    FunctionPointer* function = tree.FunctionType(u"PFN");
    // The `*` here belongs to the function pointer that PFN already is and must not count as a
    // further level or a further factor. The array of 3 then gives 3 * 4 = 12 bytes on Win32 and 3
    // * 8 = 24 on Win64.
    Typedef* callback = tree.Alias(function, u"PFN", Declarator().Pointer(u"*"));
    Struct* s = tree.NewStruct(u"S");
    Variable* callbacks = tree.Member(s, callback, u"cb", Declarator().Array({3}));
    Variable* opaque = tree.Member(s, handle, u"h", Declarator().Pointer(u"*"));

    // `typedef void HANDLE;` names void: a `HANDLE*` member is one pointer.
    EXPECT_EQ(DefinitionTypeSizer::GetDefinitionSize(*opaque), 4);
    EXPECT_EQ(DefinitionTypeSizer::GetDefinitionSize(*opaque, LayoutTarget::Win64), 8);
    EXPECT_EQ(StructByteAligner::GetAlignment(*opaque, LayoutTarget::Win64), 8);
    EXPECT_EQ(DefinitionTypeSizer::GetDefinitionSize(*grid), 24);
    // The typedef is an array of 4 pointers, not a pointer to an array, so Win64 gives 4 * 8 = 32.
    EXPECT_EQ(DefinitionTypeSizer::GetDefinitionSize(*pointers, LayoutTarget::Win64), 32);
    // `void (*cb[3])(int)` is three pointers, not nine.
    EXPECT_EQ(DefinitionTypeSizer::GetDefinitionSize(*callbacks), 12);
    EXPECT_EQ(DefinitionTypeSizer::GetDefinitionSize(*callbacks, LayoutTarget::Win64), 24);
}

TEST(TypeSizeTest, ATypedefAlignmentReplacesTheOneBelowIt)
{
    LayoutTree tree;
    StandardType* real = tree.Standard(u"double");
    Typedef* wide = tree.Alias(real, u"WIDE", Declarator().Align(64));
    // NARROW demands less than WIDE below it, which tells replacing apart from taking the largest:
    // the largest of 2, 64 and 8 would be 64, and none of the results for NARROW is.
    Typedef* narrow = tree.Alias(wide, u"NARROW", Declarator().Align(2));
    Struct* s = tree.NewStruct(u"S");
    tree.Member(s, tree.Standard(u"char"), u"c");
    Variable* asWide = tree.Member(s, wide, u"w");
    Variable* asNarrow = tree.Member(s, narrow, u"n");
    Variable* narrowArray = tree.Member(s, narrow, u"a", Declarator().Array({2}));

    // The size stays the double's; the member is aligned to max(natural, demanded).
    EXPECT_EQ(DefinitionTypeSizer::GetDefinitionSize(*wide), 8);
    EXPECT_EQ(StructByteAligner::GetAlignment(*asWide), 64);
    // For a single member the demand of 2 is compared with the double's natural 8 and the larger
    // one wins.
    EXPECT_EQ(StructByteAligner::GetAlignment(*asNarrow), 8);
    // An array keeps its element's own alignment: NARROW's 2 replaced WIDE's 64 and the double's 8.
    EXPECT_EQ(StructByteAligner::GetAlignment(*narrowArray), 2);
    // Win64 rounds an array up to its element's alignment.
    Variable* wideArray = tree.Member(s, wide, u"wa", Declarator().Array({3, 2}));
    // Win32 multiplies the plain element size: 3 * 2 * 8 = 48, with no regard to the 64 that WIDE
    // demands.
    EXPECT_EQ(DefinitionTypeSizer::GetDefinitionSize(*wideArray), 48);
    // The rounding works on each dimension from the inside out: the inner [2] is 16 bytes, rounded
    // to 64, and three of those make 192. Rounding only the total of 48 would give 64.
    EXPECT_EQ(DefinitionTypeSizer::GetDefinitionSize(*wideArray, LayoutTarget::Win64), 192);
}

TEST(AlignedSizeTest, RoundsUpToTheAlignment)
{
    EXPECT_EQ(StructByteAligner::GetAlignedSize(5, 4), 8);
    EXPECT_EQ(StructByteAligner::GetAlignedSize(8, 4), 8);
    // An alignment of 0 or below leaves the size as it is. Zero does occur, since GetAlignment
    // returns it for unknown layouts and for kinds that are no type.
    EXPECT_EQ(StructByteAligner::GetAlignedSize(5, 0), 5);
    EXPECT_EQ(StructByteAligner::GetAlignedSize(0, 16), 0);
    EXPECT_EQ(StructByteAligner::GetAlignedSize(5, -1), 5);
}

TEST(AlignerVariableTypeTest, OnlyThePrimitiveSizes)
{
    EXPECT_EQ(StructByteAligner::GetAlignerVariableType(1), AlignerVariableType::UInt8);
    EXPECT_EQ(StructByteAligner::GetAlignerVariableType(2), AlignerVariableType::Int16);
    EXPECT_EQ(StructByteAligner::GetAlignerVariableType(4), AlignerVariableType::Int32);
    EXPECT_EQ(StructByteAligner::GetAlignerVariableType(8), AlignerVariableType::Double);
    // A size without a matching primitive gives nullopt, so the result must be tested before use.
    // Being a power of two is not enough, as 16 shows.
    EXPECT_EQ(StructByteAligner::GetAlignerVariableType(3), std::nullopt);
    EXPECT_EQ(StructByteAligner::GetAlignerVariableType(16), std::nullopt);
}

TEST(PackingHelperTest, NearestRecordOfTheParentChain)
{
    LayoutTree tree;
    Struct* outer = tree.NewStruct(u"Outer", 2);
    // The last argument puts Inner inside Outer, so the chain above innerMember holds two records
    // with different packs, 4 and 2.
    Struct* inner = tree.NewStruct(u"Inner", 4, std::nullopt, outer);
    Variable* innerMember = tree.Member(inner, tree.Standard(u"double"), u"d");
    Variable* outerMember = tree.Member(outer, tree.Standard(u"double"), u"d");
    Variable* global = tree.Member(tree.root, tree.Standard(u"double"), u"g");
    Typedef* alias = tree.Alias(inner, u"INNER");

    // The nearest record wins even though the outer pack is tighter. The second argument is the
    // fallback, returned for the global and for a null definition, which have no record to ask.
    EXPECT_EQ(DefinitionPackingHelper::GetPackingSize(innerMember, 8), 4);
    EXPECT_EQ(DefinitionPackingHelper::GetPackingSize(outerMember, 8), 2);
    EXPECT_EQ(DefinitionPackingHelper::GetPackingSize(global, 8), 8);
    // A typedef answers with the pack of the record it names.
    EXPECT_EQ(DefinitionPackingHelper::GetPackingSize(alias, 8), 4);
    EXPECT_EQ(DefinitionPackingHelper::GetPackingSize(nullptr, 16), 16);
    EXPECT_EQ(StructByteAligner::GetAlignment(*outerMember), 2);
    EXPECT_EQ(StructByteAligner::GetAlignment(*global), 8);
    // A pack passed explicitly takes the place of the record's own: the double in Outer gets 4,
    // not the 2 it has by default.
    EXPECT_EQ(StructByteAligner::GetAlignment(*outerMember, 4), 4);
}

TEST(PackingHelperTest, ACompletedForwardDeclarationTakesThePackOfItsDefinition)
{
    // typedef struct S* PS; under the default pack, then #pragma pack(1) struct S { char c; int i; }.
    LayoutTree tree;
    // The forward declaration carries pack 8 and the definition pack 1, so the expectations can
    // tell which of the two is used.
    Struct* forward = tree.AddStruct(tree.root->InnerScope(), u"S", true, 8);
    auto* complete =
        tree.store->Make<Struct>(*tree.store, tree.root, u"S", false, false, 1, tree.NextPosition());
    tree.Member(complete, tree.Standard(u"char"), u"c");
    tree.Member(complete, tree.Standard(u"int"), u"i");
    // From here on the forward struct answers with the pack and the members of the definition, so
    // pointers taken to it earlier stay usable.
    forward->ReplaceDefinition(*complete);

    EXPECT_EQ(DefinitionPackingHelper::GetPackingSize(forward, 8), 1);
    // A host reading Pack() lays the members out as the layout does.
    EXPECT_EQ(forward->Pack(), 1);
    // Under pack 1 the int directly follows the char: 1 + 4 = 5 bytes. The forward declaration's
    // pack of 8 would put it at 4 and give 8 bytes.
    EXPECT_EQ(DefinitionTypeSizer::GetDefinitionSize(*forward), 5);
    EXPECT_EQ(StructByteAligner::GetAlignment(*forward), 1);
    EXPECT_EQ(RecordLayouts::GetRecordLayout(*forward).members.at(1).offset, 1);
}

TEST(TypeHelpersTest, CountsPointerMarksOnly)
{
    LayoutTree tree;
    StandardType* integer = tree.Standard(u"int");
    EXPECT_EQ(TypeHelpers::GetPointerCount(*tree.Member(tree.root, integer, u"a")), 0);
    EXPECT_EQ(
        TypeHelpers::GetPointerCount(*tree.Member(tree.root, integer, u"b", Declarator().Pointer(u"**"))), 2);
    // The `&` is skipped, so `*&` counts 1. Code that needs to know about a reference cannot learn
    // it from this count.
    EXPECT_EQ(
        TypeHelpers::GetPointerCount(*tree.Member(tree.root, integer, u"c", Declarator().Pointer(u"*&"))), 1);
}

} // namespace
