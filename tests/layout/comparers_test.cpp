// Equality of definitions, types, variables and functions for binding purposes: full names,
// built-in types by type, signedness and long flag, and the decorations of a variable.
#include "LayoutFixture.h"

#include <gtest/gtest.h>

namespace
{

using namespace VantrelTest;

// Checks the comparers on small definitions built in a fresh tree for each test. `Declare` makes a
// function with a return type and parameters, each parameter going through `Add`, and the tests
// compare two such functions or two types directly. Types that can't be compared alone with their
// decorations, such as arrays and pointers, are wrapped as the single parameter of two otherwise
// equal functions.
class ComparerTest : public testing::Test
{
protected:
    // `void name(parameters...)` in the root namespace; each parameter a type and its declarator.
    Function* Declare(const std::u16string& name,
                      std::initializer_list<std::pair<Definition*, Declarator>> parameters,
                      Definition* returned = nullptr)
    {
        auto* function = mTree.store->Make<Function>(*mTree.store, mTree.root, name, FunctionTraits(),
                                                     mTree.NextPosition());
        // The return type is stored as a parameter too, marked by its direction and added first.
        // Without a given type it is void.
        Add(function, returned == nullptr ? mTree.Standard(u"void") : returned, {},
            ParameterDirection::Return, u"parameter0");
        int index = 0;
        for (const auto& [type, declarator] : parameters)
        {
            // The digit is counted up from '1', so names run from `parameter1` and stay digits for
            // nine parameters at most.
            Add(function, type, declarator, ParameterDirection::In,
                u"parameter" + std::u16string(1, static_cast<char16_t>(u'1' + index++)));
        }
        return function;
    }

    LayoutTree mTree;

private:
    // The declarator goes into a variable made by the tree, and the `FunctionParameter` wraps that
    // variable together with its direction.
    void Add(Function* function, Definition* type, const Declarator& declarator, ParameterDirection direction,
             const std::u16string& name)
    {
        function->AddParameter(mTree.store->Make<FunctionParameter>(
            *mTree.store, function, direction, mTree.Unlisted(function, type, name, declarator),
            mTree.NextPosition()));
    }
};

TEST_F(ComparerTest, BuiltInTypesAreEqualOnlyWithTheSameTypeSignednessAndLongFlag)
{
    StandardType* plain = mTree.Standard(u"int");
    StandardType* unsignedInt = mTree.Standard(u"int", true);
    StandardType* longLong = mTree.Standard(u"long", false, true);
    StandardType* plainLong = mTree.Standard(u"long");
    StandardType* shortInt = mTree.Standard(u"short int");
    StandardType* shortType = mTree.Standard(u"short");

    EXPECT_TRUE(VariableTypeComparer::AreTypesEqual(*plain, *plain));
    EXPECT_FALSE(VariableTypeComparer::AreTypesEqual(*plain, *unsignedInt));
    // Both are `long` and signed; only the long flag differs.
    EXPECT_FALSE(VariableTypeComparer::AreTypesEqual(*plainLong, *longLong));
    // C++ treats these two as the same type, but the comparer keeps them apart because their
    // built-in type values differ.
    EXPECT_FALSE(VariableTypeComparer::AreTypesEqual(*shortInt, *shortType));
    EXPECT_FALSE(
        FunctionComparer::AreEqual(*Declare(u"f", {{plain, {}}}), *Declare(u"f", {{unsignedInt, {}}})));
    // The names f and g differ on purpose: a function's name plays no part in its equality.
    EXPECT_TRUE(FunctionComparer::AreEqual(*Declare(u"f", {{plain, {}}}), *Declare(u"g", {{plain, {}}})));
}

TEST_F(ComparerTest, RecordsAreEqualByFullName)
{
    Namespace* first = mTree.AddNamespace(mTree.root, u"A");
    Namespace* second = mTree.AddNamespace(mTree.root, u"B");
    // Name and pack match in both namespaces, so only the qualified name can tell the two structs
    // apart.
    Struct* inFirst = mTree.NewStruct(u"S", 8, std::nullopt, first);
    Struct* inSecond = mTree.NewStruct(u"S", 8, std::nullopt, second);
    EXPECT_TRUE(VariableTypeComparer::AreTypesEqual(*inFirst, *inFirst));
    EXPECT_FALSE(VariableTypeComparer::AreTypesEqual(*inFirst, *inSecond));
    EXPECT_FALSE(VariableTypeComparer::AreTypesEqual(*inFirst, *mTree.Standard(u"int")));
}

TEST_F(ComparerTest, VariablesDifferByArraysConstPointersAndTypes)
{
    StandardType* integer = mTree.Standard(u"int");
    // Both functions share their name, return type and `int` parameter type, so a difference can
    // come from the declarators alone.
    const auto differ = [&](const Declarator& a, const Declarator& b) {
        return !FunctionComparer::AreEqual(*Declare(u"f", {{integer, a}}), *Declare(u"f", {{integer, b}}));
    };

    EXPECT_FALSE(differ(Declarator().Array({2, 3}), Declarator().Array({2, 3})));
    // Both arrays hold six elements, so dimensions are compared one by one and in order, not by
    // total size.
    EXPECT_TRUE(differ(Declarator().Array({2, 3}), Declarator().Array({3, 2})));
    EXPECT_TRUE(differ(Declarator().Array({2}), Declarator()));
    // An array of known length differs from an open one, while two open ones are equal in the next
    // check.
    EXPECT_TRUE(differ(Declarator().Array({2}), Declarator().Flexible()));
    EXPECT_FALSE(differ(Declarator().Flexible(), Declarator().Flexible()));
    EXPECT_TRUE(differ(Declarator().Pointer(u"*"), Declarator().Pointer(u"&")));
    EXPECT_TRUE(differ(Declarator().Pointer(u"*"), Declarator()));
    EXPECT_FALSE(differ(Declarator().Pointer(u"**"), Declarator().Pointer(u"**")));
    EXPECT_TRUE(differ(Declarator().Pointer(u"*").Const(), Declarator().Pointer(u"*")));
}

TEST_F(ComparerTest, FunctionsCompareReturnTypesAndParameterCounts)
{
    StandardType* integer = mTree.Standard(u"int");
    EXPECT_TRUE(FunctionComparer::AreEqual(*Declare(u"f", {}), *Declare(u"g", {})));
    // The left function returns `int` and the right one void; names and parameters agree.
    EXPECT_FALSE(FunctionComparer::AreEqual(*Declare(u"f", {}, integer), *Declare(u"f", {})));
    // One parameter against none: the counts alone make these unequal.
    EXPECT_FALSE(FunctionComparer::AreEqual(*Declare(u"f", {{integer, {}}}), *Declare(u"f", {})));
}

} // namespace
