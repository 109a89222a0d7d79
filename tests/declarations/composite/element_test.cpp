// The parse element and the element list: which kind a declaration becomes, its qualifiers and
// names, skipped constructs, brace blocks, errors and the nesting bound.
#include "tests/declarations/composite/ParsedText.h"

namespace CompositeTest
{
namespace
{

struct ElementCase
{
    const char* text;
    std::vector<std::string> kinds; // one per element, in order
    std::vector<std::string> firstNames;
    bool isTypedef = false;
    bool isExternC = false;
    bool isConst = false;
};

class ElementKinds : public ::testing::TestWithParam<ElementCase>
{
};

TEST_P(ElementKinds, YieldsTheKindsQualifiersAndNames)
{
    const ElementCase& c = GetParam();
    const ParsedText parsed(c.text);
    std::vector<std::string> kinds;
    for (const ParserElement* element : parsed.Elements())
    {
        kinds.push_back(Kind(*element));
    }
    EXPECT_EQ(kinds, c.kinds);
    if (parsed.size() == 0)
    {
        return;
    }
    EXPECT_EQ(Names(parsed[0]), c.firstNames);
    EXPECT_EQ(parsed[0].IsTypedef(), c.isTypedef);
    EXPECT_EQ(parsed[0].IsExternC(), c.isExternC);
    EXPECT_EQ(parsed[0].IsConst(), c.isConst);
}

INSTANTIATE_TEST_SUITE_P(
    Declarations, ElementKinds,
    ::testing::Values(
        ElementCase{";;", {}, {}}, ElementCase{"__declspec(deprecated) void f();", {"none", "function"}, {}},
        ElementCase{"__declspec(dllimport) int x;", {"variable"}, {"x"}},
        ElementCase{"inline __declspec( deprecated ) void f();", {"none"}, {}},
        ElementCase{"typedef struct tagP { int x; } P, *PP;", {"struct"}, {"P", "*PP"}, true},
        ElementCase{"struct S;", {"struct"}, {}}, ElementCase{"struct S *p;", {"struct"}, {"*p"}},
        ElementCase{"extern \"C\" { int f(); }", {"scope"}, {}, false, true},
        ElementCase{"static const int x = 1;", {"variable"}, {"x = 1"}, false, false, true},
        ElementCase{"const int x = 1, y;", {"variable"}, {"x = 1", "y"}, false, false, true},
        ElementCase{"int const c = 2;", {"variable"}, {"c = 2"}},
        ElementCase{"typedef unsigned long DWORD;", {"variable"}, {"DWORD"}, true},
        ElementCase{"typedef void (__stdcall *PFN)(int);", {"function pointer"}, {}, true},
        ElementCase{"extern \"C\" int __cdecl f(void);", {"function"}, {}, false, true},
        ElementCase{"enum E { A } e;", {"enum"}, {"e"}},
        ElementCase{"__pragma(warning(push)) ; int x;", {"none", "variable"}, {}},
        ElementCase{"/##/ reserved words here; int y;", {"none", "variable"}, {}},
        ElementCase{"int (*GetRow(int r))[4];", {"none"}, {}},
        ElementCase{"template <class T, int N> char (&ArraySize(T (&a)[N]))[N];", {"none"}, {}},
        ElementCase{"#pragma pack(push, 8)\r\nstruct S { char c; };", {"pragma pack", "struct"}, {}},
        ElementCase{"int Value const;", {"none"}, {}}, ElementCase{"friend class F;", {"class"}, {}},
        // Type bodies followed by what only a function or function pointer reads.
        ElementCase{"struct S { int a; } MakeS(void);", {"function"}, {}},
        ElementCase{"struct S { int a; } (*GetS)(void);", {"function pointer"}, {}},
        ElementCase{"typedef struct S { int a; } (__stdcall *PFNS)(int);", {"function pointer"}, {}, true},
        ElementCase{"int __declspec(align(4)) (*p)(int);", {"function pointer"}, {}},
        ElementCase{"int Count { return 1; }", {"none"}, {}}, ElementCase{"int Value const ;", {"none"}, {}},
        ElementCase{"int constant;", {"variable"}, {"constant"}},
        ElementCase{"enum E { A = sizeof(int) } (*pick)(void);", {"function pointer"}, {}},
        // Compound return types after the specifiers of a function.
        ElementCase{"inline struct S { int a; } *f(void);", {"function"}, {}},
        ElementCase{"__inline enum E { A, B } g(void);", {"function"}, {}},
        ElementCase{"__forceinline union U { int a; } __stdcall h(void);", {"function"}, {}},
        ElementCase{"static inline struct S { int a; } k(void) { return s; }", {"function"}, {}},
        // gdiplus: GCC's spelling of inline, and a mutable member.
        ElementCase{"static __inline__ BOOL IsValid(ObjectType type) { return 1; }", {"function"}, {}},
        ElementCase{
            "__inline__ const StringFormat* StringFormat::GenericDefault() { return 0; }", {"function"}, {}},
        ElementCase{"mutable Status lastStatus;", {"variable"}, {"lastStatus"}}));

TEST(ElementList, CompoundReturnTypeOfAMemberFunction)
{
    const ParsedText parsed("class C { virtual struct S { int a; } *f(); };");
    ASSERT_EQ(parsed.size(), 1u);
    const std::vector<const ParserElement*> members = Elements(parsed[0].GetClass().GetElements());
    ASSERT_EQ(members.size(), 1u);
    const FunctionDeclarationParser& function = members[0]->GetFunction();
    EXPECT_EQ(S(function.GetFunctionName()), "f");
    EXPECT_TRUE(function.IsVirtual());
    EXPECT_EQ(S(function.GetReturnType().GetStruct().GetName()), "S");
    EXPECT_EQ(function.GetReturnType().GetPointersAndReferences().size(), 1u);
}

TEST(ElementList, SpecifierFactsBelongToTheDeclarationThatMatched)
{
    const struct
    {
        const char* text;
        const char* kind;
        bool isStatic;
        const char* alignment;
        const char* compoundAlignment;
    } cases[] = {
        {"static int a;", "variable", true, "", ""},
        {"int static_count;", "variable", false, "", ""},
        {"__declspec(align(8)) static int a;", "variable", true, "8", ""},
        {"extern \"C\" static const int c = 1;", "variable", true, "", ""},
        {"static __declspec(align(8)) int __declspec(align(16)) b;", "variable", true, "16", ""},
        {"typedef __declspec(align(16)) struct { int a; } A;", "struct", false, "16", "16"},
        // The function alternative reads the struct first; the struct is kept and serves the type.
        {"static struct __declspec(align(16)) S { int a; } s;", "struct", true, "16", "16"},
        {"__declspec(align(4)) union __declspec(align(8)) U { int a; };", "union", false, "8", "8"},
        {"__declspec(align(4)) enum E { A };", "enum", false, "4", "4"},
        // The struct belongs to the return type of the function, not to the declaration.
        {"__declspec(align(8)) struct T { int a; } *f(void);", "function", false, "8", ""},
        {"static void (*pf)(void);", "function pointer", true, "", ""},
    };
    for (const auto& c : cases)
    {
        const ParsedText parsed(c.text);
        ASSERT_EQ(parsed.size(), 1u) << c.text;
        EXPECT_EQ(Kind(parsed[0]), c.kind) << c.text;
        EXPECT_EQ(parsed[0].IsStatic(), c.isStatic) << c.text;
        EXPECT_EQ(S(parsed[0].GetDeclaredAlignment()), c.alignment) << c.text;
        EXPECT_EQ(S(parsed[0].GetCompoundAlignment()), c.compoundAlignment) << c.text;
    }

    // A parameter has no leading specifiers: only the compound's own declspecs count.
    const ParsedText parameter("void g(struct __declspec(align(2)) P { int x; } p, struct Q { int y; } q);");
    const std::vector<const FunctionParameterParser*> parameters = [&]
    {
        std::vector<const FunctionParameterParser*> all;
        for (const FunctionParameterParser* one : parameter[0].GetFunction().GetParameters())
        {
            all.push_back(one);
        }
        return all;
    }();
    ASSERT_EQ(parameters.size(), 2u);
    EXPECT_EQ(S(parameters[0]->GetCompoundAlignment()), "2");
    EXPECT_EQ(S(parameters[1]->GetCompoundAlignment()), "");
}

TEST(ElementList, BraceBlockHoldsItsDeclarations)
{
    const ParsedText parsed("extern \"C\" {\n int f();\n struct S { int a; };\n}\nint g;");
    ASSERT_EQ(parsed.size(), 2u);
    const std::vector<const ParserElement*> inner = Elements(parsed[0].GetScopeElements());
    ASSERT_EQ(inner.size(), 2u);
    EXPECT_EQ(S(inner[0]->GetFunction().GetFunctionName()), "f");
    EXPECT_EQ(S(inner[1]->GetStruct().GetName()), "S");
    EXPECT_EQ(Kind(parsed[1]), "variable");
}

TEST(ElementList, SkippedBodyIgnoresBracesInLiterals)
{
    const ParsedText parsed(
        "void f() { char o = '{'; const char* s = \"}\"; if (o) { s = L\"{\"; } }\nint after;");
    ASSERT_EQ(parsed.size(), 2u);
    EXPECT_EQ(S(parsed[0].GetFunction().GetFunctionName()), "f");
    EXPECT_EQ(Names(parsed[1]), std::vector<std::string>{"after"});
}

// scardssp.h: `typedef *PHSCARDCONTEXT;` has no type; the element says so and reads the names.
TEST(ElementList, ATypedefWithoutATypeIsImplicitInt)
{
    const ParsedText parsed("typedef *PX, **PPX;\nint after;");
    ASSERT_EQ(parsed.size(), 2u);
    EXPECT_TRUE(parsed[0].IsImplicitInt());
    EXPECT_TRUE(parsed[0].IsTypedef());
    EXPECT_EQ(Names(parsed[0]), (std::vector<std::string>{"*PX", "**PPX"}));
    EXPECT_FALSE(parsed[1].IsImplicitInt());
    // Without "typedef" it stays unparsable.
    EXPECT_EQ(FailureOf("*PX;").message, "Unable to parse line");
}

TEST(ElementList, Failures)
{
    struct Case
    {
        const char* text;
        const char* message;
        std::ptrdiff_t index;
    };
    const Case cases[] = {
        {"@@@;", "Unable to parse line", 0},
        {"int a;\n+ x;", "Unable to parse line", 7},
        {"struct S { int a; ??? };", "Unable to parse line", 18},
        {"void f() { const char* s = \"}; }", "Mismatched quotation marks", 27},
        {"extern \"C", "Mismatched quotation marks", 7},
    };
    for (const Case& c : cases)
    {
        const Failure failure = FailureOf(c.text);
        EXPECT_EQ(failure.message, c.message) << c.text;
        EXPECT_EQ(failure.index, c.index) << c.text;
    }
}

TEST(ElementList, NestingEndsInAnErrorAtAFixedDepth)
{
    const auto nested = [](unsigned depth)
    {
        std::string text;
        for (unsigned i = 0; i < depth; ++i)
        {
            text += "struct A" + std::to_string(i) + " { ";
        }
        text += "int x;";
        for (unsigned i = 0; i < depth; ++i)
        {
            text += " };";
        }
        return text;
    };
    EXPECT_EQ(FailureOf(nested(100)).message, "");
    EXPECT_EQ(FailureOf(nested(ParserElement::MaxNestingDepth + 10)).message,
              "Declarations nested too deeply");

    const std::string deepBody = "void f() " + std::string(ScopeParser::MaxNestingDepth + 10, '{') +
                                 std::string(ScopeParser::MaxNestingDepth + 10, '}');
    EXPECT_EQ(FailureOf(deepBody).message, "Brace blocks nested too deeply");
    EXPECT_EQ(FailureOf(std::string(ParserElement::MaxNestingDepth + 10, '{')).message,
              "Declarations nested too deeply");

    // Compound return types nest declarations, not parameters.
    std::string returns;
    for (unsigned i = 0; i < ParserElement::MaxNestingDepth + 10; ++i)
    {
        returns += "struct A" + std::to_string(i) + " { ";
    }
    returns += "int x;";
    for (unsigned i = 0; i < ParserElement::MaxNestingDepth + 10; ++i)
    {
        returns += " } *f();";
    }
    EXPECT_EQ(FailureOf(returns).message, "Declarations nested too deeply");
}

// Declarations that do not end with ";": each is read up to its last word, and no look-ahead scans
// from there to the end of the text, which made the parse quadratic in the length of the text (23 s
// for 30,000 of the first kind; the first text here would take over 15 minutes).
TEST(ElementList, UnterminatedDeclarationsDoNotRescanTheRestOfTheText)
{
    struct Case
    {
        const char* form;
        unsigned lines;
    };
    const Case cases[] = {
        {"MYTYPE v", 200000}, {"MYTYPE f() const g", 20000}, {"operator new x", 20000},  {"A::B::C x", 20000},
        {"int & r", 20000},   {"struct S s", 20000},         {"MYTYPE f(void) v", 20000}};
    for (const Case& c : cases)
    {
        // The long text only at file scope; the others also as members of a struct.
        for (const bool inBody : {false, true})
        {
            if (inBody && c.lines > 20000)
            {
                continue;
            }
            std::string text = inBody ? "struct Outer { " : "";
            for (unsigned i = 0; i < c.lines; ++i)
            {
                text += c.form + std::to_string(i) + "\n";
            }
            text += inBody ? "};" : "";
            const Failure failure = FailureOf(text);
            EXPECT_TRUE(failure.message.empty() || failure.message == "Unable to parse line")
                << c.form << ": " << failure.message;
        }
    }
}

// Every alternative of a declaration reads a templated type at its start again: as the return
// type of a function pointer, of a function (without the head, which the function takes), then as
// the type itself. Parsing the body anew for each would cost 3 to the power of the depth; these
// texts would not finish.
TEST(ElementList, NestedTypesParseEachBodyOnce)
{
    constexpr unsigned depth = 40;
    const auto nested = [](const std::string& open, const std::string& close)
    {
        std::string text;
        for (unsigned i = 0; i < depth; ++i)
        {
            text += "template <class T" + std::to_string(i) + "> " + open + " A" + std::to_string(i) + " { ";
        }
        text += "int x;";
        for (unsigned i = 0; i < depth; ++i)
        {
            text += close;
        }
        return text;
    };
    struct Case
    {
        std::string text;
        std::string kind;
    };
    const Case cases[] = {
        {nested("struct", " };"), "struct"},       {nested("class", " };"), "class"},
        {nested("union", " };"), "union"},         {nested("struct", " } f();"), "function"},
        {nested("union", " } *f();"), "function"},
    };
    for (const Case& c : cases)
    {
        const ParsedText parsed(c.text);
        ASSERT_EQ(parsed.size(), 1u) << c.text;
        EXPECT_EQ(Kind(parsed[0]), c.kind) << c.text;
    }
}

TEST(ElementList, UnclosedBlocksFailWithoutRescanning)
{
    // Every inner block of a skipped body that is never closed would be rescanned from every
    // position after it; this text would not finish.
    const Failure failure = FailureOf("void f() " + std::string(200, '{') + " x;");
    EXPECT_EQ(failure.message, "Unable to parse line");
}

} // namespace
} // namespace CompositeTest
