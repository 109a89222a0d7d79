// Unions and enumerations: members, forward forms, enumerators and their value texts.
#include "tests/declarations/composite/ParsedText.h"

namespace CompositeTest
{
namespace
{

// One text for EnumParser with the expected results. `rest` is what the parser leaves unread:
// empty when ";" directly follows the body, because the parser takes that too, but "e;" when a
// declarator follows.
struct EnumCase
{
    const char* text;
    std::string name;
    // Name and value text of each enumerator; the second is empty when there is no "=".
    std::vector<std::pair<std::string, std::string>> values;
    std::string rest;
};

TEST(Enum, NamesAndValueTexts)
{
    // Values are kept as text and not evaluated, so "1 << 2" stays as it is. The comma inside
    // "F(1, 2)" does not end the value, a comma before "}" adds no enumerator, and "ns::E" reports
    // just "E" as its name.
    const EnumCase cases[] = {
        {"enum E { A, B = 4, C, };", "E", {{"A", ""}, {"B", "4"}, {"C", ""}}, ""},
        {"enum E {};", "E", {}, ""},
        {"enum E;", "E", {}, ""},
        {"enum { X = 1 << 2 };", "", {{"X", "1 << 2"}}, ""},
        {"enum E { A = F(1, 2), B } e;", "E", {{"A", "F(1, 2)"}, {"B", ""}}, "e;"},
        {"enum ns::E { A = 'a' };", "E", {{"A", "'a'"}}, ""},
    };
    for (const EnumCase& c : cases)
    {
        const SingleParse<EnumParser> parse(c.text);
        ASSERT_TRUE(parse.matched) << c.text;
        EXPECT_EQ(S(parse.parser.GetEnumName()), c.name) << c.text;
        std::vector<std::pair<std::string, std::string>> values;
        for (const EnumValueParser* value : parse.parser.GetEnumValues())
        {
            values.emplace_back(S(value->GetEnumValueName()), S(value->GetEnumValue()));
        }
        EXPECT_EQ(values, c.values) << c.text;
        EXPECT_EQ(parse.rest, c.rest) << c.text;
    }
}

// The base type as "qualifiers::name", "unsigned " before it when unsigned; empty without one.
std::string BaseType(const EnumParser& enumParser)
{
    const VariableTypeParser& base = enumParser.GetBaseType();
    // Without a ": type" part the base parser holds no match; the empty string stands for that in
    // the table.
    if (!base.IsMatch())
    {
        return "";
    }
    std::string qualifiers;
    for (const NamespaceResolutionParser* qualifier : base.GetNamespace())
    {
        // Every qualifier gets its own "::", so ns::Int is rebuilt as "ns::" plus "Int".
        qualifiers += S(qualifier->GetName()) + "::";
    }
    const std::string name = qualifiers + S(base.GetVariableType());
    // "unsigned" is a flag apart from the type name. For "unsigned char" the two are joined with a
    // space; for a bare "unsigned" the name may be empty, and then no trailing space must be
    // added.
    return base.IsUnsigned() ? (name.empty() ? "unsigned" : "unsigned " + name) : name;
}

// Before the mend "enum Name : type" and "enum class" did not parse: mingw-w64's wincrypt.h read as
// C++11 stopped with "Unable to parse line" at CertKeyType.
TEST(Enum, BaseTypesAndScopedEnums)
{
    struct Case
    {
        const char* text;
        std::string name;
        std::string base;
        bool scoped;
        std::vector<std::string> values;
        std::string rest;
    };
    // The keyword after "enum" counts as a whole word: "enum class Color" is scoped, while "enum
    // classic" is an unscoped enum named classic. "enum struct" is scoped too. In "N::E : ns::Int"
    // the single colon starts the base type and the double ones belong to the names.
    const Case cases[] = {
        {"enum CertKeyType : DWORD { KeyTypeOther = 0, KeyTypeVirtualSmartCard = 1 } CertKeyType;",
         "CertKeyType",
         "DWORD",
         false,
         {"KeyTypeOther", "KeyTypeVirtualSmartCard"},
         "CertKeyType;"},
        {"enum E:unsigned char{A};", "E", "unsigned char", false, {"A"}, ""},
        {"enum : long { X };", "", "long", false, {"X"}, ""},
        {"enum N::E : ns::Int { A, };", "E", "ns::Int", false, {"A"}, ""},
        {"enum class Color { Red, Green };", "Color", "", true, {"Red", "Green"}, ""},
        {"enum struct S : short { A = 1 };", "S", "short", true, {"A"}, ""},
        // The opaque form.
        {"enum E : int; int x;", "E", "int", false, {}, "int x;"},
        {"enum class E : unsigned; int x;", "E", "unsigned", true, {}, "int x;"},
        {"enum classic { A };", "classic", "", false, {"A"}, ""},
    };
    for (const Case& c : cases)
    {
        const SingleParse<EnumParser> parse(c.text);
        ASSERT_TRUE(parse.matched) << c.text;
        EXPECT_EQ(S(parse.parser.GetEnumName()), c.name) << c.text;
        EXPECT_EQ(BaseType(parse.parser), c.base) << c.text;
        EXPECT_EQ(parse.parser.IsScoped(), c.scoped) << c.text;
        std::vector<std::string> values;
        for (const EnumValueParser* value : parse.parser.GetEnumValues())
        {
            values.push_back(S(value->GetEnumValueName()));
        }
        EXPECT_EQ(values, c.values) << c.text;
        EXPECT_EQ(parse.rest, c.rest) << c.text;
    }
    // A colon needs a type after it, and the type must be followed by a body or directly by ";".
    // In the second text "x" stands in that place, so it is not the opaque form.
    EXPECT_FALSE(SingleParse<EnumParser>("enum E : { A };").matched);
    EXPECT_FALSE(SingleParse<EnumParser>("enum E : int x;").matched);

    // The same syntax read through the element parser: the name after the body repeats the enum's
    // own name and must still arrive as a declarator, and the following declaration must remain
    // separate.
    const ParsedText parsed("typedef enum CertKeyType : DWORD { KeyTypeOther = 0 } CertKeyType; int after;");
    ASSERT_EQ(parsed.size(), 2u);
    EXPECT_EQ(Kind(parsed[0]), "enum");
    EXPECT_TRUE(parsed[0].IsTypedef());
    EXPECT_EQ(Names(parsed[0]), (std::vector<std::string>{"CertKeyType"}));
    EXPECT_EQ(Kind(parsed[1]), "variable");
}

TEST(Enum, WithoutBodyIsAType)
{
    // With no body, a declarator after the name makes EnumParser decline, so the element below can
    // become a variable. The next two texts fail for a missing comma between enumerators and for
    // an unclosed body.
    EXPECT_FALSE(SingleParse<EnumParser>("enum Color c;").matched);
    EXPECT_FALSE(SingleParse<EnumParser>("enum E { A B };").matched);
    EXPECT_FALSE(SingleParse<EnumParser>("enum E { A,").matched);
    const ParsedText parsed("enum Color c;");
    EXPECT_EQ(Kind(parsed[0]), "variable");
    // The type name comes without the "enum" keyword.
    EXPECT_EQ(S(parsed[0].GetVariableType().GetVariableType()), "Color");
}

TEST(Union, MembersFormsAndNames)
{
    struct Case
    {
        const char* text;
        std::string name;
        bool forward;
        std::size_t members;
        std::string rest;
    };
    // Unlike an enum, a union without a body matches even when a declarator follows: "union U *p;"
    // is a forward form that leaves "*p;". The name may be missing in either form, and a
    // __declspec between keyword and name does not become part of the name.
    const Case cases[] = {
        {"union U { int i; float f; } u;", "U", false, 2, "u;"},
        {"union U { int i; };", "U", false, 1, ""},
        {"union U;", "U", true, 0, ""},
        {"union ;", "", true, 0, ""},
        {"union U *p;", "U", true, 0, "*p;"},
        {"union { struct { int lo, hi; }; long long q; };", "", false, 2, ""},
        {"union __declspec(align(16)) U128 { unsigned __int64 q[2]; };", "U128", false, 1, ""},
        {"union __declspec(align(8)) *p;", "", true, 0, "*p;"},
    };
    for (const Case& c : cases)
    {
        const SingleParse<UnionParser> parse(c.text);
        ASSERT_TRUE(parse.matched) << c.text;
        EXPECT_EQ(S(parse.parser.GetName()), c.name) << c.text;
        EXPECT_EQ(parse.parser.IsForwardDeclaration(), c.forward) << c.text;
        // This counts member declarations, not declared names: the anonymous struct with lo and hi
        // is one element and q the second, which gives 2.
        EXPECT_EQ(parse.parser.GetElements().size(), c.members) << c.text;
        EXPECT_EQ(parse.rest, c.rest) << c.text;
    }
}

TEST(Union, NamesAfterTheBodyBelongToTheElement)
{
    const ParsedText parsed(
        "typedef union _LARGE { struct { unsigned long Low; long High; } u; long long Quad; } "
        "LARGE, *PLARGE;");
    ASSERT_EQ(parsed.size(), 1u);
    EXPECT_TRUE(parsed[0].IsTypedef());
    EXPECT_EQ(S(parsed[0].GetUnion().GetName()), "_LARGE");
    // The outer names are held by the element, in order and with their marks, while "_LARGE" stays
    // with the union.
    EXPECT_EQ(Names(parsed[0]), (std::vector<std::string>{"LARGE", "*PLARGE"}));
    const std::vector<const ParserElement*> members = Elements(parsed[0].GetUnion().GetElements());
    // "u" names the inner struct and adds no member of its own, so the union has two: the struct
    // and Quad.
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0]->GetStruct().GetElements().size(), 2u);
}

TEST(Union, UnclosedBodyFails)
{
    // An opened body that never closes is no match; it must not fall back to the forward form,
    // which would accept "union U" and leave the brace.
    EXPECT_FALSE(SingleParse<UnionParser>("union U { int i;").matched);
}

} // namespace
} // namespace CompositeTest
