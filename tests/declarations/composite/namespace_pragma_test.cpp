// Namespaces, using declarations and directives, pragma pack lines and the skipped constructs.
#include "tests/declarations/composite/ParsedText.h"

namespace CompositeTest
{
namespace
{

// Keeps the qualifiers as separate strings, so the empty name that stands for a leading "::" stays
// visible: "using ::f;" gives one empty string, while "using A::B::c;" gives "A" and "B" without
// the final "c".
std::vector<std::string> Qualifiers(const NamespaceResolutionParserList& list)
{
    std::vector<std::string> names;
    for (const NamespaceResolutionParser* qualifier : list)
    {
        names.push_back(S(qualifier->GetName()));
    }
    return names;
}

TEST(Namespace, AnonymousAndNested)
{
    const ParsedText anonymous("namespace { int x; }");
    EXPECT_EQ(S(anonymous[0].GetNamespace().GetName()), "");
    EXPECT_EQ(anonymous[0].GetNamespace().GetElements().size(), 1u);

    // The empty body of B must yield an empty list, and the count of two shows that its closing
    // brace ends B alone: "int y" still lands in A.
    const ParsedText nested("namespace A { namespace B { } int y; }");
    const NamespaceParser& outer = nested[0].GetNamespace();
    EXPECT_EQ(S(outer.GetName()), "A");
    const std::vector<const ParserElement*> members = Elements(outer.GetElements());
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(S(members[0]->GetNamespace().GetName()), "B");
    EXPECT_TRUE(members[0]->GetNamespace().GetElements().empty());
}

TEST(Namespace, AliasAndForwardFormsAreNotNamespaces)
{
    // The parser runs alone here because the element list accepts an alias as a skipped construct,
    // which would hide the result. The last text shows that an unclosed body is a plain mismatch,
    // not an exception.
    EXPECT_FALSE(SingleParse<NamespaceParser>("namespace A = B;").matched);
    EXPECT_FALSE(SingleParse<NamespaceParser>("namespace A;").matched);
    EXPECT_FALSE(SingleParse<NamespaceParser>("namespace A { int x;").matched);
}

TEST(Using, DirectivesAndDeclarations)
{
    struct Case
    {
        const char* text;
        bool isNamespace;
        std::vector<std::string> qualifiers;
        std::string name;
    };
    const Case cases[] = {
        {"using namespace std;", true, {}, "std"},
        {"using A::B::c;", false, {"A", "B"}, "c"},
        {"using ::f;", false, {""}, "f"},
        {"using namespace outer::inner;", true, {"outer"}, "inner"},
    };
    for (const Case& c : cases)
    {
        // ParsedText throws on text it can't parse, so a directive that no parser takes ends the
        // test here, before the kind is checked.
        const ParsedText parsed(c.text);
        const UsingParser& statement = parsed[0].GetUsing();
        ASSERT_TRUE(statement.IsMatch()) << c.text;
        EXPECT_EQ(statement.IsUsingNamespace(), c.isNamespace) << c.text;
        EXPECT_EQ(Qualifiers(statement.GetNamespace()), c.qualifiers) << c.text;
        EXPECT_EQ(S(statement.GetName()), c.name) << c.text;
    }
}

TEST(Using, IncompleteStatementsRaise)
{
    EXPECT_EQ(FailureOf("using;").message, "Invalid using statement - no name");
    // Index 5 is the ";" found where a name was due. In "using a b;" below, "a" is taken as the
    // name and index 8 is the "b" found where ";" was due.
    EXPECT_EQ(FailureOf("using;").index, 5);
    EXPECT_EQ(FailureOf("using a b;").message, "Invalid using statement - no terminating ';'");
    EXPECT_EQ(FailureOf("using a b;").index, 8);
}

TEST(PragmaPack, AcceptedForms)
{
    struct Case
    {
        const char* text;
        bool push, pop;
        // Both are compared as written: "0x4" stays "0x4" and is not turned into a number. An
        // argument left out reads as an empty string.
        std::string packing, identifier;
    };
    const Case cases[] = {
        {"#pragma pack()", false, false, "", ""},
        {"#pragma pack(8)", false, false, "8", ""},
        {"#pragma pack(push)", true, false, "", ""},
        {"# pragma pack( pop )", false, true, "", ""},
        {"#pragma pack(push, 8)", true, false, "8", ""},
        {"#pragma pack(pop, 2)", false, true, "2", ""},
        {"#pragma pack(push, r1)", true, false, "", "r1"},
        {"#pragma pack(pop, r1)", false, true, "", "r1"},
        {"#pragma pack(push, r1, 4)", true, false, "4", "r1"},
        {"#pragma pack(pop,r1,16)", false, true, "16", "r1"},
        {"#pragma pack(r1)", false, false, "", "r1"},
        {"#pragma pack(r1, 1)", false, false, "1", "r1"},
        {"#pragma pack(0x4)", false, false, "0x4", ""},
    };
    for (const Case& c : cases)
    {
        const ParsedText parsed(c.text);
        const PragmaPackParser& pack = parsed[0].GetPragmaPack();
        ASSERT_TRUE(pack.IsMatch()) << c.text;
        EXPECT_EQ(pack.IsPush(), c.push) << c.text;
        EXPECT_EQ(pack.IsPop(), c.pop) << c.text;
        EXPECT_EQ(S(pack.GetPacking()), c.packing) << c.text;
        EXPECT_EQ(S(pack.GetPackingIdentifier()), c.identifier) << c.text;
    }
}

TEST(PragmaPack, MalformedArgumentsRaise)
{
    struct Case
    {
        const char* text;
        // The position is that of the first token that doesn't fit, after any white space. The
        // first argument starts at index 13, so in "push 8" the stray "8" is at 18. Only ")" may
        // follow a number: "8, push" fails at its comma, 14, and "push, 8, 8" at its second comma,
        // 20.
        std::ptrdiff_t index;
    };
    const Case cases[] = {
        {"#pragma pack(push 8)", 18}, {"#pragma pack(8, push)", 14}, {"#pragma pack(push,)", 18},
        {"#pragma pack(r1 2)", 16},   {"#pragma pack(r1, r2)", 17},  {"#pragma pack(push, 8, 8)", 20},
        {"#pragma pack(-1)", 13},
    };
    for (const Case& c : cases)
    {
        const Failure failure = FailureOf(c.text);
        EXPECT_EQ(failure.message, "#pragma pack syntax incorrect") << c.text;
        EXPECT_EQ(failure.index, c.index) << c.text;
    }
}

TEST(SkippedConstructs, AreConsumedWhole)
{
    const ParsedText parsed("__pragma(warning(disable: 4996)) ;\n"
                            "/##/ typedef something odd here;\n"
                            "template <typename T, size_t N> char (*Helper(T (&)[N]))[N];\n"
                            "int (&Row(int i))[3];\n"
                            "namespace A = B;\n"
                            "namespace D = ::B::C;\n"
                            "int last;");
    // Six skipped constructs and the variable. Each construct leaves one element of its own, and
    // the ";" after "__pragma(...)" adds none.
    ASSERT_EQ(parsed.size(), 7u);
    for (std::size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(Kind(parsed[i]), "none") << i;
    }
    // The variable is still whole, so the last skip stopped at its own ";" and didn't run into the
    // next declaration.
    EXPECT_EQ(Names(parsed[6]), std::vector<std::string>{"last"});
}

} // namespace
} // namespace CompositeTest
