// Loading variables, constants and typedefs: the types declarations name, pointer texts, array
// dimensions, constant values and what later constant expressions may use, names for unnamed
// types, namespaces and `using`, and the facts the layout reads (static members, declared
// alignment, pointer widths, pointers to arrays).
#include "LoadedText.h"

namespace LoaderTest
{
namespace
{

// Loads short C and C++ texts and compares the variables, constants, typedefs and namespaces that
// come out with what the declarations say. Most tests are tables whose rows go through
// ExpectFacts, which loads each row as a text of its own and compares a one-line description of
// one variable or typedef. Tests about shared type objects, symbol values, scopes or sizes look at
// the loaded definitions and the registry directly. The load's error is checked before anything is
// looked up, since the lookups rely on a complete tree.
struct Case
{
    std::string text;
    // The full name of the variable or typedef to describe.
    std::string name;
    // The exact text Describe gives: name, full type name, then whatever applies, such as const,
    // the quoted pointer marks, dimensions, value, static, alignment or pointer width. Spaces
    // count.
    std::string facts;
};

void ExpectFacts(const Case& c)
{
    const LoadedText loaded(c.text);
    ASSERT_EQ(loaded.error, "") << c.text;
    // "::S::m" names a member m of record S, which records list and do not register.
    const std::size_t last = c.name.rfind("::");
    // A global name such as "::x" has its last "::" at 0 and so no scope to test. For "::S::m" it
    // is at 3, which gives the scope "::S" and, two characters on, the member "m". Has comes
    // before Type so that a scope that is not registered is never asked for its kind.
    const bool member =
        last != 0 && loaded.Has(c.name.substr(0, last)) && loaded.Type(c.name.substr(0, last)).IsRecord();
    // Typedefs pass this cast as well as variables, which lets one table hold both. Another kind
    // of definition gives null and fails the next check.
    const auto* variable = dynamic_cast<const Variable*>(
        member ? &loaded.Member(c.name.substr(0, last), c.name.substr(last + 2)) : &loaded.Type(c.name));
    ASSERT_NE(variable, nullptr) << c.text;
    EXPECT_EQ(Describe(*variable), c.facts) << c.text;
}

// An empty dimension in last place becomes a pointer mark: a[] is '*' [] and a[2][] is '*' [2]. An
// empty first dimension with another after it stays as 0, so a[][3] is [0,3]. In the descriptions
// "const" belongs to the type named and "markconst" to the pointer. Plain "unsigned" is registered
// with a trailing space in its name, which the expected text repeats.
TEST(Variables, TypesPointerTextsAndDimensions)
{
    const Case cases[] = {
        {"int x;", "::x", "x : ::int"},
        {"const int N = 4; int a[N];", "::a", "a : ::int [4]"},
        {"const int N = 4; int a[N + 1];", "::a", "a : ::int [5]"},
        {"int a[2][3];", "::a", "a : ::int [2,3]"},
        {"int a[];", "::a", "a : ::int '*' []"},
        {"int a[2][];", "::a", "a : ::int '*' [2]"},
        {"int a[][3];", "::a", "a : ::int [0,3]"},
        {"char *names[8];", "::names", "names : ::char '*' [8]"},
        {"char **p;", "::p", "p : ::char '**'"},
        {"int &r;", "::r", "r : ::int '&'"},
        {"unsigned int u;", "::u", "u : ::unsigned int"},
        {"unsigned z;", "::z", "z : ::unsigned "},
        {"long w;", "::w", "w : ::long"},
        {"unsigned long long q;", "::q", "q : ::unsigned long long"},
        {"short int s;", "::s", "s : ::short int"},
        {"const char* const msg = \"x\";", "::msg", "msg : ::char const markconst '*'"},
        {"typedef unsigned long DWORD; DWORD d;", "::d", "d : ::DWORD"},
        {"struct S { int i; }; struct S s;", "::s", "s : ::S"},
        {"struct S { int i; }; S *ps;", "::ps", "ps : ::S '*'"},
        {"namespace N { struct T { int i; }; } N::T t;", "::t", "t : ::N::T"},
        {"namespace N { struct T { int i; }; T inner; }", "::N::inner", "inner : ::N::T"},
        // A typedef of plain void names void: a pointer to it keeps its mark.
        {"typedef void H; H *ph;", "::ph", "ph : ::H '*'"},
        {"typedef void H; typedef H G; G *pg;", "::pg", "pg : ::G '*'"},
        {"typedef void *PV; PV *ppv;", "::ppv", "ppv : ::PV '*'"},
        // Before the mend a "const" after "__ptr64" ended the declarator: "Unknown type - ::p".
        {"char * const q;", "::q", "q : ::char markconst '*'"},
        {"char * __ptr64 const p;", "::p", "p : ::char markconst '*' width 8"},
        {"char * __ptr32 const r;", "::r", "r : ::char markconst '*' width 4"},
        // A name in parentheses, as pciprop.h's DEFINE_DEVPROPKEY ((_DPKNAME), ...) declares it.
        {"extern const int (x);", "::x", "x : ::int const"},
        {"char *(pc) = 0, (c);", "::pc", "pc : ::char '*'"},
        {"char *(pc) = 0, (c);", "::c", "c : ::char"},
    };
    for (const Case& c : cases)
    {
        ExpectFacts(c);
    }
}

// A value is described only for a const that is no pointer, so V, P and K show none. The char
// constant shows none either, and an initialiser that cannot be evaluated leaves X without a value
// instead of failing the load. The second row is 7 << 3 = 56, then 56 | 1 = 57.
TEST(Variables, ConstantValuesByBuiltInType)
{
    const Case cases[] = {
        {"const int C = 5;", "::C", "C : ::int const =5"},
        {"const int C = (0x7 << 3) | 1;", "::C", "C : ::int const =57"},
        {"const unsigned int U = 7;", "::U", "U : ::unsigned int const =7"},
        {"const float F = 1.5f;", "::F", "F : ::float const =1.5"},
        {"const double D = 2.25;", "::D", "D : ::double const =2.25"},
        {"const bool B = true;", "::B", "B : ::bool const =true"},
        {"const char C = 'a';", "::C", "C : ::char const"},
        {"const int* P = 0;", "::P", "P : ::int const '*'"},
        {"int V = 5;", "::V", "V : ::int"},
        {"const int X = UNKNOWN_MACRO(1);", "::X", "X : ::int const"},
        {"int * const K = 0;", "::K", "K : ::int markconst '*'"},
    };
    for (const Case& c : cases)
    {
        ExpectFacts(c);
    }
}

TEST(Variables, IntegerConstantsServeLaterConstantExpressions)
{
    // Each constant builds on the one before: A is 4, B is 4 * 2 = 8 and C is 8 + 1 = 9. The
    // second A, in N, must not disturb the first.
    const LoadedText loaded(
        "const int A = 4; const short B = A * 2; const long C = B + 1; const int D[2] = {1, 2};"
        "const int* E = 0; int F = 3; const unsigned G = 9; const double H = 1.0;"
        "namespace N { const int A = 40; int x[A]; } int y[C];");
    ASSERT_EQ(loaded.error, "");
    const auto value = [&](const std::u16string& name)
    { return loaded.registry->FindSymbolValue(TypeName(u"", name)); };
    EXPECT_EQ(value(u"A"), 4);
    EXPECT_EQ(value(u"B"), 8);
    EXPECT_EQ(value(u"C"), 9);
    EXPECT_EQ(value(u"G"), 9);
    // An array, a pointer, a variable that is not const and a double: none of them leaves a value
    // under its name for later expressions.
    for (const std::u16string name : {u"D", u"E", u"F", u"H"})
    {
        EXPECT_FALSE(value(name)) << Utf8(name);
    }
    // Inside N the nearer A counts, 40 and not the global 4.
    EXPECT_EQ(Describe(loaded.As<Variable>("::N::x")), "x : ::int [40]");
    EXPECT_EQ(Describe(loaded.As<Variable>("::y")), "y : ::int [9]");
}

// Array dimensions and enumerators are computed as C computes them, in the types C gives the
// operands: clang-14 gives these values, where a 32-bit signed reading gave 0 for A and D, the
// negative -134217728 for C and 0 for the last two dimensions. A dimension past the largest 32-bit
// value is refused as such, not taken for a negative one.
TEST(Variables, DimensionsAndEnumeratorsAreComputedAsCComputesThem)
{
    // A is unsigned, 4294967295 / 2 = 2147483647. B keeps its bits but reads as the smallest
    // 32-bit value, C is 2^31 >> 4 = 2^27, and in D the -1 becomes 4294967295 before the division.
    // The dimensions are 2147483647 / 4096 = 524287, 268435455 / 1024 = 262143 and 2^32 / 2^16 =
    // 65536.
    const LoadedText loaded("enum E { A = 0xFFFFFFFF / 2, B = 0x80000000, C = (1u << 31) >> 4, D = -1 / 2u };"
                            "const int K = 0x10000; typedef int T1[0x7FFFFFFF / 0x1000];"
                            "typedef int T2[(0xFFFFFFFFu >> 4) / 1024]; int a1[0x100000000 / K];");
    ASSERT_EQ(loaded.error, "");
    std::vector<std::int32_t> values;
    for (const IEnumValue* value : loaded.As<Enum>("::E").Values())
    {
        values.push_back(value->IntValue());
    }
    // The smallest value is written as a subtraction because 2147483648 does not fit in an int, so
    // negating it would not be int arithmetic.
    EXPECT_EQ(values, (std::vector<std::int32_t>{2147483647, -2147483647 - 1, 134217728, 2147483647}));
    EXPECT_EQ(Describe(loaded.As<Typedef>("::T1")), "T1 : ::int [524287]");
    EXPECT_EQ(Describe(loaded.As<Typedef>("::T2")), "T2 : ::int [262143]");
    EXPECT_EQ(Describe(loaded.As<Variable>("::a1")), "a1 : ::int [65536]");

    // The first is one past the largest 32-bit signed value, the second would wrap to 0 in 32
    // bits, and the third shows that a later dimension is checked too.
    for (const char* text : {"int big[0x80000000];", "int big[4294967296];", "int big[2][1ull << 40];"})
    {
        EXPECT_EQ(LoadedText(text).error, "Array dimension is too large") << text;
    }
    EXPECT_EQ(LoadedText("int small[-1];").error, "Array dimension is negative");
}

// A type whose layout is not known has no size for `sizeof` to give: the dimension does not
// evaluate, where it was the 1 of an empty record.
TEST(Variables, SizeofOfAnIncompleteTypeDoesNotEvaluate)
{
    const LoadedText loaded("typedef struct Opaque O; int a[sizeof(O)];");
    EXPECT_EQ(loaded.error, "Unable to evaluate value 'sizeof(O)' : Unrecognised symbol : sizeof(O)");
    // The same shape with a body for the struct: its single int gives the dimension 4.
    const LoadedText complete("typedef struct Known { int i; } K; int a[sizeof(K)];");
    ASSERT_EQ(complete.error, "");
    EXPECT_EQ(Describe(complete.As<Variable>("::a")), "a : ::int [4]");
}

// netmon.h sizes an array with __builtin_offsetof of a member inside an unnamed union; clang-14 gives
// these offsets for x86 (4, 8, 0 and 8).
TEST(Variables, OffsetOfLaidOutMembersIsAConstant)
{
    // c is at 0, i is aligned up to 4, and the union follows at 8, where s and l both start. The
    // expressions also cover the struct named by its tag, the plain offsetof spelling with
    // arithmetic after it (0 + 1 = 1), and a cast within nested parentheses.
    const LoadedText loaded("typedef struct tagA { char c; int i; union { short s; long l; }; } A;"
                            "int o1[__builtin_offsetof(A, i)]; int o2[__builtin_offsetof(struct tagA, l)];"
                            "int o3[offsetof(A, c) + 1]; int o4[(((long) __builtin_offsetof(A, s)))];");
    ASSERT_EQ(loaded.error, "");
    EXPECT_EQ(Describe(loaded.As<Variable>("::o1")), "o1 : ::int [4]");
    EXPECT_EQ(Describe(loaded.As<Variable>("::o2")), "o2 : ::int [8]");
    EXPECT_EQ(Describe(loaded.As<Variable>("::o3")), "o3 : ::int [1]");
    EXPECT_EQ(Describe(loaded.As<Variable>("::o4")), "o4 : ::int [8]");
}

TEST(Variables, BitFieldsAreEvaluated)
{
    // The widths are a literal, a sum and a sum with a named constant, and each comes to 3. The
    // member d has no width and is described without one.
    const LoadedText loaded(
        "const int W = 3; struct B { int a : 3; unsigned b : 2 + 1; int c : 0 + W; int d; };");
    ASSERT_EQ(loaded.error, "");
    std::vector<std::string> members;
    for (const Variable* member : MembersOf<Variable>(loaded.As<Struct>("::B").GetScope()))
    {
        members.push_back(Describe(*member));
    }
    // The two spaces before b's width are right: one ends the type's name and the other separates
    // the parts.
    EXPECT_EQ(members,
              (std::vector<std::string>{"a : ::int :3", "b : ::unsigned  :3", "c : ::int :3", "d : ::int"}));
}

TEST(Variables, BuiltInTypesAreMadeOnceInTheRoot)
{
    const LoadedText loaded(
        "namespace N { struct S { int a; unsigned int b; }; } int c; unsigned int d; long w;"
        "long long ll; unsigned z; signed y;");
    ASSERT_EQ(loaded.error, "");
    // int is first used by a member of a struct inside N, yet its definition belongs to the root,
    // and that member and the global c share the one object.
    const auto& integer = loaded.As<StandardType>("::int");
    EXPECT_EQ(integer.Type(), StandardTypes::IntType);
    EXPECT_EQ(integer.ParentDefinition(), loaded.root);
    EXPECT_EQ(loaded.As<Variable>("::c").VariableType()->TypeDefinition(), &integer);
    EXPECT_EQ(
        MembersOf<Variable>(loaded.As<Struct>("::N::S").GetScope())[0]->VariableType()->TypeDefinition(),
        &integer);
    const auto& unsignedInt = loaded.As<StandardType>("::unsigned int");
    EXPECT_TRUE(unsignedInt.IsUnsigned());
    EXPECT_EQ(unsignedInt.Type(), StandardTypes::IntType);
    EXPECT_EQ(loaded.As<StandardType>("::long").Type(), StandardTypes::LongType);
    // IsLong marks long long only. Both it and long have the type LongType, so this flag is what
    // tells them apart.
    EXPECT_FALSE(loaded.As<StandardType>("::long").IsLong());
    EXPECT_EQ(loaded.As<StandardType>("::long long").Type(), StandardTypes::LongType);
    EXPECT_TRUE(loaded.As<StandardType>("::long long").IsLong());
    // Plain "unsigned" is a definition of its own, with another standard type than "unsigned int";
    // the two are not merged.
    EXPECT_EQ(loaded.As<StandardType>("::unsigned ").Type(), StandardTypes::Int32Type);
    EXPECT_TRUE(loaded.As<StandardType>("::unsigned ").IsUnsigned());
    // `signed y` is looked up as the empty type text, not unsigned.
    EXPECT_EQ(Describe(loaded.As<Variable>("::y")), "y : ::");
}

// Const at each pointer level: the marks in the order of the pointer text, array-element marks first.
TEST(Variables, EachPointerMarkKeepsItsOwnConst)
{
    // Hides the file's Case within this test. constMarks holds one entry for each character of
    // pointers, in the same order.
    struct Case
    {
        std::string text;
        std::string name;
        std::string pointers;
        std::vector<bool> constMarks;
    };
    // In "char* const* p" the const follows the first star, so mark 0 is const and mark 1 is not;
    // in "char** const p" it is the other way round. A const before the type's name, as in the
    // third row, marks no pointer.
    const Case cases[] = {
        {"char* const* p;", "::p", "**", {true, false}},
        {"char** const p;", "::p", "**", {false, true}},
        {"const char* const* const p;", "::p", "**", {true, true}},
        {"int* q;", "::q", "*", {false}},
        {"typedef char* const* PCSZ;", "::PCSZ", "**", {true, false}},
        {"typedef void V; V* const vp;", "::vp", "*", {true}},
        {"typedef void V; V** const vp;", "::vp", "**", {false, true}},
    };
    for (const Case& c : cases)
    {
        const LoadedText loaded(c.text);
        ASSERT_EQ(loaded.error, "") << c.text;
        const auto& variable = loaded.As<Variable>(c.name);
        EXPECT_EQ(Utf8(variable.PointersAndReferences()), c.pointers) << c.text;
        for (std::size_t index = 0; index < c.constMarks.size(); ++index)
        {
            EXPECT_EQ(variable.IsMarkConst(index), c.constMarks[index]) << c.text << " mark " << index;
        }
        // One index past the last mark, 2 for "**", answers false and is not an error.
        EXPECT_FALSE(variable.IsMarkConst(c.pointers.size())) << c.text;
    }
    // Parameters keep the marks in the same order as variables do: the first mark of a is const,
    // and the second of b.
    const LoadedText parameters("void f(char* const* a, char** const b);");
    ASSERT_EQ(parameters.error, "");
    const Function& f = parameters.FunctionNamed("::f");
    const auto& a = dynamic_cast<const FunctionParameter&>(*f.ParameterList()[0]);
    const auto& b = dynamic_cast<const FunctionParameter&>(*f.ParameterList()[1]);
    EXPECT_TRUE(a.Parameter()->IsMarkConst(0));
    EXPECT_FALSE(a.Parameter()->IsMarkConst(1));
    EXPECT_FALSE(b.Parameter()->IsMarkConst(0));
    EXPECT_TRUE(b.Parameter()->IsMarkConst(1));
}

// C's `_Bool` is the built-in bool (clang-14 C: `_Generic((_Bool)0, bool: 1)` with stdbool.h), unless
// a declaration names something `_Bool`.
TEST(Variables, UnderscoreBoolIsTheBuiltInBool)
{
    // The type is used in a variable, a typedef, a return type and a parameter, since each of
    // these has its type looked up.
    const LoadedText loaded("_Bool b; bool c; typedef _Bool BOOLEAN_C; _Bool f(_Bool x);");
    ASSERT_EQ(loaded.error, "");
    const auto& boolean = loaded.As<StandardType>("::bool");
    EXPECT_EQ(boolean.Type(), StandardTypes::BoolType);
    EXPECT_EQ(loaded.As<Variable>("::b").VariableType()->TypeDefinition(), &boolean);
    EXPECT_EQ(loaded.As<Variable>("::c").VariableType()->TypeDefinition(), &boolean);
    EXPECT_EQ(Describe(loaded.As<Typedef>("::BOOLEAN_C")), "BOOLEAN_C : ::bool");
    EXPECT_EQ(Describe(loaded.FunctionNamed("::f")), "f(x : ::bool) -> parameter0 : ::bool");
    // With a typedef of that name in the text, the declared name wins and the variable's type is
    // the typedef.
    const LoadedText own("typedef int _Bool; _Bool b;");
    ASSERT_EQ(own.error, "");
    EXPECT_EQ(Describe(own.As<Variable>("::b")), "b : ::_Bool");
}

// `signed char` is a type of its own, apart from `char` and `unsigned char` (clang-14 C:
// `_Generic((signed char)0, char: 1, default: 0)` is 0); `signed int` is `int`.
TEST(Variables, SignedCharIsDistinctFromChar)
{
    const LoadedText loaded(
        "signed char sc; char c; unsigned char uc; signed int si; int i;"
        "typedef signed char INT8; char VarUI1FromI1(signed char in, unsigned char* out);");
    ASSERT_EQ(loaded.error, "");
    const auto& signedChar = loaded.As<StandardType>("::signed char");
    // The standard type is CharType for signed char, so IsSigned carries the difference from plain
    // char.
    EXPECT_EQ(signedChar.Type(), StandardTypes::CharType);
    EXPECT_TRUE(signedChar.IsSigned());
    EXPECT_FALSE(signedChar.IsUnsigned());
    // False here says only that the type was not written with "signed"; it does not say that char
    // holds no negative values.
    EXPECT_FALSE(loaded.As<StandardType>("::char").IsSigned());
    EXPECT_FALSE(loaded.As<StandardType>("::unsigned char").IsSigned());
    EXPECT_EQ(Describe(loaded.As<Variable>("::sc")), "sc : ::signed char");
    EXPECT_EQ(Describe(loaded.As<Variable>("::c")), "c : ::char");
    // Unlike signed char, signed int gets no definition of its own.
    EXPECT_EQ(Describe(loaded.As<Variable>("::si")), "si : ::int");
    EXPECT_EQ(Describe(loaded.As<Typedef>("::INT8")), "INT8 : ::signed char");
    EXPECT_EQ(Describe(loaded.FunctionNamed("::VarUI1FromI1")),
              "VarUI1FromI1(in : ::signed char, out : ::unsigned char '*') -> parameter0 : ::char");
}

// Declarations of one type share its type object; a const one gets the const object, wherever
// the const comes from (the declaration, a parameter, a record declared in place).
TEST(Variables, DeclarationsOfOneTypeShareItsTypeAndConstStaysApart)
{
    // b names the struct with its keyword and d puts the const after the name; neither spelling
    // may lead to a separate type object.
    const LoadedText loaded("struct S { int i; }; S a; struct S b; const S c; S const d; int e; const int f;"
                            "void g(S p, const S q);");
    ASSERT_EQ(loaded.error, "");
    const auto typeOf = [&](const char* name) { return loaded.As<Variable>(name).VariableType(); };
    // These compare the type objects themselves, not their text. Code that changes one of them
    // changes it for every declaration that shares it.
    EXPECT_EQ(typeOf("::a"), typeOf("::b"));
    EXPECT_EQ(typeOf("::c"), typeOf("::d"));
    EXPECT_NE(typeOf("::a"), typeOf("::c"));
    EXPECT_FALSE(typeOf("::a")->IsConst());
    EXPECT_TRUE(typeOf("::c")->IsConst());
    // The const and the plain type are two objects over one definition of S.
    EXPECT_EQ(typeOf("::c")->TypeDefinition(), typeOf("::a")->TypeDefinition());
    EXPECT_NE(typeOf("::e"), typeOf("::f"));
    EXPECT_TRUE(typeOf("::f")->IsConst());

    const Function& g = loaded.FunctionNamed("::g");
    const auto parameterType = [&](std::size_t index)
    { return dynamic_cast<const FunctionParameter&>(*g.ParameterList()[index]).Parameter()->VariableType(); };
    // The parameters of g take the very objects the global variables use, plain for p and const
    // for q.
    EXPECT_EQ(parameterType(0), typeOf("::a"));
    EXPECT_EQ(parameterType(1), typeOf("::c"));
}

TEST(Variables, FactsForTheLayout)
{
    // The member named statics guards against finding "static" inside a longer word. An alignment
    // may be an expression over earlier constants, 8 * 2 = 16. A pointer width is given only when
    // the last mark has one: "* __ptr64 *" shows none and "** __ptr64" shows 8. The parentheses in
    // (*pa)[4] make a pointer to an array, while an array of pointers has the same mark and
    // dimensions without "ptr-to-array".
    const Case cases[] = {
        {"struct S { static int count; int value; };", "::S::count", "count : ::int static"},
        {"struct S { static const int Max = 4; };", "::S::Max", "Max : ::int const =4 static"},
        {"static int s;", "::s", "s : ::int static"},
        {"struct S { int statics; };", "::S::statics", "statics : ::int"},
        {"__declspec(align(16)) int a;", "::a", "a : ::int align 16"},
        {"const int A = 8; int __declspec(align(A * 2)) b;", "::b", "b : ::int align 16"},
        {"__declspec(dllimport) __declspec(align(4)) int c;", "::c", "c : ::int align 4"},
        {"__declspec(dllimport) int d;", "::d", "d : ::int"},
        {"typedef __declspec(align(8)) int A8;", "::A8", "A8 : ::int align 8"},
        {"int * __ptr64 p64;", "::p64", "p64 : ::int '*' width 8"},
        {"int * __ptr32 p32;", "::p32", "p32 : ::int '*' width 4"},
        {"int * __ptr64 * p;", "::p", "p : ::int '**'"},
        {"int ** __ptr64 q;", "::q", "q : ::int '**' width 8"},
        {"typedef void * __ptr64 PVOID64;", "::PVOID64", "PVOID64 : ::void '*' width 8"},
        {"int (*pa)[4];", "::pa", "pa : ::int '*' [4] ptr-to-array"},
        {"char *(*rows)[3];", "::rows", "rows : ::char '**' [3] ptr-to-array"},
        {"typedef int (*PA)[2];", "::PA", "PA : ::int '*' [2] ptr-to-array"},
    };
    for (const Case& c : cases)
    {
        ExpectFacts(c);
    }
}

// The facts as the declaration parser reports them: "static" among the leading specifiers, the
// last declared alignment before the declarators, the pointer size of the last mark.
TEST(Variables, SpecifierFactsOfTheWholeDeclaration)
{
    // Where two alignments or pointer sizes are given, the later one counts, and a __declspec
    // without an alignment after one with it does not reset it. The word align inside a uuid
    // string is not an alignment. The leading alignment holds for second as well as first, whereas
    // a pointer size belongs to the declarator it is written in, so q has its own.
    const Case cases[] = {
        {"extern \"C\" static int e;", "::e", "e : ::int static"},
        {"struct S { const static int k = 1; };", "::S::k", "k : ::int const =1 static"},
        {"struct S { static void (__stdcall *handler)(int); };", "::S::handler",
         "handler : ::S_handler_Delegate static"},
        {"int s1, static_two;", "::static_two", "static_two : ::int"},
        {"__declspec(align(16)) int __declspec(align(8)) x;", "::x", "x : ::int align 8"},
        {"__declspec(align(16)) __declspec(dllimport) int y;", "::y", "y : ::int align 16"},
        {"__declspec(dllimport align(8)) int z;", "::z", "z : ::int align 8"},
        {"__declspec(uuid(\"align(4)\")) int w;", "::w", "w : ::int"},
        {"__declspec(align(4)) int first, second;", "::second", "second : ::int align 4"},
        {"int * __ptr64 __ptr32 both;", "::both", "both : ::int '*' width 4"},
        {"int * __ptr32 *p, * __ptr32 q;", "::q", "q : ::int '*' width 4"},
        {"typedef char * __ptr32 names[2];", "::names", "names : ::char '*' [2] width 4"},
    };
    for (const Case& c : cases)
    {
        ExpectFacts(c);
    }
}

TEST(Typedefs, PointerTextsDimensionsAndVoid)
{
    // A typedef beside a struct body, like PT, points to the struct S itself and not to the
    // typedef T declared along with it. The dimension -1, which fails the load of a variable,
    // leaves this typedef a plain int.
    const Case cases[] = {
        {"typedef int INT;", "::INT", "INT : ::int"},
        {"typedef const char* PCSTR;", "::PCSTR", "PCSTR : ::char const '*'"},
        {"typedef int A[4];", "::A", "A : ::int [4]"},
        // Dimensions that do not evaluate are dropped for a typedef.
        {"typedef int A[-1];", "::A", "A : ::int"},
        {"typedef int A[MISSING];", "::A", "A : ::int"},
        {"typedef void H;", "::H", "H : ::void"},
        {"typedef void *PV;", "::PV", "PV : ::void '*'"},
        {"typedef struct S { int a; } T, *PT;", "::PT", "PT : ::S '*'"},
    };
    for (const Case& c : cases)
    {
        ExpectFacts(c);
    }
    const LoadedText loaded("typedef void H; typedef void *PV;");
    // Only void itself counts; the pointer in PV makes it an ordinary pointer typedef.
    EXPECT_TRUE(loaded.As<Typedef>("::H").IsNoPointerVoidType());
    EXPECT_FALSE(loaded.As<Typedef>("::PV").IsNoPointerVoidType());
}

// scardssp.h writes `typedef *PHSCARDCONTEXT;`: C's implicit int, which clang refuses in C++.
TEST(Typedefs, ATypedefWithoutATypeIsOfIntInCOnly)
{
    // The const in front applies to the implied int and so reaches both PC and PPC, while each
    // declarator keeps its own stars. The last declaration is there for its int, which the implied
    // one must share.
    const std::string text = "typedef *PX; typedef const *PC, **PPC; int i;";
    const LoadedText c(text);
    ASSERT_EQ(c.error, "");
    EXPECT_EQ(Describe(c.As<Typedef>("::PX")), "PX : ::int '*'");
    EXPECT_EQ(Describe(c.As<Typedef>("::PC")), "PC : ::int const '*'");
    EXPECT_EQ(Describe(c.As<Typedef>("::PPC")), "PPC : ::int const '**'");
    // The int of a declaration with a type.
    EXPECT_EQ(c.As<Typedef>("::PX").VariableType()->TypeDefinition(),
              c.As<Variable>("::i").VariableType()->TypeDefinition());

    // The __cplusplus constant in front is what makes the loader read the same text as C++, where
    // it must fail.
    const LoadedText cpp("const int __cplusplus = 199711;\n" + text);
    EXPECT_EQ(cpp.error, "Unable to parse line");
}

TEST(Typedefs, NamesAlreadyTakenAddNothing)
{
    // `typedef struct S S;` names the struct's own name; a typedef of another kind's name is dropped.
    const LoadedText loaded(
        "typedef struct S S; struct S { int a; }; typedef int S; typedef int T; typedef int T;");
    ASSERT_EQ(loaded.error, "");
    // S stays the struct even though a later typedef gives its name to int.
    EXPECT_EQ(loaded.Type("::S").Kind(), DefinitionKind::Struct);
    const std::vector<const Typedef*> typedefs = MembersOf<Typedef>(loaded.root->InnerScope());
    // One typedef is left: the two of S add nothing, and the second T repeats the first.
    ASSERT_EQ(typedefs.size(), 1u);
    EXPECT_EQ(Utf8(typedefs[0]->Name()), "T");
}

// Before the mend the inner typedef reused the outer one: S::c was an int.
TEST(Typedefs, ATypedefInANestedScopeShadowsTheOuterOne)
{
    // The two typedefs differ in type, so a wrong lookup shows: c must see the char inside S, and
    // top, declared after S has closed, the int outside.
    const LoadedText loaded("typedef int T; struct S { typedef char T; T c; }; T top;");
    ASSERT_EQ(loaded.error, "");
    const auto& inner = loaded.As<Typedef>("::S::T");
    EXPECT_EQ(Describe(inner), "T : ::char");
    EXPECT_EQ(inner.ParentDefinition(), &loaded.Type("::S"));
    EXPECT_EQ(Describe(loaded.MemberVariable("::S", "c")), "c : ::S::T");
    EXPECT_EQ(Describe(loaded.As<Variable>("::top")), "top : ::T");
    EXPECT_EQ(MembersOf<Typedef>(loaded.As<Struct>("::S").GetScope()).size(), 1u);
}

// Typedef chains are followed up to a bound: one of real length reaches its record everywhere
// (base, member, sizeof), and a hostile one far longer loads all the same.
TEST(Typedefs, LongChainsEnd)
{
    // R is an int and a char, 5 bytes padded to 8. The sizes expected below rest on that 8.
    std::string text = "typedef struct R { int x; char y; } T0;\n";
    for (int i = 1; i <= 3000; ++i)
    {
        text += "typedef T" + std::to_string(i - 1) + " T" + std::to_string(i) + ";\n";
    }
    // The record is reached through twenty links in the three places that must follow a chain: as
    // a base, as a member and in sizeof.
    text += "struct Near : T20 { T20 a; int b[sizeof(T20)]; };\n";
    // This chain is far past the bound. The + 1 keeps the dimension above zero even if sizeof
    // comes out as 0.
    text += "struct Far { T3000 a; int b[sizeof(T3000) + 1]; };\n";
    const LoadedText loaded(text);
    EXPECT_EQ(loaded.error, "");
    const auto& nearRecord = loaded.As<Struct>("::Near");
    ASSERT_EQ(nearRecord.BaseClassList().size(), 1u);
    // The base is recorded as R itself, not as the typedef T20 that the text names.
    EXPECT_EQ(static_cast<const InheritedType*>(nearRecord.BaseClassList()[0])->BaseDefinition(),
              &loaded.Type("::R"));
    const std::optional<std::span<const std::int32_t>> dimensions =
        loaded.MemberVariable("::Near", "b").ArrayDimensions();
    ASSERT_TRUE(dimensions.has_value());
    EXPECT_EQ(std::vector<std::int32_t>(dimensions->begin(), dimensions->end()),
              std::vector<std::int32_t>{8});
    // The base takes 8 bytes, a another 8, and b is eight ints, 32 bytes: 48 in all.
    EXPECT_EQ(DefinitionTypeSizer::GetDefinitionSize(nearRecord), 8 + 8 + 8 * 4);
    EXPECT_TRUE(loaded.Has("::Far"));
    // Only a lower limit is checked, because the exact size depends on where following the chain
    // stops.
    EXPECT_GE(DefinitionTypeSizer::GetDefinitionSize(loaded.Type("::Far")), 1);
}

TEST(UnnamedTypes, DefaultNames)
{
    // An unnamed type takes a typedef name that is not a pointer, POINT here. With only a pointer
    // typedef or a variable to go by, it takes that name plus "Type". The s in N does not collide
    // with the global s, since each type is named within its own scope.
    const LoadedText loaded("typedef struct { int x; } POINT, *PPOINT;"
                            "typedef struct { int y; } *PONLY;"
                            "struct { int a; } s;"
                            "namespace N { struct { int a; } s; struct { int b; } s2; }"
                            "union { int i; float f; } u;"
                            "enum { First, Second } e;");
    ASSERT_EQ(loaded.error, "");
    EXPECT_EQ(loaded.Type("::POINT").Kind(), DefinitionKind::Struct);
    EXPECT_EQ(Describe(loaded.As<Typedef>("::PPOINT")), "PPOINT : ::POINT '*'");
    EXPECT_EQ(loaded.Type("::PONLYType").Kind(), DefinitionKind::Struct);
    EXPECT_EQ(Describe(loaded.As<Variable>("::s")), "s : ::sType");
    EXPECT_EQ(Describe(loaded.As<Variable>("::N::s2")), "s2 : ::N::s2Type");
    EXPECT_EQ(Describe(loaded.As<Variable>("::u")), "u : ::uType");
    EXPECT_EQ(Describe(loaded.As<Variable>("::e")), "e : ::eType");
    // POINT is the struct's name; no typedef of it is added.
    EXPECT_EQ(MembersOf<Typedef>(loaded.root->InnerScope()).size(), 2u);
}

TEST(UnnamedTypes, ASecondUseOfAVariableNameTakesTheNumberedFormAndAThirdFails)
{
    // The first struct becomes sType. The second finds that name taken and becomes sType__1.
    const LoadedText twice("struct { int a; } s; struct { int b; } s;");
    ASSERT_EQ(twice.error, "");
    EXPECT_TRUE(twice.Has("::sType"));
    EXPECT_TRUE(twice.Has("::sType__1"));

    // The third struct also tries sType__1. The number does not go on to 2, so the load fails.
    const LoadedText thrice("struct { int a; } s; struct { int b; } s; struct { int c; } s;");
    EXPECT_EQ(thrice.error, "Type is multiply defined : ::sType__1");
}

TEST(UnnamedTypes, WithoutNamesTheyAreInvented)
{
    // With no declarator to borrow a name from, the enums are numbered in the order they appear.
    const LoadedText loaded("enum { A, B }; enum { C };");
    ASSERT_EQ(loaded.error, "");
    EXPECT_TRUE(loaded.Has("::UnnamedType__1"));
    EXPECT_TRUE(loaded.Has("::UnnamedType__2"));
    // The enumerator is also found under the invented name of its enum. C is 0 because the second
    // enum starts counting afresh.
    EXPECT_EQ(loaded.registry->FindSymbolValue(TypeName(u"", u"UnnamedType__2::C")), 0);
}

// Before the mend `namespace A = B;` loaded a variable A of type "namespace".
TEST(Namespaces, AnAliasLoadsNothing)
{
    // One alias names a plain namespace and the other a full path from the global scope; neither
    // may add a namespace or a variable.
    const LoadedText loaded("namespace B { namespace C { int y; } } namespace A = B; namespace D = ::B::C;");
    ASSERT_EQ(loaded.error, "");
    // Only B is counted, as C lies inside it.
    EXPECT_EQ(MembersOf<Namespace>(loaded.root->InnerScope()).size(), 1u);
    EXPECT_TRUE(MembersOf<Variable>(loaded.root->InnerScope()).empty());
    EXPECT_FALSE(loaded.Has("::A"));
    EXPECT_FALSE(loaded.Has("::D"));
}

TEST(Namespaces, BlocksOfOneNameFillOneNamespace)
{
    const LoadedText loaded(
        "namespace A { int x; namespace B { int y; } } namespace A { int z; } namespace { int w; }");
    ASSERT_EQ(loaded.error, "");
    const std::vector<const Namespace*> namespaces = MembersOf<Namespace>(loaded.root->InnerScope());
    // These are A and the anonymous namespace. The second block of A adds no entry, and B is
    // listed within A.
    ASSERT_EQ(namespaces.size(), 2u);
    std::vector<std::string> names;
    for (const Variable* variable : MembersOf<Variable>(namespaces[0]->InnerScope()))
    {
        names.push_back(Utf8(variable->Name()));
    }
    // z, from the second block, follows x in the same scope; y belongs to B and is not listed
    // here.
    EXPECT_EQ(names, (std::vector<std::string>{"x", "z"}));
    EXPECT_TRUE(loaded.Has("::A::B::y"));
    EXPECT_EQ(loaded.root->FindNamespace(u"::A::B")->Name(), u"B");
    EXPECT_EQ(Utf8(namespaces[1]->Name()), "");
    // Members of an anonymous namespace count as members of the scope around it.
    EXPECT_TRUE(loaded.Has("::w"));
}

TEST(Using, DirectivesAndDeclarationsHoldToTheEndOfTheirBlock)
{
    // C uses a directive for T and a declaration for U, and D a directive for a nested namespace.
    // The using of a name that exists nowhere adds nothing and raises no error.
    const LoadedText loaded("namespace A { struct T { int i; }; namespace B { struct U { int j; }; } }"
                            "namespace C { using namespace A; T t; using A::B::U; U u; }"
                            "namespace D { using namespace A::B; U u2; using Missing::Name; }");
    ASSERT_EQ(loaded.error, "");
    EXPECT_EQ(Describe(loaded.As<Variable>("::C::t")), "t : ::A::T");
    EXPECT_EQ(Describe(loaded.As<Variable>("::C::u")), "u : ::A::B::U");
    EXPECT_EQ(Describe(loaded.As<Variable>("::D::u2")), "u2 : ::A::B::U");

    // The directive ends with C's block, so the T after it is looked up in the global scope alone
    // and not found.
    const LoadedText outside("namespace A { struct T { int i; }; } namespace C { using namespace A; } T t;");
    EXPECT_EQ(outside.error, "Unknown type - ::T");
    // One level is left after the failed load, so the one for C's block was taken off when the
    // block ended.
    EXPECT_EQ(outside.registry->UsingDepth(), 1u);
}

TEST(Using, TypedefPrefixesAreReplacedForVariablesNotForParameters)
{
    // The qualifier S is a typedef, and X is registered under the struct's own name. For a
    // variable the prefix is replaced, so S::X is looked up as S_tag::X.
    const LoadedText loaded("struct S_tag { struct X { int i; }; }; typedef struct S_tag S; S::X member;");
    ASSERT_EQ(loaded.error, "");
    EXPECT_EQ(Describe(loaded.As<Variable>("::member")), "member : ::S_tag::X");
    // The same name in a parameter is looked up as written and fails.
    const LoadedText parameter(
        "struct S_tag { struct X { int i; }; }; typedef struct S_tag S; void f(S::X x);");
    EXPECT_EQ(parameter.error, "Unknown type - ::S::X");
}

} // namespace
} // namespace LoaderTest
