// Constants computed as C computes them over a hand-built registry: the value the tree keeps for
// each C type (32-bit for the types whose values all fit, 64-bit signed or unsigned for the wider
// and the unsigned ones), the type's spelling (a cast's type as written), typedefs and constants
// of the registry, `sizeof` as a size_t of the target, and what has no value.
#include "model/ModelFixture.h"
#include "parser/constants/TypedConstants.h"
#include "parser/platform/Text.h"

#include <gtest/gtest.h>
#include <string>

namespace Vantrel::Parser
{
namespace
{

using VantrelTest::ModelTree;

// A registry with the typedefs DWORD (unsigned long) and WORD (unsigned short), a struct PAIR of
// two ints and the constant MAX_ITEMS (8).
class TypedConstantsTest : public ::testing::Test
{
protected:
    TypedConstantsTest()
    {
        Scope& top = mTree.root->InnerScope();
        mTree.AddTypedef(top, mTree.Standard(u"long", true), u"DWORD");
        mTree.AddTypedef(top, mTree.Standard(u"short", true), u"WORD");
        Struct* pair = mTree.AddStruct(top, u"PAIR");
        mTree.AddVariable(pair->GetScope(), mTree.Standard(u"int"), u"a");
        mTree.AddVariable(pair->GetScope(), mTree.Standard(u"int"), u"b");
        mTree.registry->AddSymbolValue(TypeName(u"", u"MAX_ITEMS"), 8, *mTree.root);
    }

    std::optional<TypedConstant> Evaluate(const std::string& text)
    {
        return TypedConstants::Evaluate(*mTree.registry, u"", Platform::Utf8ToUtf16(text));
    }

    ModelTree mTree;
};

TEST_F(TypedConstantsTest, ValuesKeepTheirCType)
{
    struct Case
    {
        std::string text;
        VariableValue value;
        std::string type;
    };
    const Case cases[] = {
        {"0xFFFFFFFF", std::uint64_t{4294967295}, "unsigned int"},
        {"(0xFFFFFFFFu >> 1)", std::uint64_t{2147483647}, "unsigned int"},
        {"(0x3ULL << 32)", std::uint64_t{12884901888}, "unsigned long long"},
        {"9223372036854775807LL", std::int64_t{9223372036854775807LL}, "long long"},
        {"3418522649", std::int64_t{3418522649}, "long long"},
        {"(DWORD)-1", std::uint64_t{4294967295}, "DWORD"},
        {"(WORD)-1", std::int32_t{65535}, "WORD"},
        {"(unsigned char)-1", std::int32_t{255}, "unsigned char"},
        {"MAX_ITEMS + 1", std::int32_t{9}, "int"},
        {"((MAX_ITEMS) - 1)", std::int32_t{7}, "int"},
        {"((MAX_ITEMS) | 16)", std::int32_t{24}, "int"},
        {"sizeof(PAIR)", std::uint64_t{8}, "unsigned int"},
        {"(void*)0", std::uint64_t{0}, "void*"},
    };
    for (const Case& c : cases)
    {
        const std::optional<TypedConstant> constant = Evaluate(c.text);
        ASSERT_TRUE(constant) << c.text;
        EXPECT_EQ(constant->value, c.value) << c.text;
        EXPECT_EQ(Platform::Utf16ToUtf8(constant->type), c.type) << c.text;
    }
}

TEST_F(TypedConstantsTest, SizeOfIsTheSizeTOfTheTarget)
{
    mTree.registry->SetTarget(LayoutTarget::Win64);
    const std::optional<TypedConstant> constant = Evaluate("sizeof(char*)");
    ASSERT_TRUE(constant);
    EXPECT_EQ(constant->value, VariableValue(std::uint64_t{8}));
    EXPECT_EQ(Platform::Utf16ToUtf8(constant->type), "unsigned long long");
}

TEST_F(TypedConstantsTest, WhatCGivesNoIntegerHasNoValue)
{
    for (const char* text : {"UNKNOWN + 1", "(PAIR)1", "((char*)4 + 1)", "1 / 0", "2147483647 + 1", ""})
    {
        EXPECT_FALSE(Evaluate(text)) << text;
    }
}

} // namespace
} // namespace Vantrel::Parser
