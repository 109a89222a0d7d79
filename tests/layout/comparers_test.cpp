// Equality of definitions, types, variables and functions for binding purposes: full names,
// built-in types by type, signedness and long flag, and the decorations of a variable.
#include "LayoutFixture.h"

#include <gtest/gtest.h>

namespace
{

using namespace VantrelTest;

class ComparerTest : public testing::Test
{
protected:
    // `void name(parameters...)` in the root namespace; each parameter a type and its declarator.
    Function* Declare(const std::u16string& name,
                      std::initializer_list<std::pair<Definition*, Declarator>> parameters,
                      Definition* returned = nullptr)
    {
        auto* function =
            tree.store->Make<Function>(*tree.store, tree.root, name, FunctionTraits(), tree.NextPosition());
        Add(function, returned == nullptr ? tree.Standard(u"void") : returned, {}, ParameterDirection::Return,
            u"parameter0");
        int index = 0;
        for (const auto& [type, declarator] : parameters)
        {
            Add(function, type, declarator, ParameterDirection::In,
                u"parameter" + std::u16string(1, static_cast<char16_t>(u'1' + index++)));
        }
        return function;
    }

    LayoutTree tree;

private:
    void Add(Function* function, Definition* type, const Declarator& declarator, ParameterDirection direction,
             const std::u16string& name)
    {
        function->AddParameter(tree.store->Make<FunctionParameter>(
            *tree.store, function, direction, tree.Unlisted(function, type, name, declarator),
            tree.NextPosition()));
    }
};

TEST_F(ComparerTest, BuiltInTypesAreEqualOnlyWithTheSameTypeSignednessAndLongFlag)
{
    StandardType* plain = tree.Standard(u"int");
    StandardType* unsignedInt = tree.Standard(u"int", true);
    StandardType* longLong = tree.Standard(u"long", false, true);
    StandardType* plainLong = tree.Standard(u"long");
    StandardType* shortInt = tree.Standard(u"short int");
    StandardType* shortType = tree.Standard(u"short");

    EXPECT_TRUE(VariableTypeComparer::AreTypesEqual(*plain, *plain));
    EXPECT_FALSE(VariableTypeComparer::AreTypesEqual(*plain, *unsignedInt));
    EXPECT_FALSE(VariableTypeComparer::AreTypesEqual(*plainLong, *longLong));
    EXPECT_FALSE(VariableTypeComparer::AreTypesEqual(*shortInt, *shortType));
    EXPECT_FALSE(
        FunctionComparer::AreEqual(*Declare(u"f", {{plain, {}}}), *Declare(u"f", {{unsignedInt, {}}})));
    EXPECT_TRUE(FunctionComparer::AreEqual(*Declare(u"f", {{plain, {}}}), *Declare(u"g", {{plain, {}}})));
}

TEST_F(ComparerTest, RecordsAreEqualByFullName)
{
    Namespace* first = tree.AddNamespace(tree.root, u"A");
    Namespace* second = tree.AddNamespace(tree.root, u"B");
    Struct* inFirst = tree.NewStruct(u"S", 8, std::nullopt, first);
    Struct* inSecond = tree.NewStruct(u"S", 8, std::nullopt, second);
    EXPECT_TRUE(VariableTypeComparer::AreTypesEqual(*inFirst, *inFirst));
    EXPECT_FALSE(VariableTypeComparer::AreTypesEqual(*inFirst, *inSecond));
    EXPECT_FALSE(VariableTypeComparer::AreTypesEqual(*inFirst, *tree.Standard(u"int")));
}

TEST_F(ComparerTest, VariablesDifferByArraysConstPointersAndTypes)
{
    StandardType* integer = tree.Standard(u"int");
    const auto differ = [&](const Declarator& a, const Declarator& b) {
        return !FunctionComparer::AreEqual(*Declare(u"f", {{integer, a}}), *Declare(u"f", {{integer, b}}));
    };

    EXPECT_FALSE(differ(Declarator().Array({2, 3}), Declarator().Array({2, 3})));
    EXPECT_TRUE(differ(Declarator().Array({2, 3}), Declarator().Array({3, 2})));
    EXPECT_TRUE(differ(Declarator().Array({2}), Declarator()));
    EXPECT_TRUE(differ(Declarator().Array({2}), Declarator().Flexible()));
    EXPECT_FALSE(differ(Declarator().Flexible(), Declarator().Flexible()));
    EXPECT_TRUE(differ(Declarator().Pointer(u"*"), Declarator().Pointer(u"&")));
    EXPECT_TRUE(differ(Declarator().Pointer(u"*"), Declarator()));
    EXPECT_FALSE(differ(Declarator().Pointer(u"**"), Declarator().Pointer(u"**")));
    EXPECT_TRUE(differ(Declarator().Pointer(u"*").Const(), Declarator().Pointer(u"*")));
}

TEST_F(ComparerTest, FunctionsCompareReturnTypesAndParameterCounts)
{
    StandardType* integer = tree.Standard(u"int");
    EXPECT_TRUE(FunctionComparer::AreEqual(*Declare(u"f", {}), *Declare(u"g", {})));
    EXPECT_FALSE(FunctionComparer::AreEqual(*Declare(u"f", {}, integer), *Declare(u"f", {})));
    EXPECT_FALSE(FunctionComparer::AreEqual(*Declare(u"f", {{integer, {}}}), *Declare(u"f", {})));
}

} // namespace
