// The type registry on hand-built trees: scoped lookup (outwards, through using directives and
// declarations, through typedefs of classes), the host's lookup, registration with duplicates and
// the completion of forward declarations, constants, using levels, and a registry on a base.
#include "ModelFixture.h"
#include "parser/model/PositionedParserException.h"
#include "parser/platform/Text.h"

#include <gtest/gtest.h>

namespace
{

using namespace Vantrel::Parser;
using VantrelTest::ModelTree;

// The message of the PositionedParserException that `action` raises; empty when it raises none.
template <class Action> std::u16string FailureOf(const Action& action, std::uintptr_t* position = nullptr)
{
    // Other exception types pass through to GoogleTest and fail the test there.
    try
    {
        action();
    }
    catch (const PositionedParserException& error)
    {
        // The position is written only when the exception was raised, so callers set it to a start
        // value first.
        if (position != nullptr)
        {
            *position = error.Position();
        }
        return error.Message();
    }
    return {};
}

// The common tree is N with S, A with InA, and T at the root. InA can be reached from S only
// through a using entry or a qualified name, which the tests on using levels rely on.
class RegistryTest : public ::testing::Test
{
protected:
    // Members are initialised in the order of their declaration, so the tree has to stay first and
    // each namespace ahead of the struct placed in it.
    ModelTree mTree;
    Namespace* mN = mTree.AddNamespace(mTree.root, u"N");
    Struct* mS = mTree.AddStruct(mN->InnerScope(), u"S");
    Namespace* mA = mTree.AddNamespace(mTree.root, u"A");
    Struct* mTop = mTree.AddStruct(mTree.root->InnerScope(), u"T");
    Struct* mInA = mTree.AddStruct(mA->InnerScope(), u"InA");
};

TEST_F(RegistryTest, ScopedLookupWalksOutwards)
{
    // Tried in turn are ::N::S::T, ::N::T and ::T, and the last one matches.
    EXPECT_EQ(mTree.registry->FindType(TypeName(*mS, u"T")), mTop);
    EXPECT_EQ(mTree.registry->FindType(TypeName(*mS, u"S")), mS);
    // The qualified name is walked as a whole: ::N::S::N::S and ::N::N::S fail before ::N::S is
    // found.
    EXPECT_EQ(mTree.registry->FindType(TypeName(*mS, u"N::S")), mS);
    EXPECT_EQ(mTree.registry->FindType(TypeName(*mS, u"::N::S")), mS);
    // The walk goes outwards only. It does not look into the sibling A, nor, below, from the root
    // down into N.
    EXPECT_EQ(mTree.registry->FindType(TypeName(*mS, u"InA")), nullptr);
    EXPECT_EQ(mTree.registry->FindType(TypeName(*mTree.root, u"S")), nullptr);
    // An inner declaration shadows an outer one of the same name.
    Struct* innerT = mTree.AddStruct(mN->InnerScope(), u"T");
    // ::N::T now exists and is tried before ::T.
    EXPECT_EQ(mTree.registry->FindType(TypeName(*mS, u"T")), innerT);
}

TEST_F(RegistryTest, UsingDirectivesAndDeclarationsLastForTheirLevel)
{
    {
        // The guard opens a level and ends it on destruction, so what is added in this block goes
        // away with it.
        const TypeBuilder::UsingLevel level(*mTree.registry);
        mTree.registry->AddUsingNamespace(u"A");
        EXPECT_EQ(mTree.registry->FindType(TypeName(*mS, u"InA")), mInA);
        {
            const TypeBuilder::UsingLevel inner(*mTree.registry);
            // A nested level still sees the directives of the levels around it.
            EXPECT_EQ(mTree.registry->FindType(TypeName(*mS, u"InA")), mInA);
        }
    }
    EXPECT_EQ(mTree.registry->FindType(TypeName(*mS, u"InA")), nullptr);

    {
        const TypeBuilder::UsingLevel level(*mTree.registry);
        // The entry is kept under the plain name InA, without its namespace.
        mTree.registry->AddUsingTypeName(*mInA);
        Struct* other = mTree.AddStruct(mN->InnerScope(), u"Other");
        // A second entry of the same plain name keeps the first.
        auto* sameName = mTree.store->Make<Struct>(*mTree.store, mN, u"InA", false, false, 8, 0);
        // The second struct was only made in the store, not registered, so ::N::InA is no type the
        // walk could find. The lookups below thus show which using entry was kept.
        mTree.registry->AddUsingTypeName(*sameName);
        EXPECT_EQ(mTree.registry->FindType(TypeName(*other, u"InA")), mInA);
        EXPECT_EQ(mTree.registry->FindType(TypeName(*mTree.root, u"InA")), mInA);
    }
    EXPECT_EQ(mTree.registry->FindType(TypeName(*mTree.root, u"InA")), nullptr);
}

TEST_F(RegistryTest, UsingLevelsAreBalancedAndTheBaseLevelStays)
{
    // One level exists before any guard opens one.
    EXPECT_EQ(mTree.registry->UsingDepth(), 1u);
    try
    {
        // The throw below leaves this block early, and unwinding must still end the level, or the
        // directive for A would stay in force for later lookups.
        const TypeBuilder::UsingLevel level(*mTree.registry);
        mTree.registry->AddUsingNamespace(u"A");
        throw std::runtime_error("load failed");
    }
    catch (const std::runtime_error&)
    {
    }
    EXPECT_EQ(mTree.registry->UsingDepth(), 1u);
    EXPECT_EQ(mTree.registry->FindType(TypeName(*mS, u"InA")), nullptr);
    // No guard is open, so these two calls have no level of their own to end; the base level has
    // to survive both.
    mTree.registry->ScopeEnd();
    mTree.registry->ScopeEnd();
    EXPECT_EQ(mTree.registry->UsingDepth(), 1u);
    // The level that is left still works: a directive added to it is honoured.
    mTree.registry->AddUsingNamespace(u"A");
    EXPECT_EQ(mTree.registry->FindType(TypeName(*mS, u"InA")), mInA);
}

TEST_F(RegistryTest, TypedefReplacementFindsMembersThroughATypedefOfTheirClass)
{
    // typedef struct S_tag S2; with a member type X of S_tag.
    Struct* tag = mTree.AddStruct(mTree.root->InnerScope(), u"S_tag");
    Struct* x = mTree.AddStruct(tag->GetScope(), u"X");
    mTree.AddTypedef(mTree.root->InnerScope(), tag, u"S2");
    // No type is registered as ::S2::X. With the flag set, the typedef S2 is replaced by its class
    // S_tag and ::S_tag::X is found; without it the lookup gives null.
    EXPECT_EQ(mTree.registry->FindType(TypeName(*mN, u"S2::X"), true), x);
    EXPECT_EQ(mTree.registry->FindType(TypeName(*mN, u"S2::X"), false), nullptr);
    // Through two typedefs.
    mTree.AddTypedef(mTree.root->InnerScope(), mTree.registry->FindType(TypeName(*mN, u"S2")), u"S3");
    // The replacement repeats: S3 leads to S2, and S2 to S_tag.
    EXPECT_EQ(mTree.registry->FindType(TypeName(*mN, u"S3::X"), true), x);
}

TEST_F(RegistryTest, HostLookupTakesFullNames)
{
    EXPECT_EQ(mTree.registry->FindType(u"::N::S"), mS);
    // The missing root is added, but there is no scope to walk, so plain S is looked up as ::S and
    // not found.
    EXPECT_EQ(mTree.registry->FindType(u"N::S"), mS);
    EXPECT_EQ(mTree.registry->FindType(u"S"), nullptr);
    EXPECT_EQ(mTree.registry->FindType(u"::T"), mTop);
}

TEST_F(RegistryTest, DuplicatesAreErrorsOutsideQuietMode)
{
    // An enum against the registered struct S: the clash is about the name, whatever the kind of
    // type.
    auto* second = mTree.store->Make<Enum>(*mTree.store, mN, u"S", 0x77);
    std::uintptr_t position = 0;
    EXPECT_EQ(FailureOf([&] { mTree.registry->AddType(TypeName(*mN, u"S"), *second, false); }, &position),
              u"Type is multiply defined : ::N::S");
    // The error points at the newcomer, not at the definition registered first.
    EXPECT_EQ(position, 0x77u);
    // Quiet mode reports the duplicate by returning false, and the first entry stays.
    EXPECT_FALSE(mTree.registry->AddType(TypeName(*mN, u"S"), *second, true));
    EXPECT_EQ(mTree.registry->FindType(u"::N::S"), mS);
}

TEST_F(RegistryTest, RegisteringTheDefinitionOfAForwardDeclarationCompletesIt)
{
    Struct* forward = mTree.AddStruct(mTree.root->InnerScope(), u"F", true);
    // Make only creates the object; unlike a struct added through the fixture's tree, it is not
    // registered until AddType below.
    auto* complete = mTree.store->Make<Struct>(*mTree.store, mTree.root, u"F", false, false, 4, 0);
    mTree.AddVariable(complete->GetScope(), mTree.Standard(u"int"), u"a");
    // False, because no entry was added: the forward declaration keeps its place in the table and
    // is completed from this object.
    EXPECT_FALSE(mTree.registry->AddType(TypeName(*mTree.root, u"F"), *complete, false));

    // Pointers handed out before the completion stay valid and now show the members of the
    // definition.
    EXPECT_EQ(mTree.registry->FindType(u"::F"), forward);
    EXPECT_FALSE(forward->IsForwardDeclaration());
    EXPECT_EQ(forward->Members()->Variables().size(), 1u);
    // The two objects count as the same definition, although their addresses differ.
    EXPECT_TRUE(*forward == *complete);
    // The pack of the definition, under which the members lie.
    EXPECT_EQ(forward->Pack(), 4);
    // Once complete, a second definition is a duplicate.
    auto* again = mTree.store->Make<Struct>(*mTree.store, mTree.root, u"F", false, false, 8, 0);
    EXPECT_EQ(FailureOf([&] { mTree.registry->AddType(TypeName(*mTree.root, u"F"), *again, false); }),
              u"Type is multiply defined : ::F");
}

TEST_F(RegistryTest, AForwardDeclarationOfAnotherFamilyIsAMismatch)
{
    // A union and a struct of the same name cannot complete each other, even though the union is
    // only declared. The message differs from that of a duplicate, and the position is again that
    // of the later object.
    auto* forwardUnion = mTree.store->Make<Union>(*mTree.store, mTree.root, u"U", true, false, 8, 0);
    mTree.registry->AddType(TypeName(*mTree.root, u"U"), *forwardUnion, false);
    auto* asStruct = mTree.store->Make<Struct>(*mTree.store, mTree.root, u"U", false, false, 8, 0x42);
    std::uintptr_t position = 0;
    EXPECT_EQ(
        FailureOf([&] { mTree.registry->AddType(TypeName(*mTree.root, u"U"), *asStruct, false); }, &position),
        u"Forward declare type mismatch");
    EXPECT_EQ(position, 0x42u);
}

TEST_F(RegistryTest, ConstantsAcceptTheSameValueAgain)
{
    mTree.registry->AddSymbolValue(TypeName(*mTree.root, u"MAX"), 8, *mTop);
    mTree.registry->AddSymbolValue(TypeName(*mTree.root, u"MAX"), 8, *mTop);
    EXPECT_EQ(mTree.registry->FindSymbolValue(TypeName(*mS, u"MAX")), 8);
    EXPECT_EQ(mTree.registry->FindSymbolValue(TypeName(*mS, u"MIN")), std::nullopt);
    // The message gives the new value first and the stored one second.
    EXPECT_EQ(FailureOf([&] { mTree.registry->AddSymbolValue(TypeName(*mTree.root, u"MAX"), -3, *mTop); }),
              u"Duplicate constant variable with different value : ::MAX (-3 != 8)");
    // An inner constant shadows the outer one.
    mTree.registry->AddSymbolValue(TypeName(*mN, u"MAX"), 2, *mS);
    // The walk from S meets ::N::MAX with 2 before it gets to ::MAX with 8.
    EXPECT_EQ(mTree.registry->FindSymbolValue(TypeName(*mS, u"MAX")), 2);
}

TEST_F(RegistryTest, FunctionsHaveATableOfTheirOwn)
{
    auto* f = mTree.store->Make<Function>(*mTree.store, mN, u"f", FunctionTraits(), 0);
    mTree.registry->AddFunction(TypeName(*mN, u"f"), *f);
    EXPECT_EQ(mTree.registry->FindFunction(TypeName(*mS, u"f")), f);
    EXPECT_EQ(mTree.registry->FindFunction(u"::N::f"), f);
    // The same full name finds nothing among the types, so a function does not clash with a type
    // lookup.
    EXPECT_EQ(mTree.registry->FindType(u"::N::f"), nullptr);
    // Registering the very same object again is an error too, unlike a constant with an equal
    // value.
    EXPECT_EQ(FailureOf([&] { mTree.registry->AddFunction(TypeName(*mN, u"f"), *f); }),
              u"Type is multiply defined : ::N::f");
    // A using declaration that brings in a type does not make it a function.
    const TypeBuilder::UsingLevel level(*mTree.registry);
    mTree.registry->AddUsingTypeName(*mInA);
    EXPECT_EQ(mTree.registry->FindFunction(TypeName(*mS, u"InA")), nullptr);
}

TEST_F(RegistryTest, ARegistryOnABaseFindsItsTypesAndLeavesItUnchanged)
{
    // The base gets a constant and uses up the first delegate number before the overlay is made,
    // so that the overlay has both to take over.
    mTree.registry->AddSymbolValue(TypeName(*mTree.root, u"MAX"), 8, *mTop);
    (void)mTree.registry->GetNewDelegateName(u"");
    const std::shared_ptr<const DefinitionStore> base = mTree.store;
    auto store = DefinitionStore::Create(base);
    TypeBuilder overlay(*store, mTree.registry);

    EXPECT_EQ(overlay.FindType(TypeName(*mS, u"T")), mTop);
    EXPECT_EQ(overlay.FindSymbolValue(TypeName(*mS, u"MAX")), 8);
    // Numbering goes on from the base; starting at 1 again would give a name the base has already
    // handed out.
    EXPECT_EQ(overlay.GetNewDelegateName(u""), u"__Delegate2");
    auto* added = store->Make<Struct>(*store, mTree.root, u"Added", false, false, 8, 0);
    // True this time, since the name is new and an entry was added. It goes into the overlay
    // alone, as the null from the base registry below shows.
    EXPECT_TRUE(overlay.AddType(TypeName(*mTree.root, u"Added"), *added, false));
    EXPECT_EQ(overlay.FindType(u"::Added"), added);
    EXPECT_EQ(mTree.registry->FindType(u"::Added"), nullptr);
    auto* clash = store->Make<Struct>(*store, mTree.root, u"T", false, false, 8, 0);
    // Duplicates are looked for in the base as well, so an overlay cannot redefine T.
    EXPECT_EQ(FailureOf([&] { overlay.AddType(TypeName(*mTree.root, u"T"), *clash, false); }),
              u"Type is multiply defined : ::T");
}

TEST(PositionedParserExceptionTest, WhatIsTheMessageInUtf8)
{
    const PositionedParserException error(u"Unknown type - caf\u00e9", 7);
    // The one character U+00E9 becomes the two bytes C3 A9; Message keeps UTF-16, while what()
    // must give bytes.
    EXPECT_STREQ(error.what(), "Unknown type - caf\xc3\xa9");
    EXPECT_EQ(error.Position(), 7u);
}

} // namespace
