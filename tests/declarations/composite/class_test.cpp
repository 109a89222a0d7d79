// Classes, structs and interfaces: names, forward forms, bodies, access lists and base lists.
#include "tests/declarations/composite/ParsedText.h"

namespace CompositeTest
{
namespace
{

using Access = ClassAndStructSectionParser::Access;

// The section of the compound an element holds, whichever of the three it is.
const ClassAndStructSectionParser& Section(const ParserElement& element)
{
    if (element.GetClass().IsMatch())
    {
        return element.GetClass();
    }
    if (element.GetInterface().IsMatch())
    {
        return element.GetInterface();
    }
    // The struct is returned untested, so an element that holds none of the three yields its
    // struct section as well, and the caller's checks have to notice.
    return element.GetStruct();
}

std::vector<Access> AccessList(const ClassAndStructSectionParser& section)
{
    return section.GetElementAccessList();
}

// One declaration and what its section must report. `text` has to hold exactly one declaration, as
// the test asserts.
struct SectionCase
{
    const char* text;
    std::string name;
    bool forward;
    // One entry per member, in order; access labels add no entry of their own.
    std::vector<Access> access;
    // The declarators after the body or name, with their marks, such as `*p`.
    std::vector<std::string> names;
};

// The parameterised cases run as `Declarations/Sections`. The plain `TEST(Sections, ...)` tests
// below do not use this fixture.
class Sections : public ::testing::TestWithParam<SectionCase>
{
};

TEST_P(Sections, NameFormAccessAndNames)
{
    const SectionCase& c = GetParam();
    const ParsedText parsed(c.text);
    // Stops the test before `parsed[0]`, which throws on an empty list.
    ASSERT_EQ(parsed.size(), 1u);
    const ClassAndStructSectionParser& section = Section(parsed[0]);
    EXPECT_EQ(S(section.GetName()), c.name);
    EXPECT_EQ(section.IsForwardDeclaration(), c.forward);
    EXPECT_EQ(AccessList(section), c.access);
    // Holds for members of different shapes: a nested struct with its declarator `in` counts once,
    // and so does an anonymous union.
    EXPECT_EQ(section.GetElements().size(), section.GetElementAccessList().size());
    EXPECT_EQ(Names(parsed[0]), c.names);
}

// Members before the first label are expected Public in a struct, but Private in a class or
// `__interface`. Forward forms and empty bodies have no access entries. The `;` after the body in
// `void f() {}; int x;` adds no member, so that class has two entries, not three.
INSTANTIATE_TEST_SUITE_P(
    Declarations, Sections,
    ::testing::Values(
        SectionCase{"struct S { int a; };", "S", false, {Access::Public}, {}},
        SectionCase{"struct { int a; } s;", "", false, {Access::Public}, {"s"}},
        SectionCase{"class C;", "C", true, {}, {}}, SectionCase{"class C *p;", "C", true, {}, {"*p"}},
        SectionCase{"class C { int a; };", "C", false, {Access::Private}, {}},
        SectionCase{"__interface I { void f(); };", "I", false, {Access::Private}, {}},
        SectionCase{"interface I2 { };", "I2", false, {}, {}},
        SectionCase{"class C { int a; public: int b; protected: int c; private: int d; };",
                    "C",
                    false,
                    {Access::Private, Access::Public, Access::Protected, Access::Private},
                    {}},
        SectionCase{
            "class C { public: void f() {}; int x; };", "C", false, {Access::Public, Access::Public}, {}},
        SectionCase{"class __declspec(dllexport) __declspec(novtable) C { };", "C", false, {}, {}},
        SectionCase{"struct A::B { int x; };", "B", false, {Access::Public}, {}},
        SectionCase{"struct S { struct In { int a; } in; union { int i; float f; }; };",
                    "S",
                    false,
                    {Access::Public, Access::Public},
                    {}}));

TEST(Sections, NestedTypesAreMembers)
{
    const ParsedText parsed("struct S { struct In { int a; } in; enum { E1 } e; };");
    const std::vector<const ParserElement*> members = Elements(parsed[0].GetStruct().GetElements());
    // Must stop the test on a mismatch, because the lines below index the vector unchecked. `in`
    // and `e` belong to the elements of their types, so there are two members, not four.
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(S(members[0]->GetStruct().GetName()), "In");
    EXPECT_EQ(Names(*members[0]), std::vector<std::string>{"in"});
    EXPECT_EQ(members[1]->GetEnum().GetEnumValues().size(), 1u);
}

TEST(Sections, QualifiedNameKeepsItsNamespace)
{
    const ParsedText parsed("struct A::B { int x; };");
    const NamespaceResolutionParserList& qualifiers = parsed[0].GetStruct().GetNamespace();
    // Guards the dereference of `begin()` below. Only `A` is a qualifier; `B` is the section's
    // name.
    ASSERT_EQ(qualifiers.size(), 1u);
    EXPECT_EQ(S((*qualifiers.begin())->GetName()), "A");
}

TEST(Sections, Templated)
{
    const ParsedText parsed("template<class T> class X { T t; };\nclass Y { };");
    EXPECT_TRUE(parsed[0].GetClass().IsTemplated());
    // The second class shows that the flag does not carry over from the declaration before it.
    EXPECT_FALSE(parsed[1].GetClass().IsTemplated());
}

struct Base
{
    std::string type;
    // Keywords as written, not the effective access: `class D : B` expects all four false although
    // the base is private by default.
    bool isPublic, isProtected, isPrivate, isVirtual;
};

TEST(BaseList, EntriesWithTheirKeywords)
{
    struct Case
    {
        const char* text;
        std::vector<Base> bases;
    };
    // `public virtual` and `virtual public` must give the same flags. For `ns::B<int>` the type
    // text is `B` alone, without qualifier or arguments.
    const Case cases[] = {
        {"class D : public virtual B1, private B2 { };",
         {{"B1", true, false, false, true}, {"B2", false, false, true, false}}},
        {"class D : B { };", {{"B", false, false, false, false}}},
        {"struct D : protected ns::B<int> { };", {{"B", false, true, false, false}}},
        {"class D : virtual public B { };", {{"B", true, false, false, true}}},
    };
    for (const Case& c : cases)
    {
        const ParsedText parsed(c.text);
        const ClassAndStructSectionParser& section = Section(parsed[0]);
        std::vector<Base> bases;
        for (const ClassAndStructInheritanceParser* base : section.GetInheritance())
        {
            // The values must follow the field order of `Base`; swapped flags would still compile.
            bases.push_back({S(base->GetType().GetVariableType()), base->IsPublic(), base->IsProtected(),
                             base->IsPrivate(), base->IsVirtual()});
        }
        // Keeps the loop below inside both vectors. The text is added to the message because all
        // cases share one test.
        ASSERT_EQ(bases.size(), c.bases.size()) << c.text;
        for (std::size_t i = 0; i < bases.size(); ++i)
        {
            EXPECT_EQ(bases[i].type, c.bases[i].type) << c.text;
            EXPECT_EQ(bases[i].isPublic, c.bases[i].isPublic) << c.text;
            EXPECT_EQ(bases[i].isProtected, c.bases[i].isProtected) << c.text;
            EXPECT_EQ(bases[i].isPrivate, c.bases[i].isPrivate) << c.text;
            EXPECT_EQ(bases[i].isVirtual, c.bases[i].isVirtual) << c.text;
        }
    }
}

TEST(BaseList, WithoutBodyTheClassIsAForwardFormBeforeTheColon)
{
    const SingleParse<ClassParser> parse("class E : public B ;");
    ASSERT_TRUE(parse.matched);
    EXPECT_TRUE(parse.parser.IsForwardDeclaration());
    EXPECT_TRUE(parse.parser.GetInheritance().empty());
    // The parser accepts `class E`, skips the space and stops at the colon, leaving the base list
    // unread; hence the empty inheritance above.
    EXPECT_EQ(parse.rest, ": public B ;");
}

TEST(Sections, ParserAloneAcceptsOnlyItsKeyword)
{
    // Each parser rejects the other's keyword, even though the text is a valid declaration.
    EXPECT_FALSE(SingleParse<ClassParser>("struct S { };").matched);
    EXPECT_FALSE(SingleParse<StructParser>("class S { };").matched);
    EXPECT_TRUE(SingleParse<InterfaceParser>("interface S { };").matched);
    // An access keyword without its ":" fails the class.
    EXPECT_FALSE(SingleParse<ClassParser>("class C { public int x; };").matched);
    // The anonymous forward form has nothing to name.
    EXPECT_FALSE(SingleParse<StructParser>("struct ;").matched);
    // A body that is never closed.
    EXPECT_FALSE(SingleParse<StructParser>("struct S { int a;").matched);
}

TEST(Sections, MatchStartsAtTheTemplateHead)
{
    const SingleParse<ClassParser> parse("template<class T> class X { }; int y;");
    ASSERT_TRUE(parse.matched);
    // The match takes in the template head and the closing `;` but not the space after it. The
    // cursor does pass that space, so the rest starts at `int`.
    EXPECT_EQ(S(parse.parser.GetMatch()), "template<class T> class X { };");
    EXPECT_EQ(parse.rest, "int y;");
}

} // namespace
} // namespace CompositeTest
