// Full names: the string rules of NamespaceNavigator, TypeName and its outward walk, the names of
// definitions in a hand-built tree, and the names the registry invents.
#include "ModelFixture.h"
#include "vantrel/parser/NamespaceNavigator.h"

#include <gtest/gtest.h>

namespace
{

using namespace Vantrel::Parser;
using VantrelTest::ModelTree;

// One row of the table below: the two inputs of Combine and the text it has to give.
struct CombineCase
{
    std::u16string namespaceName;
    std::u16string typeName;
    std::u16string combined;
};

TEST(NamespaceNavigatorTest, CombineJoinsUnlessTheNameIsRooted)
{
    // The rows fix the separator rules: "::" goes between the parts unless the namespace already
    // ends in it, so "::N::" and "S" give "::N::S" with no doubled separator. An empty namespace
    // adds nothing and leaves "S" unrooted. A rooted name such as "::S" discards the namespace,
    // while "A::B" is qualified but not rooted and is appended whole.
    const CombineCase cases[] = {
        {u"::N", u"S", u"::N::S"},   {u"::", u"S", u"::S"},    {u"", u"S", u"S"},
        {u"::N::", u"S", u"::N::S"}, {u"::N", u"::S", u"::S"}, {u"::N", u"A::B", u"::N::A::B"},
    };
    for (const CombineCase& c : cases)
    {
        EXPECT_EQ(NamespaceNavigator::Combine(c.namespaceName, c.typeName), c.combined);
    }
}

TEST(NamespaceNavigatorTest, RootingAndParents)
{
    EXPECT_TRUE(NamespaceNavigator::IsRooted(u"::"));
    EXPECT_TRUE(NamespaceNavigator::IsRooted(u"::A"));
    // One colon does not root a name; the full separator is needed.
    EXPECT_FALSE(NamespaceNavigator::IsRooted(u":"));
    EXPECT_FALSE(NamespaceNavigator::IsRooted(u"A::B"));
    EXPECT_EQ(NamespaceNavigator::RootName(u"A::B"), u"::A::B");
    // A name that is already rooted comes back unchanged, so rooting twice does no harm.
    EXPECT_EQ(NamespaceNavigator::RootName(u"::A"), u"::A");
    EXPECT_EQ(NamespaceNavigator::Parent(u"::A::B"), u"::A");
    // The parent of a top-level name is the empty text, not "::", the same answer as for an
    // unrooted name with one part.
    EXPECT_EQ(NamespaceNavigator::Parent(u"::A"), u"");
    EXPECT_EQ(NamespaceNavigator::Parent(u"A"), u"");
}

TEST(NamespaceNavigatorTest, NamesOfDefinitionsInATree)
{
    ModelTree tree;
    Namespace* n = tree.AddNamespace(tree.root, u"N");
    Namespace* anonymous = tree.AddNamespace(tree.root, u"");
    Struct* s = tree.AddStruct(n->InnerScope(), u"S");
    Struct* inner = tree.AddStruct(s->GetScope(), u"Inner");
    Variable* member = tree.AddVariable(inner->GetScope(), tree.Standard(u"int"), u"x");

    // The root itself has the empty name, while the anonymous namespace directly below it gives
    // "::": the separator with nothing after it.
    EXPECT_EQ(NamespaceNavigator::GetNamespaceOfDefinition(*tree.root), u"");
    EXPECT_EQ(NamespaceNavigator::GetNamespaceOfDefinition(*n), u"::N");
    EXPECT_EQ(NamespaceNavigator::GetNamespaceOfDefinition(*s), u"::N::S");
    EXPECT_EQ(NamespaceNavigator::GetNamespaceOfDefinition(*anonymous), u"::");
    EXPECT_EQ(NamespaceNavigator::GetNamespaceOfDefinition(*member), u"::N::S::Inner::x");

    // The nested hierarchy begins below the innermost namespace, so N is left out and the
    // remaining names are joined with underscores, down to the member itself.
    EXPECT_EQ(NamespaceNavigator::GetNestedTypeHierarchy(*member), u"S_Inner_x");
    EXPECT_EQ(NamespaceNavigator::GetNestedTypeHierarchy(*n), u"");
    EXPECT_EQ(NamespaceNavigator::GetParentNamespace(*member).get(), static_cast<const INamespace*>(n));
    // A namespace counts as its own parent namespace here, unlike the string rule, where the
    // parent of "::N" is empty. The casts bring both sides to one interface type, so that the same
    // object is compared.
    EXPECT_EQ(NamespaceNavigator::GetParentNamespace(*n).get(), static_cast<const INamespace*>(n));
    EXPECT_EQ(NamespaceNavigator::GetRootNamespace(*member).get(),
              static_cast<const IRootNamespace*>(tree.root));
}

TEST(TypeNameTest, FullNameAndTheWalkOutwards)
{
    ModelTree tree;
    Namespace* n = tree.AddNamespace(tree.root, u"N");
    Struct* s = tree.AddStruct(n->InnerScope(), u"S");

    std::vector<std::u16string> walked;
    // Returning null tells the walk that nothing was found, so it goes on through all the
    // candidates. Each text is copied, so the record does not depend on how long the view stays
    // valid.
    WalkOutwards(TypeName(*s, u"T"),
                 [&](std::u16string_view fullName) -> const void*
                 {
                     walked.emplace_back(fullName);
                     return nullptr;
                 });
    // One namespace is dropped from the inner end at each step, while the name T stays last.
    EXPECT_EQ(walked, (std::vector<std::u16string>{u"::N::S::T", u"::N::T", u"::T"}));

    EXPECT_EQ(TypeName(*tree.root, u"T").Namespace(), u"::");
    EXPECT_EQ(TypeName(u"", u"T").FullName(), u"::T");
    // The root mark on the name wins over the given namespace: "::N" is dropped, the namespace
    // becomes empty and the full name is the name alone.
    const TypeName rooted(u"::N", u"::X::T");
    EXPECT_EQ(rooted.Namespace(), u"");
    EXPECT_EQ(rooted.FullName(), u"::X::T");
    // A rooted name has no namespace further out to be tried in.
    walked.clear();
    WalkOutwards(rooted,
                 [&](std::u16string_view fullName) -> const void*
                 {
                     walked.emplace_back(fullName);
                     return nullptr;
                 });
    EXPECT_EQ(walked, std::vector<std::u16string>{u"::X::T"});
    // A missing root mark on the namespace is supplied, so both sides mean "::N::T". The next
    // check compares that with "::N::T::T", which ends in the same name but has one more level.
    EXPECT_EQ(TypeName(u"N", u"T"), TypeName(u"::N", u"T"));
    EXPECT_FALSE(TypeName(u"N", u"T") == TypeName(u"::N::T", u"T"));
}

// Full names longer than the inline room of the lookup buffer (a namespace chain of real headers
// seldom gets there) move to the heap whole: both ends and the walk outwards stay intact.
TEST(TypeNameTest, LongNamesKeepBothEndsAndWalkOutwards)
{
    // The lengths add up to 2 + 90 + 2 + 70 + 2 + 41 = 207 characters for the rooted full name;
    // the next candidate outwards still has 135 and the last one 43.
    const std::u16string outer(90, u'a');
    const std::u16string inner(70, u'b');
    const std::u16string typeName = u"T" + std::u16string(40, u'c');
    const TypeName name(outer + u"::" + inner, typeName);
    EXPECT_EQ(name.Namespace(), u"::" + outer + u"::" + inner);
    EXPECT_EQ(name.Name(), typeName);
    EXPECT_EQ(name.FullName(), u"::" + outer + u"::" + inner + u"::" + typeName);

    std::vector<std::u16string> walked;
    WalkOutwards(name,
                 [&](std::u16string_view fullName) -> const void*
                 {
                     walked.emplace_back(fullName);
                     return nullptr;
                 });
    // Building the first expected string from data() reads up to the terminating null, so this
    // check also needs the stored full name to be null-terminated.
    EXPECT_EQ(walked, (std::vector<std::u16string>{name.FullName().data(), u"::" + outer + u"::" + typeName,
                                                   u"::" + typeName}));
}

TEST(TypeNameTest, BuiltInLookupNamesCarryTheirModifiers)
{
    ModelTree tree;
    Namespace* n = tree.AddNamespace(tree.root, u"N");
    TypeSpecifier specifier;
    specifier.typeText = u"int";
    // A built-in type is looked up at the root whatever the scope, so N does not appear in the
    // name.
    EXPECT_EQ(GetTypeName(*n, specifier).FullName(), u"::int");
    specifier.isUnsigned = true;
    specifier.isLong = true;
    EXPECT_EQ(GetTypeName(*n, specifier).FullName(), u"::unsigned long int");

    TypeSpecifier user;
    user.isUserDefined = true;
    user.typeText = u"T";
    user.qualifiers = u"A::B";
    // A user-defined type takes the scope, then its written qualifiers, then its text: "::N",
    // "A::B" and "T".
    EXPECT_EQ(GetTypeName(*n, user).FullName(), u"::N::A::B::T");
}

TEST(TypeBuilderTest, InventedNamesCountPerRegistry)
{
    ModelTree tree;
    // A given name passes through and uses up no number, so the first unnamed type after it still
    // gets 1.
    EXPECT_EQ(tree.registry->GetTypeName(u"Named"), u"Named");
    EXPECT_EQ(tree.registry->GetTypeName(u""), u"UnnamedType__1");
    EXPECT_EQ(tree.registry->GetTypeName(u""), u"UnnamedType__2");
    // Delegates have a counter of their own: two unnamed types came before, yet this one starts at
    // 1.
    EXPECT_EQ(tree.registry->GetNewDelegateName(u""), u"__Delegate1");
    EXPECT_EQ(tree.registry->GetNewDelegateName(u"cb"), u"cb_Delegate");
    EXPECT_EQ(tree.registry->GetNewDelegateName(u"cb_Delegate"), u"cb_Delegate_Delegate");
    // The two named delegates in between did not advance the counter. Their suffix is added even
    // where the name already ends in it.
    EXPECT_EQ(tree.registry->GetNewDelegateName(u""), u"__Delegate2");

    // A second registry starts again at 1, so the numbers cannot depend on what another tree has
    // loaded.
    ModelTree other;
    EXPECT_EQ(other.registry->GetTypeName(u""), u"UnnamedType__1");
}

} // namespace
