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
    try
    {
        action();
    }
    catch (const PositionedParserException& error)
    {
        if (position != nullptr)
        {
            *position = error.Position();
        }
        return error.Message();
    }
    return {};
}

class RegistryTest : public ::testing::Test
{
protected:
    RegistryTest()
    {
        n = tree.AddNamespace(tree.root, u"N");
        s = tree.AddStruct(n->InnerScope(), u"S");
        a = tree.AddNamespace(tree.root, u"A");
        top = tree.AddStruct(tree.root->InnerScope(), u"T");
        inA = tree.AddStruct(a->InnerScope(), u"InA");
    }

    ModelTree tree;
    Namespace* n;
    Struct* s;
    Namespace* a;
    Struct* top;
    Struct* inA;
};

TEST_F(RegistryTest, ScopedLookupWalksOutwards)
{
    EXPECT_EQ(tree.registry->FindType(TypeName(*s, u"T")), top);
    EXPECT_EQ(tree.registry->FindType(TypeName(*s, u"S")), s);
    EXPECT_EQ(tree.registry->FindType(TypeName(*s, u"N::S")), s);
    EXPECT_EQ(tree.registry->FindType(TypeName(*s, u"::N::S")), s);
    EXPECT_EQ(tree.registry->FindType(TypeName(*s, u"InA")), nullptr);
    EXPECT_EQ(tree.registry->FindType(TypeName(*tree.root, u"S")), nullptr);
    // An inner declaration shadows an outer one of the same name.
    Struct* innerT = tree.AddStruct(n->InnerScope(), u"T");
    EXPECT_EQ(tree.registry->FindType(TypeName(*s, u"T")), innerT);
}

TEST_F(RegistryTest, UsingDirectivesAndDeclarationsLastForTheirLevel)
{
    {
        const TypeBuilder::UsingLevel level(*tree.registry);
        tree.registry->AddUsingNamespace(u"A");
        EXPECT_EQ(tree.registry->FindType(TypeName(*s, u"InA")), inA);
        {
            const TypeBuilder::UsingLevel inner(*tree.registry);
            EXPECT_EQ(tree.registry->FindType(TypeName(*s, u"InA")), inA);
        }
    }
    EXPECT_EQ(tree.registry->FindType(TypeName(*s, u"InA")), nullptr);

    {
        const TypeBuilder::UsingLevel level(*tree.registry);
        tree.registry->AddUsingTypeName(*inA);
        Struct* other = tree.AddStruct(n->InnerScope(), u"Other");
        // A second entry of the same plain name keeps the first.
        auto* sameName = tree.store->Make<Struct>(*tree.store, n, u"InA", false, false, 8, 0);
        tree.registry->AddUsingTypeName(*sameName);
        EXPECT_EQ(tree.registry->FindType(TypeName(*other, u"InA")), inA);
        EXPECT_EQ(tree.registry->FindType(TypeName(*tree.root, u"InA")), inA);
    }
    EXPECT_EQ(tree.registry->FindType(TypeName(*tree.root, u"InA")), nullptr);
}

TEST_F(RegistryTest, UsingLevelsAreBalancedAndTheBaseLevelStays)
{
    EXPECT_EQ(tree.registry->UsingDepth(), 1u);
    try
    {
        const TypeBuilder::UsingLevel level(*tree.registry);
        tree.registry->AddUsingNamespace(u"A");
        throw std::runtime_error("load failed");
    }
    catch (const std::runtime_error&)
    {
    }
    EXPECT_EQ(tree.registry->UsingDepth(), 1u);
    EXPECT_EQ(tree.registry->FindType(TypeName(*s, u"InA")), nullptr);
    tree.registry->ScopeEnd();
    tree.registry->ScopeEnd();
    EXPECT_EQ(tree.registry->UsingDepth(), 1u);
    tree.registry->AddUsingNamespace(u"A");
    EXPECT_EQ(tree.registry->FindType(TypeName(*s, u"InA")), inA);
}

TEST_F(RegistryTest, TypedefReplacementFindsMembersThroughATypedefOfTheirClass)
{
    // typedef struct S_tag S2; with a member type X of S_tag.
    Struct* tag = tree.AddStruct(tree.root->InnerScope(), u"S_tag");
    Struct* x = tree.AddStruct(tag->GetScope(), u"X");
    tree.AddTypedef(tree.root->InnerScope(), tag, u"S2");
    EXPECT_EQ(tree.registry->FindType(TypeName(*n, u"S2::X"), true), x);
    EXPECT_EQ(tree.registry->FindType(TypeName(*n, u"S2::X"), false), nullptr);
    // Through two typedefs.
    tree.AddTypedef(tree.root->InnerScope(), tree.registry->FindType(TypeName(*n, u"S2")), u"S3");
    EXPECT_EQ(tree.registry->FindType(TypeName(*n, u"S3::X"), true), x);
}

TEST_F(RegistryTest, HostLookupTakesFullNames)
{
    EXPECT_EQ(tree.registry->FindType(u"::N::S"), s);
    EXPECT_EQ(tree.registry->FindType(u"N::S"), s);
    EXPECT_EQ(tree.registry->FindType(u"S"), nullptr);
    EXPECT_EQ(tree.registry->FindType(u"::T"), top);
}

TEST_F(RegistryTest, DuplicatesAreErrorsOutsideQuietMode)
{
    auto* second = tree.store->Make<Enum>(*tree.store, n, u"S", 0x77);
    std::uintptr_t position = 0;
    EXPECT_EQ(FailureOf([&] { tree.registry->AddType(TypeName(*n, u"S"), *second, false); }, &position),
              u"Type is multiply defined : ::N::S");
    EXPECT_EQ(position, 0x77u);
    EXPECT_FALSE(tree.registry->AddType(TypeName(*n, u"S"), *second, true));
    EXPECT_EQ(tree.registry->FindType(u"::N::S"), s);
}

TEST_F(RegistryTest, RegisteringTheDefinitionOfAForwardDeclarationCompletesIt)
{
    Struct* forward = tree.AddStruct(tree.root->InnerScope(), u"F", true);
    auto* complete = tree.store->Make<Struct>(*tree.store, tree.root, u"F", false, false, 4, 0);
    tree.AddVariable(complete->GetScope(), tree.Standard(u"int"), u"a");
    EXPECT_FALSE(tree.registry->AddType(TypeName(*tree.root, u"F"), *complete, false));

    EXPECT_EQ(tree.registry->FindType(u"::F"), forward);
    EXPECT_FALSE(forward->IsForwardDeclaration());
    EXPECT_EQ(forward->Members()->Variables().size(), 1u);
    EXPECT_TRUE(*forward == *complete);
    EXPECT_EQ(forward->Pack(), 8);
    // Once complete, a second definition is a duplicate.
    auto* again = tree.store->Make<Struct>(*tree.store, tree.root, u"F", false, false, 8, 0);
    EXPECT_EQ(FailureOf([&] { tree.registry->AddType(TypeName(*tree.root, u"F"), *again, false); }),
              u"Type is multiply defined : ::F");
}

TEST_F(RegistryTest, AForwardDeclarationOfAnotherFamilyIsAMismatch)
{
    auto* forwardUnion = tree.store->Make<Union>(*tree.store, tree.root, u"U", true, false, 8, 0);
    tree.registry->AddType(TypeName(*tree.root, u"U"), *forwardUnion, false);
    auto* asStruct = tree.store->Make<Struct>(*tree.store, tree.root, u"U", false, false, 8, 0x42);
    std::uintptr_t position = 0;
    EXPECT_EQ(
        FailureOf([&] { tree.registry->AddType(TypeName(*tree.root, u"U"), *asStruct, false); }, &position),
        u"Forward declare type mismatch");
    EXPECT_EQ(position, 0x42u);
}

TEST_F(RegistryTest, ConstantsAcceptTheSameValueAgain)
{
    tree.registry->AddSymbolValue(TypeName(*tree.root, u"MAX"), 8, *top);
    tree.registry->AddSymbolValue(TypeName(*tree.root, u"MAX"), 8, *top);
    EXPECT_EQ(tree.registry->FindSymbolValue(TypeName(*s, u"MAX")), 8);
    EXPECT_EQ(tree.registry->FindSymbolValue(TypeName(*s, u"MIN")), std::nullopt);
    EXPECT_EQ(FailureOf([&] { tree.registry->AddSymbolValue(TypeName(*tree.root, u"MAX"), -3, *top); }),
              u"Duplicate constant variable with different value : ::MAX (-3 != 8)");
    // An inner constant shadows the outer one.
    tree.registry->AddSymbolValue(TypeName(*n, u"MAX"), 2, *s);
    EXPECT_EQ(tree.registry->FindSymbolValue(TypeName(*s, u"MAX")), 2);
}

TEST_F(RegistryTest, FunctionsHaveATableOfTheirOwn)
{
    auto* f = tree.store->Make<Function>(*tree.store, n, u"f", FunctionTraits(), 0);
    tree.registry->AddFunction(TypeName(*n, u"f"), *f);
    EXPECT_EQ(tree.registry->FindFunction(TypeName(*s, u"f")), f);
    EXPECT_EQ(tree.registry->FindFunction(u"::N::f"), f);
    EXPECT_EQ(tree.registry->FindType(u"::N::f"), nullptr);
    EXPECT_EQ(FailureOf([&] { tree.registry->AddFunction(TypeName(*n, u"f"), *f); }),
              u"Type is multiply defined : ::N::f");
    // A using declaration that brings in a type does not make it a function.
    const TypeBuilder::UsingLevel level(*tree.registry);
    tree.registry->AddUsingTypeName(*inA);
    EXPECT_EQ(tree.registry->FindFunction(TypeName(*s, u"InA")), nullptr);
}

TEST_F(RegistryTest, ARegistryOnABaseFindsItsTypesAndLeavesItUnchanged)
{
    tree.registry->AddSymbolValue(TypeName(*tree.root, u"MAX"), 8, *top);
    (void)tree.registry->GetNewDelegateName(u"");
    const std::shared_ptr<const DefinitionStore> base = tree.store;
    auto store = DefinitionStore::Create(base);
    TypeBuilder overlay(*store, tree.registry);

    EXPECT_EQ(overlay.FindType(TypeName(*s, u"T")), top);
    EXPECT_EQ(overlay.FindSymbolValue(TypeName(*s, u"MAX")), 8);
    EXPECT_EQ(overlay.GetNewDelegateName(u""), u"__Delegate2");
    auto* added = store->Make<Struct>(*store, tree.root, u"Added", false, false, 8, 0);
    EXPECT_TRUE(overlay.AddType(TypeName(*tree.root, u"Added"), *added, false));
    EXPECT_EQ(overlay.FindType(u"::Added"), added);
    EXPECT_EQ(tree.registry->FindType(u"::Added"), nullptr);
    auto* clash = store->Make<Struct>(*store, tree.root, u"T", false, false, 8, 0);
    EXPECT_EQ(FailureOf([&] { overlay.AddType(TypeName(*tree.root, u"T"), *clash, false); }),
              u"Type is multiply defined : ::T");
}

TEST(PositionedParserExceptionTest, WhatIsTheMessageInUtf8)
{
    const PositionedParserException error(u"Unknown type - caf\u00e9", 7);
    EXPECT_STREQ(error.what(), "Unknown type - caf\xc3\xa9");
    EXPECT_EQ(error.Position(), 7u);
}

} // namespace
