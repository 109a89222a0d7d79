// Tests of the type specifier parser (type name, modifiers, user types with qualifiers and template
// arguments, the words that are consumed and not reported), of __declspec groups and of the
// calling-convention values, including a parser that reads several keywords.
#include "SingleParse.h"
#include "parser/declarations/core/TypeParsers.h"

#include <gtest/gtest.h>

namespace DeclarationTest
{
namespace
{

// One row of the table: the text to parse, followed by what the parser must report and what it
// must leave unread.
struct TypeCase
{
    const char* text;
    // Empty when the text has modifiers but no type word, as in "unsigned x;".
    const char* typeName;
    // One letter per flag that is set: C const, S signed, U unsigned, L long, D user-defined,
    // T templated.
    const char* flags;
    // The qualifiers joined by "::", with a leading "::" kept, as in "::A::B".
    const char* qualifiers;
    // The text from the cursor on; blanks after the type are already skipped.
    const char* rest;
};

// Builds the letters in the fixed order C, S, U, L, D, T, whatever their order in the source. The
// table has to follow it: "long unsigned int x" expects "UL", not "LU".
std::string Flags(const VariableTypeParser& type)
{
    std::string flags;
    flags += type.IsConst() ? "C" : "";
    flags += type.IsSigned() ? "S" : "";
    flags += type.IsUnsigned() ? "U" : "";
    flags += type.IsLong() ? "L" : "";
    flags += type.IsUserDefined() ? "D" : "";
    flags += type.IsTemplated() ? "T" : "";
    return flags;
}

class VariableTypeTest : public testing::TestWithParam<TypeCase>
{
};

TEST_P(VariableTypeTest, ReadsTypeNameAndModifiers)
{
    const TypeCase& c = GetParam();
    SingleParse<VariableTypeParser> parse(c.text);
    // A fatal check, since the values below mean nothing without a match.
    ASSERT_TRUE(parse.matched);
    EXPECT_EQ(S(parse.parser.GetVariableType()), c.typeName);
    EXPECT_EQ(Flags(parse.parser), c.flags);
    EXPECT_EQ(Qualifiers(parse.parser.GetNamespace()), c.qualifiers);
    EXPECT_EQ(parse.rest, c.rest);
}

// A single "long" is the type name and sets no flag. L appears when another type word follows:
// "long int" gives int with L, "long long" gives long with L. "short int" is one name and keeps
// its blanks as written. Words such as struct, enum, typename, volatile, __w64 and a __declspec
// group are consumed without a flag of their own, and const counts before or after the name. A "*"
// stays in the rest.
INSTANTIATE_TEST_SUITE_P(
    Types, VariableTypeTest,
    testing::Values(
        TypeCase{"int x", "int", "", "", "x"}, TypeCase{"const char x", "char", "C", "", "x"},
        TypeCase{"char const x", "char", "C", "", "x"}, TypeCase{"unsigned int x", "int", "U", "", "x"},
        TypeCase{"unsigned x;", "", "U", "", "x;"}, TypeCase{"long x;", "long", "", "", "x;"},
        TypeCase{"long int x", "int", "L", "", "x"}, TypeCase{"long long x;", "long", "L", "", "x;"},
        TypeCase{"unsigned long x", "long", "U", "", "x"},
        TypeCase{"unsigned long long x", "long", "UL", "", "x"},
        TypeCase{"long unsigned int x", "int", "UL", "", "x"},
        TypeCase{"long double x", "double", "L", "", "x"}, TypeCase{"short int x", "short int", "", "", "x"},
        TypeCase{"short   int x", "short   int", "", "", "x"}, TypeCase{"short x", "short", "", "", "x"},
        TypeCase{"signed char c", "char", "S", "", "c"},
        TypeCase{"unsigned __int64 v", "__int64", "U", "", "v"},
        TypeCase{"struct tagPOINT pt", "tagPOINT", "D", "", "pt"},
        TypeCase{"const struct _GUID *g", "_GUID", "CD", "", "*g"},
        TypeCase{"const ns::Foo<int> x", "Foo", "CDT", "ns", "x"},
        TypeCase{"typename T::value_type v", "value_type", "D", "T", "v"},
        TypeCase{"__w64 unsigned long x", "long", "U", "", "x"},
        TypeCase{"volatile const int x", "int", "C", "", "x"},
        TypeCase{"LONG volatile *Target", "LONG", "D", "", "*Target"},
        TypeCase{"enum Color c", "Color", "D", "", "c"},
        TypeCase{"__declspec(align(8)) int x", "int", "", "", "x"},
        TypeCase{"int const volatile __ptr64 p", "int", "C", "", "p"},
        TypeCase{"Foo const x", "Foo", "CD", "", "x"}, TypeCase{"intx y", "intx", "D", "", "y"},
        TypeCase{"std::map<K, V> m", "map", "DT", "std", "m"},
        TypeCase{"::A::B::C c", "C", "D", "::A::B", "c"},
        TypeCase{"template<class T> T x", "T", "DT", "", "x"},
        TypeCase{"wchar_t const* p", "wchar_t", "C", "", "* p"}, TypeCase{"int", "int", "", "", ""}));

TEST(VariableTypeParser, FailsWithoutATypeName)
{
    // "volatile" and "const * p" begin with words the parser accepts, but no type name follows, so
    // the whole attempt has to fail and the rest must still be the full text.
    for (const char* text : {"", "* p", "const * p", "(x)", "volatile"})
    {
        SingleParse<VariableTypeParser> parse(text);
        EXPECT_FALSE(parse.matched) << text;
        EXPECT_EQ(parse.rest, text);
    }
}

TEST(VariableTypeParser, MatchEndsBeforeTheDeclarator)
{
    SingleParse<VariableTypeParser> parse("unsigned long   *p");
    ASSERT_TRUE(parse.matched);
    // The three blanks before the "*" are skipped by the cursor but do not belong to the match.
    EXPECT_EQ(S(parse.parser.GetMatch()), "unsigned long");
}

TEST(VariableTypeParser, ReportsTheTagKeywordWritten)
{
    const std::pair<const char*, const char*> cases[] = {
        {"const struct timespec *t", "struct"},
        {"enum E e", "enum"},
        {"union U u", "union"},
        {"class C c", "class"},
        {"typename T::type t", ""},
        {"structure s", ""},
        {"int x", ""},
    };
    for (const auto& [text, tag] : cases)
    {
        SingleParse<VariableTypeParser> parse(text);
        ASSERT_TRUE(parse.matched) << text;
        EXPECT_EQ(S(parse.parser.GetTagKeyword()), tag) << text;
    }
}

TEST(VariableTypeParser, ResetForgetsEverything)
{
    // This text sets const, user-defined and templated and has a qualifier, so the reset has
    // something to clear for each check below.
    SingleParse<VariableTypeParser> parse("const ns::Foo<int> x");
    parse.parser.ResetMatch();
    EXPECT_FALSE(parse.parser.IsMatch());
    EXPECT_TRUE(parse.parser.GetVariableType().IsEmpty());
    EXPECT_EQ(Flags(parse.parser), "");
    EXPECT_TRUE(parse.parser.GetNamespace().empty());
}

TEST(DeclspecParser, ValueIsTheTrimmedArgument)
{
    SingleParse<DeclspecParser> parse("__declspec( deprecated ) void f();");
    ASSERT_TRUE(parse.matched);
    // The blanks inside the brackets are left out of the value, and the rest begins behind the
    // blank that follows the group.
    EXPECT_EQ(S(parse.parser.GetValue()), "deprecated");
    EXPECT_EQ(parse.rest, "void f();");

    // The refused texts have no argument, a word instead of a bracket, a longer word than the
    // keyword, no underscores, or a bracket that is not closed.
    for (const char* text : {"__declspec", "__declspec x", "__declspecx(a)", "declspec(a)", "__declspec(a"})
    {
        EXPECT_FALSE(SingleParse<DeclspecParser>(text).matched) << text;
    }
}

TEST(DeclspecParser, AlignmentIsTheGroupAfterTheWordAlign)
{
    const struct
    {
        const char* text;
        const char* alignment;
    } cases[] = {
        {"__declspec(align(16))", "16"},
        {"__declspec( align ( 8 ) )", "8"},
        {"__declspec(dllimport align(8))", "8"},
        {"__declspec(align(4) align(A * 2))", "A * 2"},
        {"__declspec(align((4)))", "(4)"},
        {"__declspec(intrin_type align(2) noreturn)", "2"},
        // Nested in another modifier's parentheses it counts too.
        {"__declspec(property(align(4)))", "4"},
        {"__declspec(align())", ""},
        {"__declspec(align( ))", ""},
        {"__declspec(align(8) align())", "8"},
        {"__declspec(align)", ""},
        {"__declspec(align 4)", ""},
        {"__declspec(alignas(4))", ""},
        {"__declspec(noalign(4))", ""},
        {"__declspec(dllimport)", ""},
        {"__declspec(uuid(\"align(4)\"))", ""},
        {"__declspec(deprecated(\"a \\\" align(4)\") align(2))", "2"},
    };
    for (const auto& c : cases)
    {
        SingleParse<DeclspecParser> parse(c.text);
        ASSERT_TRUE(parse.matched) << c.text;
        EXPECT_EQ(S(parse.parser.GetAlignment()), c.alignment) << c.text;
    }
}

TEST(VariableTypeParser, DeclaredAlignmentIsTheLastAmongItsDeclspecs)
{
    const struct
    {
        const char* text;
        const char* alignment;
    } cases[] = {
        {"int x", ""},
        {"__declspec(align(16)) int x", "16"},
        {"int __declspec(align(8)) x", "8"},
        {"__declspec(align(16)) unsigned long __declspec(align(8)) x", "8"},
        {"__declspec(align(16)) const T __declspec(dllimport) x", "16"},
        {"struct S __declspec(align(4)) x", "4"},
    };
    for (const auto& c : cases)
    {
        SingleParse<VariableTypeParser> parse(c.text);
        ASSERT_TRUE(parse.matched) << c.text;
        EXPECT_EQ(S(parse.parser.GetDeclaredAlignment()), c.alignment) << c.text;
        EXPECT_EQ(parse.rest, "x") << c.text;
    }
}

struct ConventionCase
{
    const char* text;
    CallingConvention convention;
};

class CallingConventionTest : public testing::TestWithParam<ConventionCase>
{
};

TEST_P(CallingConventionTest, ValueOfTheKeyword)
{
    SingleParse<CallingConventionParser> parse(GetParam().text);
    EXPECT_TRUE(parse.matched);
    EXPECT_EQ(parse.parser.GetConvention(), GetParam().convention);
    EXPECT_EQ(parse.rest, "f");
}

// __stdcall and __cdecl are also accepted with a single underscore, and both spellings give the
// same value.
INSTANTIATE_TEST_SUITE_P(Keywords, CallingConventionTest,
                         testing::Values(ConventionCase{"__stdcall f", CallingConventionStdcall},
                                         ConventionCase{"_stdcall f", CallingConventionStdcall},
                                         ConventionCase{"__cdecl f", CallingConventionCdecl},
                                         ConventionCase{"_cdecl f", CallingConventionCdecl},
                                         ConventionCase{"__fastcall f", CallingConventionFastcall},
                                         ConventionCase{"__clrcall f", CallingConventionClrCall},
                                         ConventionCase{"__thiscall f", CallingConventionThisCall}));

TEST(CallingConventionParser, RefusesOtherSpellings)
{
    // A missing or an extra underscore, a longer word, an unknown keyword and a capital letter
    // must all be refused: the whole word has to match, case included.
    for (const char* text : {"stdcall", "___stdcall", "__stdcallx", "__pascal", "__Stdcall"})
    {
        SingleParse<CallingConventionParser> parse(text);
        EXPECT_FALSE(parse.matched) << text;
        // After a failed parse the value is CallingConventionNone, which differs from the value
        // after a reset.
        EXPECT_EQ(parse.parser.GetConvention(), CallingConventionNone) << text;
    }
}

// One object reading several keywords, as the function parsers do with their repetition.
TEST(CallingConventionParser, SeveralKeywordsFollowThePriority)
{
    struct
    {
        const char* text;
        CallingConvention convention;
    } cases[] = {{"__stdcall __cdecl", CallingConventionStdcall},
                 {"__cdecl __stdcall", CallingConventionStdcall},
                 {"__fastcall __cdecl", CallingConventionCdecl},
                 {"__thiscall __clrcall", CallingConventionClrCall}};
    for (const auto& c : cases)
    {
        ParserInitialise pools;
        const std::u16string text = U(c.text);
        CallingConventionParser parser;
        const char16_t* cursor = text.c_str();
        while (parser.Parse(cursor))
        {
        }
        EXPECT_EQ(*cursor, 0) << c.text;
        EXPECT_EQ(parser.GetConvention(), c.convention) << c.text;
    }
}

TEST(CallingConventionParser, ResetGivesCdecl)
{
    SingleParse<CallingConventionParser> parse("__stdcall");
    parse.parser.ResetMatch();
    // A reset parser reports cdecl although it has no match, so IsMatch is needed to tell this
    // from a keyword that was read.
    EXPECT_EQ(parse.parser.GetConvention(), CallingConventionCdecl);
    EXPECT_FALSE(parse.parser.IsMatch());
}

} // namespace
} // namespace DeclarationTest
