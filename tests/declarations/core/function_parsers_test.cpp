// Tests of the function declaration parsers: parameters and parameter lists, function declarations
// of every form (specifiers, constructors, destructors, operators, conversion operators, functions
// returning function pointers, bodies, skipped exception specifications), function-pointer
// declarators, the bracketless form, the nesting limit, and the prototypes of real Windows headers.
#include "SingleParse.h"
#include "parser/declarations/composite/ClassParsers.h"
#include "parser/declarations/composite/UnionEnumParsers.h"
#include "parser/declarations/core/FunctionParsers.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

namespace DeclarationTest
{
namespace
{

// One parameter as a short text: "..." for the variadic one, "fp NAME(N)" for a function pointer
// with N parameters, "struct NAME" for a compound type, else the type name with its qualifiers,
// "const " before it when const, the marks and dimensions, " NAME" and "=VALUE".
std::string Describe(const FunctionParameterParser& parameter)
{
    // The variadic check comes first because "..." has neither a type nor a name to print. A row
    // for `void f(int a = 5, ...)` therefore expects {"int a=5", "..."}.
    if (parameter.IsVariadic())
    {
        return "...";
    }
    const FunctionPointerParser& pointer = parameter.GetFunctionPointerParameterType();
    // A function pointer is asked for before the compound types, because its return type may
    // itself be a struct: `struct S { int a; } (*fp)(int)` is described as "fp fp(1)", with
    // nothing said about S. The early return also leaves out a default value, so `(*cmp)(...) = 0`
    // ends up as "fp cmp(2)".
    if (pointer.IsMatch())
    {
        // An unnamed pointer keeps the space, so `void (__cdecl *)(int)` becomes "fp (1)".
        return "fp " + S(pointer.GetName()) + "(" + std::to_string(pointer.GetParameters().size()) + ")";
    }
    // This is the const of the type itself, whichever side of the type name it stands on. A const
    // after a star belongs to the pointer and comes out of Marks as "c": `char const * const s`
    // gives "const char*c s".
    std::string text = parameter.IsConst() ? "const " : "";
    // The keyword alone does not decide this branch. `struct S* p` is held as a struct and prints
    // "struct S* p", while `const struct S* p` and `enum E e` are held as plain type names and
    // print "const S* p" and "E e". A struct without a name leaves two spaces, as in "struct  s".
    if (parameter.GetStruct().IsMatch())
    {
        text += "struct " + S(parameter.GetStruct().GetName());
    }
    else if (parameter.GetEnum().IsMatch())
    {
        text += "enum " + S(parameter.GetEnum().GetEnumName());
    }
    else
    {
        const std::string qualifiers = Qualifiers(parameter.GetParameterType().GetNamespace());
        // The separator is added only when there are qualifiers, so a plain type does not start
        // with "::". Only the type name is printed, which is why a lone `unsigned` has an empty
        // description in the parameter table.
        text +=
            (qualifiers.empty() ? "" : qualifiers + "::") + S(parameter.GetParameterType().GetVariableType());
    }
    // The two groups of marks are joined without a sign of which one a star came from, and the
    // dimensions follow: `char *argv[]` gives "char*[] argv". A table row can thus not tell a
    // pointer's own marks from those of array elements.
    text += Marks(parameter.GetPointersAndReferences()) +
            Marks(parameter.GetArrayElementPointersAndReferences()) + Dimensions(parameter.GetArrays());
    // An unnamed parameter adds nothing here, not even the space, so expected texts such as "const
    // A&" must not end in a blank.
    if (!parameter.GetParameterName().IsEmpty())
    {
        text += " " + S(parameter.GetParameterName());
    }
    if (!parameter.GetParameterDefaultValue().IsEmpty())
    {
        // The value is put in as the parser kept it, blanks and braces included: `s = { '}' }`
        // becomes "s={ '}' }".
        text += "=" + S(parameter.GetParameterDefaultValue());
    }
    return text;
}

// Keeps the order of the declaration, so that the tables can compare whole vectors. An empty list
// gives an empty vector, which is what `{}` in a row stands for.
std::vector<std::string> Describe(const FunctionParameterParserList& parameters)
{
    std::vector<std::string> described;
    for (const FunctionParameterParser* parameter : parameters)
    {
        described.push_back(Describe(*parameter));
    }
    return described;
}

// One letter per flag that is set: K constructor, D destructor, V virtual, C const, P pure,
// = defaulted, ! deleted, I inline, X extern "C", T templated, F returns a function pointer.
std::string Flags(const FunctionDeclarationParser& function)
{
    // The letters are appended in a fixed order, and the expected strings must follow it: a
    // virtual destructor with a body is "KDVI", and "VKDI" would fail although it names the same
    // flags.
    std::string flags;
    flags += function.IsConstructor() ? "K" : "";
    // A destructor reports IsConstructor as well, so its rows begin with "KD". Conversion
    // operators carry the "K" without the "D".
    flags += function.IsDestructor() ? "D" : "";
    flags += function.IsVirtual() ? "V" : "";
    flags += function.IsConst() ? "C" : "";
    flags += function.IsPure() ? "P" : "";
    flags += function.IsDefaulted() ? "=" : "";
    flags += function.IsDeleted() ? "!" : "";
    // A body is enough to set this flag: `int f() { if (x) { return 1; } return 0; }` expects "I"
    // although the word inline is not in the text.
    flags += function.IsInline() ? "I" : "";
    flags += function.IsExternC() ? "X" : "";
    // The template arguments of a qualifier count too, so `void A<int>::f();` expects "T" without
    // any `template<...>` in front.
    flags += function.IsTemplated() ? "T" : "";
    flags += function.ReturnsFunctionPointer() ? "F" : "";
    return flags;
}

// One row of the declaration table: the text to parse, followed by what each getter must give for
// it. The fields are filled by position, so a new one in the middle would shift the values of the
// existing rows.
struct FunctionCase
{
    const char* text;
    const char* name;
    const char* returnType; // the return type's description; empty for none
    // The qualifiers of the function's name, not those of its return type, and without template
    // arguments: "A" for `A<int>::f`.
    const char* qualifiers;
    std::vector<std::string> parameters;
    // Spelled in the order in which Flags appends its letters.
    const char* flags;
    CallingConvention convention;
    // The parameters of the function that the returned pointer points to. The default lets rows
    // without such a return type leave the field out, and they are then checked for an empty list.
    std::vector<std::string> returnFunctionParameters = {};
};

// Empty on purpose: it only ties the row type to the TEST_P below, and its name is what
// INSTANTIATE_TEST_SUITE_P refers to.
class FunctionDeclarationTest : public testing::TestWithParam<FunctionCase>
{
};

TEST_P(FunctionDeclarationTest, ReadsTheDeclaration)
{
    const FunctionCase& c = GetParam();
    // The second declaration shows where the parser stops. It must consume its own ";" or body and
    // the blank behind it, but nothing of what follows, so the last check expects exactly "int
    // next;".
    SingleParse<FunctionDeclarationParser> parse(std::string(c.text) + " int next;");
    // Fatal, since the getters below would otherwise be compared on a parser that has read
    // nothing.
    ASSERT_TRUE(parse.matched);
    const FunctionDeclarationParser& function = parse.parser;
    EXPECT_EQ(S(function.GetFunctionName()), c.name);
    // Constructors, destructors and conversion operators have no matched return type. They are
    // compared as an empty text without calling Describe.
    EXPECT_EQ(function.GetReturnType().IsMatch() ? Describe(function.GetReturnType()) : "", c.returnType);
    // Checked for every row, so the mark must be there even when there is no return type to read,
    // as in `Widget(int x);`.
    EXPECT_TRUE(function.GetReturnType().IsReturnParameter());
    EXPECT_EQ(Qualifiers(function.GetNamespace()), c.qualifiers);
    EXPECT_EQ(Describe(function.GetParameters()), c.parameters);
    EXPECT_EQ(Flags(function), c.flags);
    EXPECT_EQ(function.GetCallingConvention(), c.convention);
    EXPECT_EQ(Describe(function.GetReturnFunctionParameters()), c.returnFunctionParameters);
    EXPECT_EQ(parse.rest, "int next;");
}

// For `void (*signal(int sig, void (*func)(int)))(int);` the parameters are signal's own, {"int
// sig", "fp func(1)"}, and the trailing {"int"} belongs to the pointer it returns. Several words
// are accepted without leaving a trace in the results: friend, explicit, extern "C++", throw(...),
// __restrict and volatile, so `void *volatile *Target` reads as "void** Target". Conversion
// operators have an empty name. A member initialiser list is stepped over together with the body,
// hence "KI" for `Widget() : m(0), n(1) {}`.
INSTANTIATE_TEST_SUITE_P(
    Declarations, FunctionDeclarationTest,
    testing::Values(
        FunctionCase{"virtual void Draw() const = 0;", "Draw", "void", "", {}, "VCP", CallingConventionNone},
        FunctionCase{
            "int __stdcall GetValue(int);", "GetValue", "int", "", {"int"}, "", CallingConventionStdcall},
        FunctionCase{"int GetValue(int);", "GetValue", "int", "", {"int"}, "", CallingConventionNone},
        FunctionCase{"__stdcall int f();", "f", "int", "", {}, "", CallingConventionStdcall},
        FunctionCase{"extern \"C\" int f(void);", "f", "int", "", {"void"}, "X", CallingConventionNone},
        FunctionCase{"extern \"C++\" int f(void);", "f", "int", "", {"void"}, "", CallingConventionNone},
        FunctionCase{"inline int f() { return 1; }", "f", "int", "", {}, "I", CallingConventionNone},
        FunctionCase{"__forceinline int f() { return 1; }", "f", "int", "", {}, "I", CallingConventionNone},
        FunctionCase{
            "int f() { if (x) { return 1; } return 0; }", "f", "int", "", {}, "I", CallingConventionNone},
        FunctionCase{"Foo::~Foo();", "Foo", "", "Foo", {}, "KD", CallingConventionNone},
        FunctionCase{"virtual ~Widget() {}", "Widget", "", "", {}, "KDVI", CallingConventionNone},
        FunctionCase{"Widget(int x);", "Widget", "", "", {"int x"}, "K", CallingConventionNone},
        // directxmath.h: `XMFLOAT2() = default;`, `XMFLOAT2& operator=(const XMFLOAT2&) = default;`.
        FunctionCase{"Widget() = default;", "Widget", "", "", {}, "K=", CallingConventionNone},
        FunctionCase{"Widget(const Widget&) = delete;",
                     "Widget",
                     "",
                     "",
                     {"const Widget&"},
                     "K!",
                     CallingConventionNone},
        FunctionCase{"~Widget() = default;", "Widget", "", "", {}, "KD=", CallingConventionNone},
        FunctionCase{"void Reset() = delete;", "Reset", "void", "", {}, "!", CallingConventionNone},
        FunctionCase{
            "explicit Widget(int x = 5);", "Widget", "", "", {"int x=5"}, "K", CallingConventionNone},
        FunctionCase{"Widget() : m(0), n(1) {}", "Widget", "", "", {}, "KI", CallingConventionNone},
        FunctionCase{"A::A(const A&) throw();", "A", "", "A", {"const A&"}, "K", CallingConventionNone},
        FunctionCase{"Widget Create();", "Create", "Widget", "", {}, "", CallingConventionNone},
        FunctionCase{"const char* Name() const;", "Name", "const char*", "", {}, "C", CallingConventionNone},
        FunctionCase{"bool operator==(const A& a) const;",
                     "operator==",
                     "bool",
                     "",
                     {"const A& a"},
                     "C",
                     CallingConventionNone},
        FunctionCase{
            "A& A::operator = (const A&);", "operator =", "A&", "A", {"const A&"}, "", CallingConventionNone},
        FunctionCase{"friend bool operator<(const A&, const A&);",
                     "operator<",
                     "bool",
                     "",
                     {"const A&", "const A&"},
                     "",
                     CallingConventionNone},
        FunctionCase{"void* operator new(size_t);",
                     "operator new",
                     "void*",
                     "",
                     {"size_t"},
                     "",
                     CallingConventionNone},
        FunctionCase{"void operator delete[](void* p);",
                     "operator delete[]",
                     "void",
                     "",
                     {"void* p"},
                     "",
                     CallingConventionNone},
        FunctionCase{"operator bool() const;", "", "", "", {}, "KC", CallingConventionNone},
        FunctionCase{"A::operator char*();", "", "", "A", {}, "K", CallingConventionNone},
        FunctionCase{
            "void f(int a = 5, ...);", "f", "void", "", {"int a=5", "..."}, "", CallingConventionNone},
        FunctionCase{"void f() throw(int);", "f", "void", "", {}, "", CallingConventionNone},
        FunctionCase{"template<class T> void f(T t);", "f", "void", "", {"T t"}, "T", CallingConventionNone},
        FunctionCase{"void A<int>::f();", "f", "void", "A", {}, "T", CallingConventionNone},
        FunctionCase{"int (f)(int);", "f", "int", "", {"int"}, "", CallingConventionNone},
        FunctionCase{"void (*signal(int sig, void (*func)(int)))(int);",
                     "signal",
                     "void",
                     "",
                     {"int sig", "fp func(1)"},
                     "F",
                     CallingConventionNone,
                     {"int"}},
        FunctionCase{"void (__cdecl * __cdecl signal(int, void (__cdecl *)(int)))(int);",
                     "signal",
                     "void",
                     "",
                     {"int", "fp (1)"},
                     "F",
                     CallingConventionCdecl,
                     {"int"}},
        FunctionCase{"__declspec(dllimport) BOOL __stdcall ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD "
                     "nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead, LPOVERLAPPED lpOverlapped);",
                     "ReadFile",
                     "BOOL",
                     "",
                     {"HANDLE hFile", "LPVOID lpBuffer", "DWORD nNumberOfBytesToRead",
                      "LPDWORD lpNumberOfBytesRead", "LPOVERLAPPED lpOverlapped"},
                     "",
                     CallingConventionStdcall},
        FunctionCase{
            "void * __cdecl bsearch(const void *_Key, size_t _Size, int (__cdecl *_PtFuncCompare)(const "
            "void *,const void *));",
            "bsearch",
            "void*",
            "",
            {"const void* _Key", "size_t _Size", "fp _PtFuncCompare(2)"},
            "",
            CallingConventionCdecl},
        FunctionCase{
            "int __cdecl sscanf(const char * __restrict _Src, const char * __restrict _Format, ...);",
            "sscanf",
            "int",
            "",
            {"const char* _Src", "const char* _Format", "..."},
            "",
            CallingConventionCdecl},
        FunctionCase{"void *_InterlockedExchangePointer(void *volatile *Target, void *Value);",
                     "_InterlockedExchangePointer",
                     "void*",
                     "",
                     {"void** Target", "void* Value"},
                     "",
                     CallingConventionNone},
        FunctionCase{"void Move(struct tagPOINT *pt, enum Side s);",
                     "Move",
                     "void",
                     "",
                     {"struct tagPOINT* pt", "Side s"},
                     "",
                     CallingConventionNone},
        FunctionCase{"int main(int argc, char *argv[]);",
                     "main",
                     "int",
                     "",
                     {"int argc", "char*[] argv"},
                     "",
                     CallingConventionNone},
        // mingw-w64's stdlib.h: a declspec between the calling convention and the name.
        FunctionCase{"void __cdecl __declspec(noreturn) abort(void);",
                     "abort",
                     "void",
                     "",
                     {"void"},
                     "",
                     CallingConventionCdecl},
        FunctionCase{"void __declspec(noreturn) __cdecl _exit(int);",
                     "_exit",
                     "void",
                     "",
                     {"int"},
                     "",
                     CallingConventionCdecl},
        FunctionCase{"int __stdcall __declspec(dllimport) __declspec(nothrow) N::f(int);",
                     "f",
                     "int",
                     "N",
                     {"int"},
                     "",
                     CallingConventionStdcall},
        // Qualifiers before the return type are the return type's, those before the name the name's.
        FunctionCase{"N::T N::f();", "f", "N::T", "N", {}, "", CallingConventionNone},
        FunctionCase{"N::T f(N::T t);", "f", "N::T", "", {"N::T t"}, "", CallingConventionNone},
        FunctionCase{"A::B::T* __stdcall A::B::C::Get(int) const;",
                     "Get",
                     "A::B::T*",
                     "A::B::C",
                     {"int"},
                     "C",
                     CallingConventionStdcall},
        FunctionCase{
            "const N::T& N::C::Get() const;", "Get", "const N::T&", "N::C", {}, "C", CallingConventionNone},
        FunctionCase{"N::T N::operator+(N::T, N::T);",
                     "operator+",
                     "N::T",
                     "N",
                     {"N::T", "N::T"},
                     "",
                     CallingConventionNone},
        FunctionCase{"N::C::C(int);", "C", "", "N::C", {"int"}, "K", CallingConventionNone},
        FunctionCase{"N::C::~C();", "C", "", "N::C", {}, "KD", CallingConventionNone}));

// With two declspecs in a row the getter must give `deprecated` and not the dllimport before it.
// The blanks inside the parentheses are not part of the value.
TEST(FunctionDeclarationParser, DeprecatedDeclspecIsKept)
{
    SingleParse<FunctionDeclarationParser> parse("__declspec(dllimport) __declspec( deprecated ) void f();");
    ASSERT_TRUE(parse.matched);
    EXPECT_EQ(S(parse.parser.GetDeclspec().GetValue()), "deprecated");
    EXPECT_EQ(S(parse.parser.GetFunctionName()), "f");
}

// A declspec after the calling convention is the function's as one before the return type is, so
// that the element drops a deprecated function wherever the declspec stands.
TEST(FunctionDeclarationParser, ADeclspecBeforeTheNameIsTheFunctions)
{
    SingleParse<FunctionDeclarationParser> parse("int __cdecl __declspec(deprecated) old(void);");
    ASSERT_TRUE(parse.matched);
    EXPECT_EQ(S(parse.parser.GetDeclspec().GetValue()), "deprecated");
    EXPECT_EQ(S(parse.parser.GetFunctionName()), "old");
}

// Once SetNoConstructorForm has been called, a name directly followed by parameters is refused.
// Destructors are still read without a return type, because the tilde leaves no doubt about them.
TEST(FunctionDeclarationParser, NoConstructorFormNeedsAReturnType)
{
    // Declared ahead of the parsers so that it is destroyed after them. This test builds its
    // parsers by hand because the setter has to be called between construction and Parse, which
    // SingleParse leaves no room for.
    ParserInitialise pools;
    struct
    {
        const char* text;
        bool matches;
    } cases[] = {{"Widget(int x);", false}, {"int f(int x);", true}, {"~Widget();", true}};
    for (const auto& c : cases)
    {
        // Kept in a named variable because the cursor points into it. Taking c_str() of a
        // temporary would leave the cursor dangling before Parse runs.
        const std::u16string text = U(c.text);
        FunctionDeclarationParser parser;
        parser.SetNoConstructorForm();
        const char16_t* cursor = text.c_str();
        EXPECT_EQ(parser.Parse(cursor), c.matches) << c.text;
    }
}

TEST(FunctionDeclarationParser, RefusesWhatIsNoFunction)
{
    // The texts are passed without the " int next;" of the table test. Some of these cases depend
    // on the text ending where it does, such as `int f(int)` and the unclosed body `int f() { `.
    for (const char* text : {
             "int x;",             // a variable
             "int x = f(1);",      // an initialiser
             "int f(int)",         // no ";" or body before the end of the text
             "struct S; int f();", // the return type ended a declaration of its own
             "virtual void f() = 1;", "void f() = defaults;", "int f(int a b);", "int f() { ",
             "typedef int T;",
             "int (*p)(int);", // a function pointer variable: the name is in parentheses with a mark
         })
    {
        SingleParse<FunctionDeclarationParser> parse(text);
        EXPECT_FALSE(parse.matched) << text;
        // A refusal must leave the position at the start, even when much has been read before the
        // mistake, as in `virtual void f() = 1;`. Only then can another parser be tried on the
        // same text.
        EXPECT_EQ(parse.rest, text);
    }
}

// One row for a single parameter, with `rest` being what must remain unread behind it.
struct ParameterCase
{
    const char* text;
    // True reads a return type instead of a parameter: the parser then stops before the name.
    // `const char* f(int)` gives "const char*" and leaves "f(int)", and `void (*f)(int)` gives
    // just "void" instead of a function pointer.
    bool returnParameter;
    const char* description;
    const char* rest;
};

class FunctionParameterTest : public testing::TestWithParam<ParameterCase>
{
};

TEST_P(FunctionParameterTest, ReadsTheParameter)
{
    const ParameterCase& c = GetParam();
    // The second argument is meant for the parser, and the check of IsReturnParameter below
    // confirms that it arrived there.
    SingleParse<FunctionParameterParser> parse(c.text, c.returnParameter);
    ASSERT_TRUE(parse.matched);
    EXPECT_EQ(parse.parser.IsReturnParameter(), c.returnParameter);
    EXPECT_EQ(Describe(parse.parser), c.description);
    EXPECT_EQ(parse.rest, c.rest);
}

// The comma or closing parenthesis behind a parameter stays unread, since it is for the list to
// decide on. In `s = { '}' })` the brace inside the character literal must not end the default
// value, which runs up to the brace that matches the opening one. Words behind a struct's body
// still belong to the type: `struct S { int a; } const s` is a const struct.
INSTANTIATE_TEST_SUITE_P(
    Parameters, FunctionParameterTest,
    testing::Values(ParameterCase{"int a = 5)", false, "int a=5", ")"},
                    ParameterCase{"... )", false, "...", ")"},
                    ParameterCase{"const char* s,", false, "const char* s", ","},
                    ParameterCase{"char const * const s)", false, "const char*c s", ")"},
                    ParameterCase{"struct S* p)", false, "struct S* p", ")"},
                    ParameterCase{"const struct S* p)", false, "const S* p", ")"},
                    ParameterCase{"struct { int a; } s)", false, "struct  s", ")"},
                    ParameterCase{"struct S { int a; } const s)", false, "const struct S s", ")"},
                    ParameterCase{"enum E e)", false, "E e", ")"},
                    ParameterCase{"enum E { A, B } e)", false, "enum E e", ")"},
                    ParameterCase{"void (*func)(int))", false, "fp func(1)", ")"},
                    ParameterCase{"struct S { int a; } (*fp)(int))", false, "fp fp(1)", ")"},
                    ParameterCase{"struct S { char c; } s = { '}' })", false, "struct S s={ '}' }", ")"},
                    ParameterCase{"int (__stdcall *cmp)(const void*, const void*) = 0,", false, "fp cmp(2)",
                                  ","},
                    ParameterCase{"int arr[10][2])", false, "int[10][2] arr", ")"},
                    ParameterCase{"unsigned)", false, "", ")"},
                    ParameterCase{"const char* f(int)", true, "const char*", "f(int)"},
                    ParameterCase{"void (*f)(int)", true, "void", "(*f)(int)"}));

// The getters for the kinds of type that were not used can still be called and answer with a
// parser that has no match. Describe depends on this, as it asks for the function pointer, the
// struct and the enum before it knows which of them is there.
TEST(FunctionParameterParser, FunctionPointerTypeAndCompoundsAreEmptyOtherwise)
{
    SingleParse<FunctionParameterParser> parse("int a");
    ASSERT_TRUE(parse.matched);
    EXPECT_FALSE(parse.parser.GetFunctionPointerParameterType().IsMatch());
    EXPECT_FALSE(parse.parser.GetClass().IsMatch());
    EXPECT_FALSE(parse.parser.GetStruct().IsMatch());
    EXPECT_FALSE(parse.parser.GetUnion().IsMatch());
    EXPECT_FALSE(parse.parser.GetEnum().IsMatch());
    EXPECT_FALSE(parse.parser.GetInterface().IsMatch());
    // The same question asked through the base class, whose GetStruct must also report no match
    // for a plain `int a`.
    const DefinitionContainerBase& container = parse.parser;
    EXPECT_FALSE(container.GetStruct().IsMatch());
}

// One row for a whole list, with its parentheses part of the text.
struct ParameterListCase
{
    const char* text;
    bool matches;
    // Compared only when `matches` is true. In the rows that are refused it is just a placeholder.
    std::vector<std::string> parameters;
    const char* rest;
};

class FunctionParameterListTest : public testing::TestWithParam<ParameterListCase>
{
};

TEST_P(FunctionParameterListTest, ReadsTheList)
{
    const ParameterListCase& c = GetParam();
    SingleParse<FunctionParameterParserList> parse(c.text);
    ASSERT_EQ(parse.matched, c.matches);
    // Holds for both outcomes: a match leaves what follows the closing parenthesis and its blanks,
    // a refusal leaves the whole text, as with "(int a b)".
    EXPECT_EQ(parse.rest, c.rest);
    if (c.matches)
    {
        EXPECT_EQ(Describe(parse.parser), c.parameters);
    }
}

// `(void)` is a list of one parameter of type void, not an empty list, so callers that count
// parameters get 1 for it. `(,)` is accepted and gives no parameters at all. Both parentheses are
// required: "(int a" and "int a)" are refused.
INSTANTIATE_TEST_SUITE_P(Lists, FunctionParameterListTest,
                         testing::Values(ParameterListCase{"() const", true, {}, "const"},
                                         ParameterListCase{"( )", true, {}, ""},
                                         ParameterListCase{"(,)", true, {}, ""},
                                         ParameterListCase{"(void)", true, {"void"}, ""},
                                         ParameterListCase{"( int a , b c )", true, {"int a", "b c"}, ""},
                                         ParameterListCase{"(int a b)", false, {}, "(int a b)"},
                                         ParameterListCase{"(int a", false, {}, "(int a"},
                                         ParameterListCase{"int a)", false, {}, "int a)"}));

// One row for a function-pointer declarator. In `void (*(*getter)(int))(char);` the inner list
// {"int"} goes into `parameters` and the outer {"char"} into `returnFunctionParameters`.
struct PointerCase
{
    const char* text;
    const char* name;
    // The marks inside the parentheses, such as "*c" for `(* const p)`. Marks before the opening
    // parenthesis belong to the return type.
    const char* marks;
    // The dimensions behind the name inside the parentheses: `(*handlers[4])(void)` is an array of
    // four pointers and gives "[4]".
    const char* dimensions;
    std::vector<std::string> parameters;
    CallingConvention convention;
    // "R" returns a function, "C" const.
    const char* flags;
    std::vector<std::string> returnFunctionParameters;
    const char* rest;
};

class FunctionPointerTest : public testing::TestWithParam<PointerCase>
{
};

TEST_P(FunctionPointerTest, ReadsTheFunctionPointer)
{
    const PointerCase& c = GetParam();
    SingleParse<FunctionPointerParser> parse(c.text);
    ASSERT_TRUE(parse.matched);
    const FunctionPointerParser& pointer = parse.parser;
    EXPECT_EQ(S(pointer.GetName()), c.name);
    EXPECT_EQ(Marks(pointer.GetFunctionPointersAndReferences()), c.marks);
    EXPECT_EQ(Dimensions(pointer.GetArrays()), c.dimensions);
    EXPECT_EQ(Describe(pointer.GetParameters()), c.parameters);
    EXPECT_EQ(pointer.GetCallingConvention(), c.convention);
    // Built in the order "R" then "C", so a row with both would have to say "RC".
    EXPECT_EQ(std::string(pointer.ReturnsFunction() ? "R" : "") + (pointer.IsConst() ? "C" : ""), c.flags);
    EXPECT_EQ(Describe(pointer.GetReturnFunctionParameters()), c.returnFunctionParameters);
    // The return type is read in the mode that stops before a name, so it ends at the opening
    // parenthesis and leaves `(*name)` to this parser.
    EXPECT_TRUE(pointer.GetReturnType().IsReturnParameter());
    // A ";" is consumed together with the blanks behind it, while ",", ")" and "= 0" are left,
    // because they belong to the parameter list or the default value around the pointer.
    EXPECT_EQ(parse.rest, c.rest);
}

// The calling convention may stand on either side of the star, and of two the last one counts:
// `(__fastcall __stdcall *q)` is stdcall. The parameter list may be missing, so `int (*p);`
// matches with an empty one. A reference to a function is accepted like a pointer.
INSTANTIATE_TEST_SUITE_P(
    Pointers, FunctionPointerTest,
    testing::Values(
        PointerCase{"void (__stdcall *PFN)(int, char*); x",
                    "PFN",
                    "*",
                    "",
                    {"int", "char*"},
                    CallingConventionStdcall,
                    "",
                    {},
                    "x"},
        PointerCase{
            "int (*handlers[4])(void);", "handlers", "*", "[4]", {"void"}, CallingConventionNone, "", {}, ""},
        PointerCase{"void (*(*getter)(int))(char);",
                    "getter",
                    "*",
                    "",
                    {"int"},
                    CallingConventionNone,
                    "R",
                    {"char"},
                    ""},
        PointerCase{"void (__cdecl *)(void))", "", "*", "", {"void"}, CallingConventionCdecl, "", {}, ")"},
        PointerCase{
            "void (&callback)(int),", "callback", "&", "", {"int"}, CallingConventionNone, "", {}, ","},
        PointerCase{
            "void (* const p)(int) = 0", "p", "*c", "", {"int"}, CallingConventionNone, "", {}, "= 0"},
        PointerCase{"int (*p);", "p", "*", "", {}, CallingConventionNone, "", {}, ""},
        PointerCase{"BOOL (*__stdcall PFN_CALLBACK)(LPVOID p);",
                    "PFN_CALLBACK",
                    "*",
                    "",
                    {"LPVOID p"},
                    CallingConventionStdcall,
                    "",
                    {},
                    ""},
        PointerCase{"void (* __cdecl)(int))", "", "*", "", {"int"}, CallingConventionCdecl, "", {}, ")"},
        PointerCase{"const char* (__fastcall __stdcall *q)(void) const;",
                    "q",
                    "*",
                    "",
                    {"void"},
                    CallingConventionStdcall,
                    "C",
                    {},
                    ""}));

// The rows above have no field for the return type, so it is checked here. The const and the star
// stand before the parenthesis and must end up in the return type, not in the marks of the
// pointer.
TEST(FunctionPointerParser, ReturnType)
{
    SingleParse<FunctionPointerParser> parse("const char* (*name)(void);");
    ASSERT_TRUE(parse.matched);
    EXPECT_EQ(Describe(parse.parser.GetReturnType()), "const char*");
}

// What must be left to other parsers: a pointer to an array, a name in parentheses without a mark,
// plain variables and functions, a member function pointer, and a declarator with no return type.
// `void (*(*f)(int) x` lacks the parenthesis that would close the outer pair.
TEST(FunctionPointerParser, RefusesOtherDeclarators)
{
    for (const char* text : {"int (*p)[4];", "int (p)(int);", "int *p;", "int f(int);", "void (*(*f)(int) x",
                             "(*f)(int);", "int (A::*method)(int) const;"})
    {
        SingleParse<FunctionPointerParser> parse(text);
        EXPECT_FALSE(parse.matched) << text;
        EXPECT_EQ(parse.rest, text);
    }
}

// The parser needs an opening parenthesis behind the name, so "operator new" at the end of the
// text and "operator+ x(" are refused. The call operator and the comma operator are refused too,
// and `operatorx` does not count as the word operator.
TEST(OperatorOverloadFunctionNameParser, NameEndsBeforeTheParenthesis)
{
    struct
    {
        const char* text;
        const char* match; // nullptr: no match
    } cases[] = {{"operator +=(int)", "operator +="},
                 {"operator[](int)", "operator[]"},
                 {"operator->()", "operator->"},
                 {"operator new[](size_t)", "operator new[]"},
                 {"operator delete [] (void*)", "operator delete []"},
                 {"operator new", nullptr},
                 {"operator()(int)", nullptr},
                 {"operator,(int)", nullptr},
                 {"operator+ x(", nullptr},
                 {"operatorx+(", nullptr}};
    for (const auto& c : cases)
    {
        SingleParse<OperatorOverloadFunctionNameParser> parse(c.text);
        // Fatal, because the checks below read a match, and `rest.front()` may only be called on a
        // text that is not empty. It also ends the loop, so later rows are not tried after a wrong
        // one.
        ASSERT_EQ(parse.matched, c.match != nullptr) << c.text;
        if (c.match != nullptr)
        {
            // The name is kept as written, blanks inside it included: "operator delete []" stays
            // different from "operator delete[]". The blank before the parenthesis is not part of
            // it, although it is skipped.
            EXPECT_EQ(S(parse.parser.GetMatch()), c.match);
            EXPECT_EQ(parse.rest.front(), '(') << c.text;
        }
    }
}

// The target type is held in parts, the name "char", the const and the star, so each has to be
// asked for separately.
TEST(CastingFunctionDeclarationParser, ReadsTheTargetType)
{
    SingleParse<CastingFunctionDeclarationParser> parse("A::B::operator const char*() const;");
    ASSERT_TRUE(parse.matched);
    EXPECT_EQ(Qualifiers(parse.parser.GetNamespace()), "A::B");
    EXPECT_EQ(S(parse.parser.GetTargetType().GetVariableType()), "char");
    EXPECT_TRUE(parse.parser.GetTargetType().IsConst());
    EXPECT_EQ(Marks(parse.parser.GetTargetPointersAndReferences()), "*");
    // The parser stops before its parentheses. The empty list and the const behind it are left to
    // whoever uses it, and the function declaration parser does report "C" for `operator bool()
    // const;`.
    EXPECT_EQ(parse.rest, "() const;");

    // A type in front of the word operator means an ordinary operator function, which must not be
    // taken for a conversion.
    EXPECT_FALSE(SingleParse<CastingFunctionDeclarationParser>("bool operator==(int);").matched);
}

// A name without parentheses is only accepted when a const or a body follows it. `int Value;`
// stays a variable and `int f();` a function, both with the position unchanged. A body is skipped
// up to its closing brace, so in `int Count { return 1; } x` just the "x" remains.
TEST(FunctionDeclarationNoBrackets, StepsOverBracketlessForms)
{
    struct
    {
        const char* text;
        bool matches;
        const char* rest;
    } cases[] = {{"int Value const; x", true, "x"},        {"static const int Value const;", true, ""},
                 {"int Count { return 1; } x", true, "x"}, {"struct S* A::Get { }", true, ""},
                 {"int Value;", false, "int Value;"},      {"int f();", false, "int f();"}};
    for (const auto& c : cases)
    {
        SingleParse<FunctionDeclarationNoBrackets> parse(c.text);
        EXPECT_EQ(parse.matched, c.matches) << c.text;
        EXPECT_EQ(parse.rest, c.rest) << c.text;
    }
}

// Parameters of function pointers nested `depth` times: void f(void (*p)(void (*p)(...)));
std::string NestedFunctionPointers(unsigned depth)
{
    std::string text = "void f(";
    for (unsigned i = 0; i < depth; ++i)
    {
        text += "void (*p)(";
    }
    text += "int";
    // Each level has one parenthesis still open, as "(*p)" closes its own. A depth of 2 gives
    // `void f(void (*p)(void (*p)(int)));`, where two parentheses close the pointers and the last
    // one closes f.
    text += std::string(depth, ')') + ");";
    return text;
}

TEST(FunctionParameterParser, DeepNestingEndsInAClearError)
{
    {
        // Close to the limit but under it: with the `int` in the innermost list there are
        // MaxNestingDepth - 1 parameters, one inside the other, and they must still be read.
        SingleParse<FunctionDeclarationParser> parse(
            NestedFunctionPointers(FunctionParameterParser::MaxNestingDepth - 2));
        EXPECT_TRUE(parse.matched);
    }
    // Far beyond the limit, so that a parser following every level could exhaust the stack instead
    // of reporting an error. The text is held here, not in a SingleParse, because the position in
    // the exception is compared with its start.
    const std::u16string text = U(NestedFunctionPointers(100000));
    ParserInitialise pools;
    FunctionDeclarationParser parser;
    const char16_t* cursor = text.c_str();
    try
    {
        parser.Parse(cursor);
        // Reached only if Parse returns, whatever its result: giving up quietly with "no match" is
        // a failure here as well.
        FAIL() << "no exception";
    }
    catch (const Exception& error)
    {
        EXPECT_EQ(error.What(), ParametersNestedTooDeeply);
        // The position points into the text and must lie past its beginning, which shows that the
        // error is reported from inside the nesting and not for the declaration as a whole.
        EXPECT_GT(error.GetPosition(), text.c_str());
    }
    // The limit is released on the way out: the next parse starts from depth 0.
    SingleParse<FunctionDeclarationParser> again(
        NestedFunctionPointers(FunctionParameterParser::MaxNestingDepth - 2));
    EXPECT_TRUE(again.matched);
}

// A one-line prototype `_CRTIMP type __cdecl name(parameters);` split into its parts.
struct Prototype
{
    std::string returnType;
    std::string name;
    std::string parameters;
};

bool SplitPrototype(const std::string& line, Prototype& prototype)
{
    // `end` is the last character that is not blank. The "\r" is included so that lines with
    // Windows endings still end in ");".
    const std::size_t begin = line.find_first_not_of(" \t");
    const std::size_t convention = line.find(" __cdecl ");
    const std::size_t end = line.find_last_not_of(" \t\r");
    // The order matters, since compare throws when its start lies behind the end of the string. A
    // blank line is caught by the npos check before `begin` is used, and `end < 1` is tested
    // before 1 is subtracted from it.
    if (begin == std::string::npos || line.compare(begin, 8, "_CRTIMP ") != 0 ||
        convention == std::string::npos || end < 1 || line.compare(end - 1, 2, ");") != 0 ||
        line.find("__MINGW") != std::string::npos)
    {
        return false;
    }
    // If there is no parenthesis behind the convention, the name runs to the end of the line,
    // contains ");" and is refused by the identifier check below.
    const std::size_t open = line.find('(', convention);
    // The 8 is the length of "_CRTIMP " and the 9 that of " __cdecl ". For `_CRTIMP int __cdecl
    // abs(int);` the convention is found at 11 and the parenthesis at 23, so the type is the 3
    // characters from 8, "int", and the name the 3 from 20, "abs". Without a type the count wraps
    // round, the type takes in the rest of the line, and the check for "();" refuses it.
    prototype.returnType = line.substr(begin + 8, convention - begin - 8);
    prototype.name = line.substr(convention + 9, open - convention - 9);
    // Headers may put blanks between the name and its parenthesis, and the identifier check would
    // reject them.
    while (!prototype.name.empty() && prototype.name.back() == ' ')
    {
        prototype.name.pop_back();
    }
    prototype.parameters = line.substr(open + 1, end - 1 - open - 1);
    // The cast is needed because isalnum is undefined for negative values, which a plain char can
    // have for bytes above 127.
    const auto isIdentifier = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    // Keeps only simple prototypes. Parentheses or a semicolon in the type point to a macro call
    // or to more than one declaration, and a name that is not an identifier to a form this
    // splitting cannot handle.
    return prototype.returnType.find_first_of("();") == std::string::npos && !prototype.name.empty() &&
           std::all_of(prototype.name.begin(), prototype.name.end(), isIdentifier);
}

// With _MSC_VER defined, _mingw.h turns __restrict__ into __restrict.
std::string MsvcRestrict(std::string text)
{
    // "__restrict__" has 12 characters, so erasing 2 at offset 10 leaves "__restrict". The text
    // gets shorter in every round, so searching again from the same place comes to an end.
    for (std::size_t at = text.find("__restrict__"); at != std::string::npos;
         at = text.find("__restrict__", at))
    {
        text.erase(at + 10, 2);
    }
    return text;
}

// void f(struct S { void g(struct S { void g(int) ; } ) ; } );
TEST(FunctionParameterParser, NestedTypeBodiesAreParsedOnce)
{
    // Nothing counts the parses; the running time is the test. If each level read its body twice,
    // the innermost one would be read 2 to the power of `depth` times, over a thousand times at a
    // depth of 10, and the test would soon not finish.
    const unsigned depth = FunctionParameterParser::MaxNestingDepth / 2;
    std::string text = "void f(";
    for (unsigned i = 0; i < depth; ++i)
    {
        text += "struct S { void g(";
    }
    text += "int";
    for (unsigned i = 0; i < depth; ++i)
    {
        // Closes one level from the inside out: the parameter list of g, its declaration and the
        // body of S. The parenthesis of f is closed after the loop.
        text += ") ; }";
    }
    text += ");";
    SingleParse<FunctionDeclarationParser> parse(text);
    ASSERT_TRUE(parse.matched);
    // Fatal, because the next line dereferences begin(), which an empty list does not allow.
    ASSERT_EQ(parse.parser.GetParameters().size(), 1u);
    EXPECT_TRUE((*parse.parser.GetParameters().begin())->GetStruct().IsMatch());
}

// Every prototype of the form `_CRTIMP type __cdecl name(parameters);` on one line of the C library
// headers of mingw-w64, with its macros expanded: the parser must read the name, the convention and
// as many parameters as the top-level commas say.
TEST(FunctionDeclarationParser, ReadsTheCLibraryPrototypesOfRealHeaders)
{
    const std::string directory = "/usr/share/mingw-w64/include/";
    unsigned checked = 0;
    for (const char* header : {"stdlib.h", "string.h", "stdio.h", "wchar.h", "io.h", "time.h", "math.h"})
    {
        std::ifstream file(directory + header);
        // One missing header skips the whole test, as GTEST_SKIP leaves the function. Machines
        // without these headers therefore report a skip, not a failure.
        if (!file)
        {
            GTEST_SKIP() << "mingw-w64 headers are not installed";
        }
        std::string line;
        // Reused for all lines. SplitPrototype sets all three fields before it returns true, so
        // nothing of an earlier line gets into a check.
        Prototype prototype;
        while (std::getline(file, line))
        {
            if (!SplitPrototype(line, prototype))
            {
                continue;
            }
            // Starts at 1 because a list has one parameter more than it has commas, and `(void)`
            // counts as one parameter for the parser too.
            std::size_t expected = 1;
            int depth = 0;
            for (char c : prototype.parameters)
            {
                depth += c == '(' ? 1 : c == ')' ? -1 : 0;
                // Commas inside parentheses belong to a function pointer's own list. In `void *p,
                // int (*cmp)(int, int)` the first comma is at depth 0 and the second at depth 1,
                // so 2 parameters are expected.
                expected += c == ',' && depth == 0 ? 1 : 0;
            }
            // The prototype is put together again as it looks after preprocessing: _CRTIMP is
            // replaced by the import declspec, and the restrict keyword gets its other spelling.
            const std::string text = "__declspec(dllimport) " + prototype.returnType + " __cdecl " +
                                     prototype.name + "(" + MsvcRestrict(prototype.parameters) + ");";
            SingleParse<FunctionDeclarationParser> parse(text);
            // Stops at the first prototype that is not read and names the header and line, while
            // the checks below let the run go on to the next prototype.
            ASSERT_TRUE(parse.matched) << header << ": " << line;
            EXPECT_EQ(S(parse.parser.GetFunctionName()), prototype.name) << line;
            EXPECT_EQ(parse.parser.GetCallingConvention(), CallingConventionCdecl) << line;
            EXPECT_EQ(parse.parser.GetParameters().size(), expected) << line;
            EXPECT_EQ(parse.rest, "") << line;
            ++checked;
        }
    }
    // Guards against an empty success: if the headers were laid out so that SplitPrototype refused
    // their lines, the loops would pass without having parsed anything.
    EXPECT_GT(checked, 100u);
}

} // namespace
} // namespace DeclarationTest
