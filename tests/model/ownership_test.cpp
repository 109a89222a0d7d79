// Who keeps a tree alive: any handle a host holds (a leaf definition, a list, a type, a scope) keeps
// the whole tree and its registry, so the host can still walk members and the parent chain after
// dropping everything else; and dropping every handle frees everything (the sanitizer build checks
// for leaks, and the store's object count for what it held).
#include "ModelFixture.h"
#include "vantrel/parser/NamespaceNavigator.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <unordered_map>

namespace
{

using namespace Vantrel::Parser;
using VantrelTest::ModelTree;

// A tree N::Outer { struct Inner { int x; } ; Inner* next; } with a forward declaration of Outer at
// the top completed by the definition in N, as loading leaves it; gives a handle to x.
std::shared_ptr<const IDefinition> BuildAndKeepALeaf(std::weak_ptr<DefinitionStore>& watch)
{
    ModelTree tree;
    watch = tree.store;
    Namespace* n = tree.AddNamespace(tree.root, u"N");
    Struct* forward = tree.AddStruct(tree.root->InnerScope(), u"Outer", true);
    auto* outer = tree.store->Make<Struct>(*tree.store, n, u"Outer", false, false, 8, 0);
    Struct* inner = tree.AddStruct(outer->GetScope(), u"Inner");
    Variable* x = tree.AddVariable(inner->GetScope(), tree.Standard(u"int"), u"x");
    tree.AddVariable(outer->GetScope(), inner, u"next", u"*");
    forward->ReplaceDefinition(*outer);
    return x->Handle();
}

TEST(OwnershipTest, AKeptLeafWalksToTheRootAfterEverythingElseIsGone)
{
    std::weak_ptr<DefinitionStore> watch;
    std::shared_ptr<const IDefinition> leaf = BuildAndKeepALeaf(watch);
    ASSERT_FALSE(watch.expired());

    std::vector<std::u16string> chain;
    for (std::shared_ptr<const IDefinition> at = leaf; at != nullptr; at = at->Parent())
    {
        chain.push_back(at->Name());
    }
    EXPECT_EQ(chain, (std::vector<std::u16string>{u"x", u"Inner", u"Outer", u"N", u""}));
    EXPECT_EQ(NamespaceNavigator::GetNamespaceOfDefinition(*leaf), u"::N::Outer::Inner::x");

    // From the root again, through its lookups and its lists.
    const std::shared_ptr<const IRootNamespace> root = NamespaceNavigator::GetRootNamespace(*leaf);
    ASSERT_NE(root, nullptr);
    const std::shared_ptr<const IDefinition> outer = root->FindType(u"::Outer");
    ASSERT_NE(outer, nullptr);
    const auto asStruct = std::dynamic_pointer_cast<const IStruct>(outer);
    EXPECT_EQ(asStruct->Members()->Variables()[0]->Name(), u"next");
    EXPECT_EQ(asStruct->Members()->Structs()[0]->Members()->Variables()[0]->Identity(), leaf->Identity());

    leaf.reset();
    EXPECT_FALSE(watch.expired());
}

TEST(OwnershipTest, AnIteratorOutlivesItsViewAndKeepsTheTree)
{
    std::weak_ptr<DefinitionStore> watch;
    DefinitionList<IVariable>::Iterator kept;
    {
        const std::shared_ptr<const IDefinition> leaf = BuildAndKeepALeaf(watch);
        const auto outer = std::dynamic_pointer_cast<const IStruct>(leaf->Parent()->Parent());
        ASSERT_NE(outer, nullptr);
        // Both ends come from views that are gone before the search reads through them.
        kept = std::find_if(outer->Members()->Variables().begin(), outer->Members()->Variables().end(),
                            [](const std::shared_ptr<const IVariable>& variable)
                            { return variable->Name() == u"next"; });
        ASSERT_NE(kept, outer->Members()->Variables().end());
    }
    EXPECT_FALSE(watch.expired());
    EXPECT_EQ((*kept)->Name(), u"next");
    EXPECT_EQ(kept[0]->Parent()->Name(), u"Outer");
    kept = {};
    EXPECT_TRUE(watch.expired());
}

TEST(OwnershipTest, AnyHandleKeepsTheTreeAndDroppingAllFreesIt)
{
    std::weak_ptr<DefinitionStore> watch;
    {
        std::shared_ptr<const IDefinition> leaf = BuildAndKeepALeaf(watch);
        const auto variable = std::dynamic_pointer_cast<const IVariable>(leaf);
        const std::shared_ptr<const IType> type = variable->Type();
        const std::shared_ptr<const IScope> scope =
            std::dynamic_pointer_cast<const IStruct>(leaf->Parent())->Members();
        const DefinitionList<IVariable> list = scope->Variables();
        leaf.reset();

        EXPECT_EQ(type->Definition()->Name(), u"int");
        EXPECT_EQ(type->Definition()->Parent()->Name(), u"");
        EXPECT_EQ(list[0]->Name(), u"x");
        EXPECT_EQ(scope->Parent()->Parent()->Name(), u"Outer");
        EXPECT_FALSE(watch.expired());
    }
    EXPECT_TRUE(watch.expired());
}

TEST(OwnershipTest, HostTablesKeyedByDefinitionUseIdentity)
{
    ModelTree tree;
    Struct* forward = tree.AddStruct(tree.root->InnerScope(), u"F", true);
    auto* complete = tree.store->Make<Struct>(*tree.store, tree.root, u"F", false, false, 8, 0);
    Variable* member = tree.AddVariable(complete->GetScope(), tree.Standard(u"int"), u"m");
    tree.registry->AddType(TypeName(*tree.root, u"F"), *complete, false);

    std::unordered_map<std::shared_ptr<const IDefinition>, int, DefinitionHash, DefinitionEqual> table;
    table[forward->Handle()] = 1;
    // The member's parent is the completing object: the same definition for the table.
    EXPECT_EQ(table.count(member->Parent()), 1u);
    EXPECT_EQ(table.count(tree.Standard(u"int")->Handle()), 0u);
}

TEST(OwnershipTest, ObjectsOfAStoreBelongToIt)
{
    std::weak_ptr<DefinitionStore> watch;
    {
        ModelTree tree;
        watch = tree.store;
        for (int i = 0; i < 1000; ++i)
        {
            tree.AddVariable(tree.root->InnerScope(), tree.Standard(u"int"),
                             u"v" + std::u16string(1, u'a' + i % 26));
        }
        // Variables, their types, the root and its scope, the registry and one built-in type.
        EXPECT_EQ(tree.store->ObjectCount(), 2000u + 4u);
    }
    EXPECT_TRUE(watch.expired());
}

} // namespace
