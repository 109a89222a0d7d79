// Loading functions and function pointers: parameters and return types, overloads, extern "C",
// what is dropped, constructors, destructors and conversion operators, calling conventions, and the
// delegate types that function pointers become.
#include "LoadedText.h"

namespace LoaderTest
{
namespace
{

std::string DescribeFunction(const LoadedText& loaded, const std::string& fullName)
{
    // Describe writes the name, the parameters in parentheses and, after the arrow, the return
    // parameter. A type is its full name, then const, the pointer and reference marks in quotes
    // and the array dimensions: `char* names[]` becomes `names : ::char '**' []` where an array of
    // pointers decays no further than its mark.
    return Describe(loaded.FunctionNamed(fullName));
}

TEST(Functions, ParametersAndReturnTypes)
{
    struct Case
    {
        std::string text;
        std::string name;
        std::string facts;
    };
    // Parameters without a name are numbered from 1, and the return type is `parameter0`. `(void)`
    // and `()` both give an empty list, while `(void*)` is a real parameter. A default value
    // leaves no trace in the description, and a struct first mentioned in a parameter list loads
    // without a definition. `int (*p)[3]` carries the extra `ptr-to-array`, since its mark and
    // dimension alone would read like an array of pointers.
    const Case cases[] = {
        {"void f(void);", "::f", "f() -> parameter0 : ::void"},
        {"void f();", "::f", "f() -> parameter0 : ::void"},
        {"void f(void*);", "::f", "f(parameter1 : ::void '*') -> parameter0 : ::void"},
        {"int f(int, char*);", "::f", "f(parameter1 : ::int, parameter2 : ::char '*') -> parameter0 : ::int"},
        {"const char* f(const int count, int values[4], char* names[], int& r);", "::f",
         "f(count : ::int const, values : ::int [4], names : ::char '**' [], r : ::int '&') -> parameter0 : "
         "::char const '*'"},
        {"int f(int x = 3);", "::f", "f(x : ::int) -> parameter0 : ::int"},
        {"struct S { int a; }; struct S* f(struct S s);", "::f", "f(s : ::S) -> parameter0 : ::S '*'"},
        {"void f(struct Opaque* p);", "::f", "f(p : ::Opaque '*') -> parameter0 : ::void"},
        {"namespace N { struct T { int a; }; T f(T t); }", "::N::f", "f(t : ::N::T) -> parameter0 : ::N::T"},
        {"void f(int (*p)[3]);", "::f", "f(p : ::int '*' [3] ptr-to-array) -> parameter0 : ::void"},
        {"void f(int (a), char (b)[2]);", "::f", "f(a : ::int, b : ::char [2]) -> parameter0 : ::void"},
        // Before the mend the qualifiers of the return type went to the function: "Unknown type - ::T".
        {"namespace N { struct T { int a; }; } N::T f(N::T t);", "::f",
         "f(t : ::N::T) -> parameter0 : ::N::T"},
        {"namespace N { struct T { int a; }; struct U { int b; }; } namespace M { struct T { int c; }; "
         "N::T* __stdcall g(const N::U& u); }",
         "::M::g", "g(u : ::N::U const '&') -> parameter0 : ::N::T '*'"},
    };
    for (const Case& c : cases)
    {
        const LoadedText loaded(c.text);
        // Ends the whole test at the first text that does not load, because the lookup below needs
        // a loaded function.
        ASSERT_EQ(loaded.error, "") << c.text;
        EXPECT_EQ(DescribeFunction(loaded, c.name), c.facts) << c.text;
    }
}

TEST(Functions, TheReturnTypeIsAReturnParameterAndNoParameter)
{
    // The list must hold `a` alone: a return type stored among the parameters would make its size
    // 2 and shift the index of `a`.
    const LoadedText loaded("int f(int a);");
    const Function& function = loaded.FunctionNamed("::f");
    // Asserted rather than expected, since the lines below index the list.
    ASSERT_EQ(function.ParameterList().size(), 1u);
    EXPECT_EQ(function.ReturnParameter()->Direction(), ParameterDirection::Return);
    EXPECT_EQ(dynamic_cast<const FunctionParameter&>(*function.ParameterList()[0]).Direction(),
              ParameterDirection::In);
    // The parameter's variable hangs under its wrapper, the wrapper under the function.
    const auto& parameter = dynamic_cast<const FunctionParameter&>(*function.ParameterList()[0]);
    // The chain of parents goes from the variable to its FunctionParameter and from there to the
    // function, so code that climbs from a parameter's variable needs two steps to reach the
    // function.
    EXPECT_EQ(parameter.ParentDefinition(), &function);
    EXPECT_EQ(parameter.Parameter()->ParentDefinition(), &parameter);
}

TEST(Functions, CallingConventions)
{
    // The function `d` names no convention and counts as cdecl, just like `b`, which spells it
    // out. The `__clrcall` function is left out of the registry without making the load fail.
    const LoadedText loaded("int __stdcall a(void); int __cdecl b(void); int __fastcall c(void); int d(void);"
                            "int __thiscall e(void); void __clrcall dropped(void);");
    ASSERT_EQ(loaded.error, "");
    EXPECT_EQ(loaded.FunctionNamed("::a").CallingConvention(), CallingConvention::StdCall);
    EXPECT_EQ(loaded.FunctionNamed("::b").CallingConvention(), CallingConvention::Cdecl);
    EXPECT_EQ(loaded.FunctionNamed("::c").CallingConvention(), CallingConvention::FastCall);
    EXPECT_EQ(loaded.FunctionNamed("::d").CallingConvention(), CallingConvention::Cdecl);
    EXPECT_EQ(loaded.FunctionNamed("::e").CallingConvention(), CallingConvention::ThisCall);
    EXPECT_EQ(loaded.registry->FindFunction(u"::dropped"), nullptr);
}

// clang-14 (i686-pc-windows-msvc) agrees: `_Static_assert(_Generic((DRVCALLBACK*)0, void
// (__stdcall*)(HDRVR, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR): 1, default: 0), "")` of mmsystem.h.
TEST(Functions, ACallingConventionInsideTheParenthesesOfAFunctionTypeIsTheFunctions)
{
    struct Case
    {
        std::string text;
        std::string name;
        CallingConvention convention;
    };
    // The convention is tried inside the parentheses, before a name without parentheses, and not
    // at all. `FC` has parentheses but no convention, so they alone must not change the default
    // cdecl.
    const Case cases[] = {
        {"typedef void (__stdcall CB)(int);", "::CB", CallingConvention::StdCall},
        {"typedef long (__stdcall MMIOPROC)(char* p, unsigned int m);", "::MMIOPROC",
         CallingConvention::StdCall},
        {"typedef void (__fastcall FB)(int);", "::FB", CallingConvention::FastCall},
        {"typedef void (FC)(int);", "::FC", CallingConvention::Cdecl},
        {"typedef void __stdcall FS(int);", "::FS", CallingConvention::StdCall},
    };
    for (const Case& c : cases)
    {
        const LoadedText loaded(c.text);
        ASSERT_EQ(loaded.error, "") << c.text;
        const auto& typedefinition = loaded.As<Typedef>(c.name);
        // The typedef's own type leads to the function, which holds the convention. The cast to a
        // reference throws if the type is something other than a function, so a typedef loaded as
        // a plain type fails here.
        EXPECT_EQ(dynamic_cast<const Function&>(*typedefinition.VariableType()->TypeDefinition())
                      .CallingConvention(),
                  c.convention)
            << c.text;
    }
    // A function declared with its name in parentheses keeps the convention too.
    const LoadedText declared("int (__stdcall f)(int);");
    ASSERT_EQ(declared.error, "");
    // Finding `::f` also shows that `__stdcall` was not taken for the name in the parentheses.
    EXPECT_EQ(declared.FunctionNamed("::f").CallingConvention(), CallingConvention::StdCall);
}

// `typedef void V;` names void itself: a `V*` keeps its '*', and `V* h(void)` differs from
// `V g(void)`, as winuser.h's `LoadMenuIndirectA(const MENUTEMPLATEA*)` needs.
TEST(Functions, ATypedefOfVoidKeepsThePointerMarksOfItsUsers)
{
    // V and W differ in depth: V stands for void directly, W for V. The functions use them with
    // and without a mark, as parameters and as return types.
    const LoadedText loaded("typedef void V; typedef V W; void f(V* p); V* h(void); V g(void); W k(void);"
                            "V** pp; V* vp; void m(const V* t);");
    ASSERT_EQ(loaded.error, "");
    // The type stays the typedef `::V` and is not replaced by void, and the mark written by the
    // user of V is kept.
    EXPECT_EQ(Describe(loaded.FunctionNamed("::f")), "f(p : ::V '*') -> parameter0 : ::void");
    EXPECT_EQ(Describe(loaded.FunctionNamed("::h")), "h() -> parameter0 : ::V '*'");
    EXPECT_EQ(Describe(loaded.FunctionNamed("::g")), "g() -> parameter0 : ::V");
    // W is still a return type of its own here, not resolved to `::V` or `::void`.
    EXPECT_EQ(Describe(loaded.FunctionNamed("::k")), "k() -> parameter0 : ::W");
    EXPECT_EQ(Describe(loaded.FunctionNamed("::m")), "m(t : ::V const '*') -> parameter0 : ::void");
    EXPECT_EQ(Describe(loaded.As<Typedef>("::V")), "V : ::void");
    EXPECT_TRUE(loaded.As<Typedef>("::V").IsNoPointerVoidType());
    EXPECT_EQ(Describe(loaded.As<Typedef>("::W")), "W : ::V");
    // The test for a void typedef looks one step far: W refers to V, and so does not count as one
    // itself.
    EXPECT_FALSE(loaded.As<Typedef>("::W").IsNoPointerVoidType());
    EXPECT_EQ(Describe(loaded.As<Variable>("::pp")), "pp : ::V '**'");
    EXPECT_EQ(Describe(loaded.As<Variable>("::vp")), "vp : ::V '*'");
}

// `...` marks the function and its function pointers as variadic and is no parameter.
TEST(Functions, AnEllipsisMakesTheFunctionVariadicWithoutAParameter)
{
    // `va` has nothing but the ellipsis, so it tells a variadic function with an empty list from
    // one without parameters; `plain` is the counterexample.
    const LoadedText loaded("int __cdecl printf(const char* format, ...); int va(...); int plain(int a);"
                            "typedef int (__cdecl *PFNV)(int, ...);");
    ASSERT_EQ(loaded.error, "");
    const Function& printf = loaded.FunctionNamed("::printf");
    EXPECT_TRUE(printf.IsVariadic());
    EXPECT_EQ(Describe(printf), "printf(format : ::char const '*') -> parameter0 : ::int");
    EXPECT_TRUE(loaded.FunctionNamed("::va").IsVariadic());
    EXPECT_EQ(loaded.FunctionNamed("::va").ParameterList().size(), 0u);
    EXPECT_FALSE(loaded.FunctionNamed("::plain").IsVariadic());
    // The flag belongs to the function behind the typedef, so that is where it is looked up.
    const auto& pointed =
        dynamic_cast<const Function&>(*loaded.As<Typedef>("::PFNV").VariableType()->TypeDefinition());
    EXPECT_TRUE(pointed.IsVariadic());
    // The function behind a function pointer typedef goes by the typedef's name, and its ellipsis
    // adds nothing after `parameter1`.
    EXPECT_EQ(Describe(pointed), "PFNV(parameter1 : ::int) -> parameter0 : ::int");
}

// Names the loader makes up are marked; declared names are not.
TEST(Functions, GeneratedNamesAreMarked)
{
    // The text puts made-up names beside declared ones: `f` has an unnamed and a named parameter,
    // `cb` is a declared member with an invented type, and the two unnamed structs differ in
    // whether a variable or a typedef names them.
    const LoadedText loaded("int f(int, char named); struct S { void (*cb)(int); }; struct { int x; } u;"
                            "typedef void (*PFN)(int); typedef struct { int y; } POINT;");
    ASSERT_EQ(loaded.error, "");
    const Function& f = loaded.FunctionNamed("::f");
    // The return parameter's wrapper and the variable inside it are both marked, so either can be
    // asked.
    EXPECT_TRUE(f.ReturnParameter()->IsNameGenerated());
    EXPECT_TRUE(f.ReturnParameter()->Parameter()->IsNameGenerated());
    EXPECT_TRUE(f.ParameterList()[0]->IsNameGenerated());
    EXPECT_EQ(f.ParameterList()[0]->Name(), u"parameter1");
    EXPECT_FALSE(f.ParameterList()[1]->IsNameGenerated());
    EXPECT_FALSE(f.IsNameGenerated());
    // The struct of the variable `u` gets the invented name `uType`, whereas the one in the
    // typedef takes over the declared name POINT and so is not marked.
    EXPECT_TRUE(loaded.Type("::uType").IsNameGenerated());
    EXPECT_FALSE(loaded.Type("::u").IsNameGenerated());
    EXPECT_FALSE(loaded.Type("::POINT").IsNameGenerated());
    EXPECT_FALSE(loaded.Type("::PFN").IsNameGenerated());
    EXPECT_FALSE(loaded.Type("::S").IsNameGenerated());
    const Variable& cb = loaded.MemberVariable("::S", "cb");
    EXPECT_FALSE(cb.IsNameGenerated());
    // The member and its type are marked separately: `cb` is declared, the delegate type behind it
    // is invented.
    EXPECT_TRUE(cb.VariableType()->TypeDefinition()->IsNameGenerated());
}

TEST(Functions, LaterDeclarationsOfANameAreOverloadsOfTheFirst)
{
    // The preprocessor hands a defined __cplusplus on as a constant.
    const LoadedText loaded("const int __cplusplus = 201703;"
                            "void f(int); void f(char); void f(int); namespace N { void f(double); }"
                            "struct S { void f(void); void f(int); };");
    ASSERT_EQ(loaded.error, "");
    const Function& f = loaded.FunctionNamed("::f");
    // The first `f(int)` is the function itself, and both later declarations are its overloads.
    // The third repeats the first one's parameters and is counted nonetheless, which gives 2 and
    // not 1.
    ASSERT_EQ(f.Overloads().size(), 2u);
    EXPECT_EQ(Describe(dynamic_cast<const Function&>(*f.Overloads()[0])),
              "f(parameter1 : ::char) -> parameter0 : ::void");
    // Overloads hang on the first declaration and are not listed in the scope, so code that goes
    // through the members has to ask for them separately.
    EXPECT_EQ(MembersOf<Function>(loaded.root->InnerScope()).size(), 1u);
    // Another parent is another function, even where the outward lookup finds ::f.
    EXPECT_EQ(loaded.FunctionNamed("::N::f").Overloads().size(), 0u);
    // The `f(void)` of S comes first and so holds `f(int)` as its single overload.
    EXPECT_EQ(loaded.FunctionNamed("::S::f").Overloads().size(), 1u);
}

// In C (no __cplusplus) a name declared again is the same function declared twice: the first
// declaration stands, with no overloads (clang-14 C accepts `int f(int); int f(int);`).
TEST(Functions, InCADeclarationRepeatedIsNoOverload)
{
    // `f` is repeated exactly, `g` with another parameter name, so that the second test can tell
    // which of the two declarations was kept.
    const LoadedText loaded("int f(int); int f(int); int g(int a); int g(int b);");
    ASSERT_EQ(loaded.error, "");
    EXPECT_EQ(loaded.FunctionNamed("::f").Overloads().size(), 0u);
    // The parameter is still called `a`, so the repetition did not overwrite the first
    // declaration.
    EXPECT_EQ(Describe(loaded.FunctionNamed("::g")), "g(a : ::int) -> parameter0 : ::int");
    EXPECT_EQ(loaded.FunctionNamed("::g").Overloads().size(), 0u);
    // One entry for `f` and one for `g`; the repetitions are not listed as members either.
    EXPECT_EQ(MembersOf<Function>(loaded.root->InnerScope()).size(), 2u);
}

TEST(Functions, ExternCFunctionsAreListedAtTheTopWithTheirNamespaceAsParent)
{
    // C linkage is given both to single functions within a namespace and to a block at the top;
    // `e` is the ordinary function in N for comparison.
    const LoadedText loaded(
        "namespace N { extern \"C\" void c(int); extern \"C\" int d(void); void e(void); }"
        "extern \"C\" { void g(void); }");
    ASSERT_EQ(loaded.error, "");
    // Registered without the namespace, as C linkage has a single name for the whole program, but
    // the parent still tells where it was declared. Full name and parent therefore disagree for
    // such functions.
    const Function& c = loaded.FunctionNamed("::c");
    EXPECT_EQ(Utf8(c.ParentDefinition()->Name()), "N");
    // The function must not be reachable under both names.
    EXPECT_EQ(loaded.registry->FindFunction(u"::N::c"), nullptr);
    EXPECT_TRUE(loaded.registry->FindFunction(u"::N::e") != nullptr);
    EXPECT_TRUE(loaded.registry->FindFunction(u"::g") != nullptr);
    std::vector<std::string> top;
    for (const Function* function : MembersOf<Function>(loaded.root->InnerScope()))
    {
        top.push_back(Utf8(function->Name()));
    }
    // In the order of the text. `c` and `d` stand beside `g` although they were declared in N, and
    // `e` stays within N.
    EXPECT_EQ(top, (std::vector<std::string>{"c", "d", "g"}));

    // A function of N and an extern "C" one of the same name at the top cannot both be ::f.
    const LoadedText clash("void f(void); namespace N { extern \"C\" void f(int); }");
    // The two are not taken as overloads, though their parameters differ: their parents are not
    // the same, so they would compete for one full name.
    EXPECT_EQ(clash.error, "Type is multiply defined : ::f");
}

TEST(Functions, InlineTemplatedAndClrFunctionsOutsideClassesAreDropped)
{
    // `body` has no inline keyword: a body is enough for a function outside a class to be dropped.
    // Within S, `m` is inline by keyword and `n` by its body.
    const LoadedText loaded(
        "inline int il(void) { return 0; } __inline int il2(void); int body(void) { return 1; }"
        "template <class T> void t(T); struct S { inline int m(void); int n(void) { return 1; } };");
    ASSERT_EQ(loaded.error, "");
    // Dropping is silent: the load succeeds and the four functions are simply not in the scope.
    EXPECT_EQ(MembersOf<Function>(loaded.root->InnerScope()).size(), 0u);
    const std::vector<const Function*> members = MembersOf<Function>(loaded.As<Struct>("::S").GetScope());
    // Members are kept where functions outside classes would be dropped, and they are marked as
    // inline instead.
    ASSERT_EQ(members.size(), 2u);
    EXPECT_TRUE(members[0]->IsInline());
    EXPECT_TRUE(members[1]->IsInline());
}

// Before the mend the parameters of the dropped function were loaded first, and failed the load.
TEST(Functions, ADroppedInlineFunctionLoadsNoneOfItsParameters)
{
    // The first unusual parameter has a type the text does not declare, and the second would need
    // a delegate type. The load gets through because neither is looked at.
    const LoadedText loaded(
        "static __inline int vf(int n, __builtin_va_list list, void (*cb)(int)) { return 0; }");
    EXPECT_EQ(loaded.error, "");
    // A delegate type left behind would belong to no function.
    EXPECT_FALSE(loaded.Has("::vf_cb_Delegate"));
}

TEST(Functions, ConstructorsDestructorsAndConversionOperators)
{
    // Two constructors, a destructor, a pure virtual function and two conversion operators: six
    // declarations, of which five are listed, as the second constructor is an overload of the
    // first.
    const LoadedText loaded("class C { public: C(); C(int v); ~C(); virtual int g(void) const = 0;"
                            "operator bool(); operator const char*() const; };");
    ASSERT_EQ(loaded.error, "");
    const std::vector<const Function*> members = MembersOf<Function>(loaded.As<Class>("::C").GetScope());
    std::vector<std::string> described;
    // The descriptions are compared as one list, so a function too many, one too few or a changed
    // order fails as well.
    for (const Function* member : members)
    {
        described.push_back(Describe(*member));
    }
    // Before the mends the destructor also said it was a constructor, conversion operators were
    // overloads of the constructor, and all of them returned an unnamed built-in type.
    EXPECT_EQ(described, (std::vector<std::string>{
                             "__ctor() -> parameter0 : ::void",
                             "__dtor() -> parameter0 : ::void",
                             "g() -> parameter0 : ::int",
                             "operator bool() -> parameter0 : ::bool",
                             "operator const char*() -> parameter0 : ::char const '*'",
                         }));
    // `C(int v)` is found here. The text has no `__cplusplus`, so constructors are overloaded even
    // where a repeated function outside a class would count as the same one.
    ASSERT_EQ(members[0]->Overloads().size(), 1u);
    EXPECT_TRUE(members[0]->IsConstructor());
    EXPECT_FALSE(members[0]->IsDestructor());
    EXPECT_TRUE(members[1]->IsDestructor());
    EXPECT_FALSE(members[1]->IsConstructor());
    // The `= 0` is read as pure, and the const before it is not lost.
    EXPECT_TRUE(members[2]->IsVirtual());
    EXPECT_TRUE(members[2]->IsPure());
    EXPECT_TRUE(members[2]->IsConst());
    // A conversion operator has no return type in front of its name, just as a constructor, so the
    // two are easily confused; its return type comes from the name.
    EXPECT_FALSE(members[3]->IsConstructor());
    EXPECT_TRUE(members[4]->IsConst());
}

// directxmath.h declares `XMFLOAT2() = default;`: defaulted and deleted members load as declarations.
TEST(Functions, DefaultedAndDeletedMembersAreDeclarations)
{
    // The copy constructor is deleted but still loads, as an overload of the defaulted one, and so
    // does not show up in the list of members. The field `a` comes last, behind all of the
    // defaulted members.
    const LoadedText loaded(
        "struct X { X() = default; X(const X&) = delete; X& operator=(const X&) = default;"
        " ~X() = default; int a; };");
    ASSERT_EQ(loaded.error, "");
    std::vector<std::string> described;
    for (const Function* member : MembersOf<Function>(loaded.As<Struct>("::X").GetScope()))
    {
        described.push_back(Describe(*member));
    }
    EXPECT_EQ(described, (std::vector<std::string>{
                             "__ctor() -> parameter0 : ::void",
                             "operator=(parameter1 : ::X const '&') -> parameter0 : ::X '&'",
                             "__dtor() -> parameter0 : ::void",
                         }));
    // Shows that reading goes on properly after `= default;`.
    EXPECT_EQ(Describe(loaded.MemberVariable("::X", "a")), "a : ::int");
}

// mingw-w64's abort: before the mend the declspec after the calling convention was read as the
// function's name, and the function was dropped.
TEST(Functions, ADeclspecAfterTheCallingConventionIsTheFunctions)
{
    // The declspec stands between convention and name in both functions, once with an argument
    // that is kept as a property and once with `deprecated`, which removes the function.
    const LoadedText loaded("void __cdecl __declspec(noreturn) abort(void); void after(void);"
                            "int __cdecl __declspec(deprecated) old(void);");
    ASSERT_EQ(loaded.error, "");
    // Neither the declspec's keyword nor anything after it may end up as a function of its own,
    // and the declaration that follows has to load.
    EXPECT_EQ(loaded.registry->FindFunction(u"::__declspec"), nullptr);
    EXPECT_NE(loaded.registry->FindFunction(u"::after"), nullptr);
    const Function& abort = loaded.FunctionNamed("::abort");
    EXPECT_EQ(Describe(abort), "abort() -> parameter0 : ::void");
    EXPECT_EQ(abort.CallingConvention(), CallingConvention::Cdecl);
    // Deprecated wherever the declspec stands, as before the return type.
    EXPECT_EQ(loaded.registry->FindFunction(u"::old"), nullptr);
}

TEST(FunctionPointers, TypedefsAreDelegateTypes)
{
    // Five shapes: a plain pointer, one with a convention, an array of pointers, a function type
    // without a pointer, and a pointer to a pointer.
    const LoadedText loaded(
        "typedef void (*PFN)(int); typedef int (__stdcall *PFN2)(char*, int);"
        "typedef void (*PFNS[3])(int); typedef int FT(int); typedef void (**PPFN)(void);");
    ASSERT_EQ(loaded.error, "");
    const auto& pfn = loaded.As<Typedef>("::PFN");
    // Both sides read PFN: the first is the typedef, the second the function pointer definition it
    // refers to, which has taken the same name. The '*' belongs to the typedef.
    EXPECT_EQ(Describe(pfn), "PFN : ::PFN '*'");
    const auto& function = dynamic_cast<const FunctionPointer&>(*pfn.VariableType()->TypeDefinition());
    EXPECT_EQ(Describe(function), "PFN(parameter1 : ::int) -> parameter0 : ::void");
    // The function pointer itself is neither registered nor listed.
    EXPECT_EQ(loaded.registry->FindFunction(u"::PFN"), nullptr);
    // Code looking for the function of such a typedef has to go through the typedef's type.
    EXPECT_EQ(MembersOf<Function>(loaded.root->InnerScope()).size(), 0u);
    const auto& pfn2 = loaded.As<Typedef>("::PFN2");
    EXPECT_EQ(dynamic_cast<const Function&>(*pfn2.VariableType()->TypeDefinition()).CallingConvention(),
              CallingConvention::StdCall);
    // Marks and dimensions stay on the typedef: one '*' and `[3]` for the array, none for the
    // function type FT, two for PPFN.
    EXPECT_EQ(Describe(loaded.As<Typedef>("::PFNS")), "PFNS : ::PFNS '*' [3]");
    EXPECT_EQ(Describe(loaded.As<Typedef>("::FT")), "FT : ::FT");
    EXPECT_EQ(Describe(loaded.As<Typedef>("::PPFN")), "PPFN : ::PPFN '**'");
}

TEST(FunctionPointers, MembersAndVariablesGetADelegateTypeInTheNamespace)
{
    // Covers a member, a member of a nested struct, a variable outside any struct and a member in
    // a namespace, because the invented name is built from the enclosing records.
    const LoadedText loaded("struct S { void (*cb)(int); struct In { int (*get)(void); } in; };"
                            "void (*g)(char); namespace N { struct T { void (*h)(void); }; }");
    ASSERT_EQ(loaded.error, "");
    // The member itself shows no '*', since the pointer is already part of the delegate type.
    EXPECT_EQ(Describe(loaded.MemberVariable("::S", "cb")), "cb : ::S_cb_Delegate");
    EXPECT_EQ(Describe(loaded.As<Typedef>("::S_cb_Delegate")), "S_cb_Delegate : ::S_cb_Delegate '*'");
    // The delegate type is placed beside S and not inside it, so it needs the name of S as a
    // prefix to stay distinct from those of other structs.
    EXPECT_EQ(loaded.As<Typedef>("::S_cb_Delegate").ParentDefinition(), loaded.root);
    // Nested records are joined by underscores: S, In and get give `S_In_get_Delegate`.
    EXPECT_EQ(Describe(loaded.MemberVariable("::S::In", "get")), "get : ::S_In_get_Delegate");
    // No record encloses `g`, so the part before the first underscore is empty.
    EXPECT_EQ(Describe(loaded.As<Variable>("::g")), "g : ::_g_Delegate");
    // The namespace is not part of the name; it is where the type is declared.
    EXPECT_TRUE(loaded.Has("::N::T_h_Delegate"));
}

// Before the mend the delegate type of an array member also carried the dimensions, so the array
// counted its dimension twice; and a pointer to a function pointer counted three pointers.
TEST(FunctionPointers, TheDelegateTypeOfADeclaratorIsOnePointer)
{
    const LoadedText loaded("struct S { void (*cbs[3])(int); void (**pp)(int); void (*&ref)(int); };"
                            "void f(void (**pf)(int), void (*const cf)(int));");
    ASSERT_EQ(loaded.error, "");
    // One pointer goes to the delegate type and the rest stays with the declarator. Here that
    // leaves `[3]`; for `pp`, with two marks, it leaves one '*', and for `ref` the '&'.
    EXPECT_EQ(Describe(loaded.MemberVariable("::S", "cbs")), "cbs : ::S_cbs_Delegate [3]");
    EXPECT_EQ(Describe(loaded.As<Typedef>("::S_cbs_Delegate")), "S_cbs_Delegate : ::S_cbs_Delegate '*'");
    EXPECT_EQ(Describe(loaded.MemberVariable("::S", "pp")), "pp : ::S_pp_Delegate '*'");
    EXPECT_EQ(Describe(loaded.As<Typedef>("::S_pp_Delegate")), "S_pp_Delegate : ::S_pp_Delegate '*'");
    EXPECT_EQ(Describe(loaded.MemberVariable("::S", "ref")), "ref : ::S_ref_Delegate '&'");
    // `pf` keeps its second mark, while `cf` has nothing left over.
    EXPECT_EQ(DescribeFunction(loaded, "::f"),
              "f(pf : ::f_pf_Delegate '*', cf : ::f_cf_Delegate) -> parameter0 : ::void");
    // The const of the pointer stays with the delegate type.
    EXPECT_EQ(Describe(loaded.As<Typedef>("::f_cf_Delegate")),
              "f_cf_Delegate : ::f_cf_Delegate const markconst '*'");
}

TEST(FunctionPointers, ParametersAndReturnedFunctionPointers)
{
    // A named and an unnamed function pointer parameter, a function returning a function pointer,
    // and a pointer to such a function.
    const LoadedText loaded("void sort(int (*cmp)(int, int)); void sort2(int, int (*)(int));"
                            "void (*getHandler(int code))(char); typedef void (*(*GETTER)(int))(char);");
    ASSERT_EQ(loaded.error, "");
    EXPECT_EQ(DescribeFunction(loaded, "::sort"), "sort(cmp : ::sort_cmp_Delegate) -> parameter0 : ::void");
    // The parameters of the pointed function are numbered from 1 again, independent of those of
    // `sort`.
    EXPECT_EQ(Describe(dynamic_cast<const Function&>(
                  *loaded.As<Typedef>("::sort_cmp_Delegate").VariableType()->TypeDefinition())),
              "sort_cmp_Delegate(parameter1 : ::int, parameter2 : ::int) -> parameter0 : ::int");
    // An unnamed parameter has no name to build on, so its position is used, counted from 1: the
    // second parameter gives `parameter_2`.
    EXPECT_EQ(DescribeFunction(loaded, "::sort2"),
              "sort2(parameter1 : ::int, parameter2 : ::sort2_parameter_2_Delegate) -> parameter0 : ::void");
    // The two spaces after the arrow are intended: a returned function pointer leaves the return
    // parameter's variable without a name, unlike the usual `parameter0`.
    EXPECT_EQ(DescribeFunction(loaded, "::getHandler"),
              "getHandler(code : ::int) ->  : ::getHandler_Delegate");
    EXPECT_EQ(Describe(loaded.As<Typedef>("::getHandler_Delegate")),
              "getHandler_Delegate : ::getHandler_Delegate '*'");
    // Here the nesting is taken apart: `code` belongs to `getHandler`, the char to the function it
    // returns.
    EXPECT_EQ(Describe(dynamic_cast<const Function&>(
                  *loaded.As<Typedef>("::getHandler_Delegate").VariableType()->TypeDefinition())),
              "getHandler_Delegate(parameter1 : ::char) -> parameter0 : ::void");
    const auto& getter =
        dynamic_cast<const Function&>(*loaded.As<Typedef>("::GETTER").VariableType()->TypeDefinition());
    // GETTER already names the typedef itself, so the type it returns gets `_ReturnType` in its
    // name to avoid a clash.
    EXPECT_EQ(Describe(getter), "GETTER(parameter1 : ::int) ->  : ::GETTER_ReturnType_Delegate");
}

// gdiplustypes.h writes `typedef BOOL CALLBACK (*EnumerateMetafileProc)(...)`: the convention before
// the parentheses belongs to the function type, in a typedef, a parameter and a member alike.
TEST(FunctionPointers, AConventionBeforeTheParenthesesIsTheFunctions)
{
    const LoadedText loaded("typedef int __stdcall (*P)(int); void f(int __stdcall (*cb)(int));"
                            "struct S { int __fastcall (*m)(int); };");
    ASSERT_EQ(loaded.error, "");
    // Goes from the delegate typedef to the function behind it, which is where the convention is
    // stored.
    const auto conventionOf = [&](const char* name)
    {
        return dynamic_cast<const Function&>(*loaded.As<Typedef>(name).VariableType()->TypeDefinition())
            .CallingConvention();
    };
    // The convention must not leave a mark or a name of its own on the typedef.
    EXPECT_EQ(Describe(loaded.As<Typedef>("::P")), "P : ::P '*'");
    EXPECT_EQ(conventionOf("::P"), CallingConvention::StdCall);
    EXPECT_EQ(conventionOf("::f_cb_Delegate"), CallingConvention::StdCall);
    // Uses fastcall, so that a convention fixed to the stdcall of the other two would be noticed.
    EXPECT_EQ(conventionOf("::S_m_Delegate"), CallingConvention::FastCall);
}

// comsvcs.h passes `HRESULT (WINAPI __MIDL_0028)(...)` as a parameter: a parameter of function type
// is a pointer to the function, as clang adjusts it.
TEST(FunctionPointers, AParameterOfFunctionTypeIsAFunctionPointer)
{
    // `cb` sits in the parameter list of a function pointer typedef, `run` in that of an ordinary
    // function. `p` is written as a pointer for comparison and has to be described in the same way
    // as `run`.
    const LoadedText loaded(
        "typedef long (*P)(long (cb)(void *pv)); void f(int (__stdcall run)(int), int (*p)(int));");
    ASSERT_EQ(loaded.error, "");
    const auto& p =
        dynamic_cast<const Function&>(*loaded.As<Typedef>("::P").VariableType()->TypeDefinition());
    EXPECT_EQ(Describe(p), "P(cb : ::P_cb_Delegate) -> parameter0 : ::long");
    // The '*' is added by the loader, as `cb` was written without one. The delegate name starts
    // with the typedef, P, as it would with a function.
    EXPECT_EQ(Describe(loaded.As<Typedef>("::P_cb_Delegate")), "P_cb_Delegate : ::P_cb_Delegate '*'");
    EXPECT_EQ(DescribeFunction(loaded, "::f"),
              "f(run : ::f_run_Delegate, p : ::f_p_Delegate) -> parameter0 : ::void");
    EXPECT_EQ(Describe(loaded.As<Typedef>("::f_run_Delegate")), "f_run_Delegate : ::f_run_Delegate '*'");
    const auto& run = dynamic_cast<const Function&>(
        *loaded.As<Typedef>("::f_run_Delegate").VariableType()->TypeDefinition());
    // Turning the function into a pointer must not lose the convention from the parentheses.
    EXPECT_EQ(run.CallingConvention(), CallingConvention::StdCall);
}

// d2d1effecthelpers.h: `HRESULT DeducingValueGetter(P (C::*callback)() const, ...) { ... }` stopped
// at the body. A pointer to a member function parameter loads as a function pointer.
TEST(FunctionPointers, APointerToMemberFunctionParameterIsAFunctionPointer)
{
    // `get` has a qualified class in front of its '*' and a const after its parameters, followed
    // by another parameter to show that both were read to their end. The template has such a
    // parameter too, and a body.
    const LoadedText loaded(
        "namespace N { struct S { int a; }; }"
        "void f(int (N::S::*get)(int) const, char c);"
        "template <class C, typename P> P g(P (C::*get)() const) { return 0; } int after;");
    ASSERT_EQ(loaded.error, "");
    // Neither the class nor the const appears in the result, which looks like that of an ordinary
    // function pointer.
    EXPECT_EQ(DescribeFunction(loaded, "::f"),
              "f(get : ::f_get_Delegate, c : ::char) -> parameter0 : ::void");
    EXPECT_EQ(Describe(loaded.As<Typedef>("::f_get_Delegate")), "f_get_Delegate : ::f_get_Delegate '*'");
    // The template is skipped together with its body, and the declaration right behind the closing
    // brace is still found.
    EXPECT_TRUE(loaded.Has("::after"));
}

// In C an empty parameter list gives no prototype, `(void)` and any parameter do; in C++ every
// declaration is a prototype. A function pointer declared so has none either.
TEST(Functions, AnEmptyParameterListInCDeclaresNoPrototype)
{
    // The same text is loaded as C and as C++, so any difference comes from the language alone.
    const std::string text = "int f(); int g(void); int h(int a); int v(const char* s, ...);"
                             "typedef int (__stdcall *OLD)(); typedef int (__stdcall *NEW)(void);";
    const LoadedText c(text);
    ASSERT_EQ(c.error, "");
    // The constant in front is what makes the loader take the text as C++.
    const LoadedText cpp("const int __cplusplus = 199711;\n" + text);
    ASSERT_EQ(cpp.error, "");
    // Just the result in C needs a column, because in C++ the answer is true for all four. `::f`
    // is the one with empty parentheses.
    const struct
    {
        const char* name;
        bool inC;
    } cases[] = {{"::f", false}, {"::g", true}, {"::h", true}, {"::v", true}};
    for (const auto& item : cases)
    {
        EXPECT_EQ(c.FunctionNamed(item.name).HasPrototype(), item.inC) << item.name;
        EXPECT_TRUE(cpp.FunctionNamed(item.name).HasPrototype()) << item.name;
    }
    // Leads from a function pointer typedef to its function, as the typedef has no prototype of
    // its own to ask about.
    const auto pointee = [](const LoadedText& loaded, const char* name)
    { return static_cast<const Function*>(loaded.As<Typedef>(name).VariableType()->TypeDefinition()); };
    EXPECT_FALSE(pointee(c, "::OLD")->HasPrototype());
    EXPECT_TRUE(pointee(c, "::NEW")->HasPrototype());
    // The same empty parentheses that give no prototype in C do so in C++.
    EXPECT_TRUE(pointee(cpp, "::OLD")->HasPrototype());
}

// The spellings of noreturn that the headers use: processthreadsapi.h's DECLSPEC_NORETURN before
// the declaration, stdlib.h's declspec among the conventions and after the declarator, and C11's
// and GCC's.
TEST(Functions, NoreturnIsKeptWhereverItIsWritten)
{
    // The last two functions are counterexamples: `plain` has a declspec with another argument,
    // and `noreturned` merely has a name that begins with the word.
    const LoadedText loaded("__declspec(noreturn) void __stdcall ExitProcess(unsigned int code);"
                            "void __cdecl __declspec(noreturn) abort(void);"
                            "void __cdecl _exit(int code) __declspec(noreturn);"
                            "_Noreturn void quit(void);"
                            "void leave(int code) __attribute__((noreturn));"
                            "__declspec(dllimport) void plain(void);"
                            "void noreturned(void);");
    ASSERT_EQ(loaded.error, "");
    for (const char* name : {"::ExitProcess", "::abort", "::_exit", "::quit", "::leave"})
    {
        EXPECT_TRUE(loaded.FunctionNamed(name).IsNoReturn()) << name;
    }
    // The declspec in front of the return type does not hide the convention behind it.
    EXPECT_EQ(loaded.FunctionNamed("::ExitProcess").CallingConvention(), CallingConvention::StdCall);
    EXPECT_FALSE(loaded.FunctionNamed("::plain").IsNoReturn());
    EXPECT_FALSE(loaded.FunctionNamed("::noreturned").IsNoReturn());
}

// volatile on the type and on each pointer mark, as synchapi.h's `WaitOnAddress(volatile VOID*
// Address, ...)` and winnt.h's `void* volatile* Target` write it, on variables, members and
// parameters.
TEST(Functions, VolatileIsKeptOnTheTypeAndOnEachMark)
{
    // The volatile before the type qualifies what is pointed to, the one after a '*' that pointer
    // itself. The variables and members put it in different places, so the two cannot be mixed up
    // unnoticed.
    const LoadedText loaded("volatile long counter; void* volatile* target; long* volatile q; long plain;"
                            "struct S { volatile int flag; int** volatile p; };"
                            "int WaitOnAddress(volatile void* address, void* compare);");
    ASSERT_EQ(loaded.error, "");
    // Gives one flag for each pointer or reference mark, from left to right: `void* volatile*
    // target` has two marks with the volatile after the first, so {true, false}, and `int**
    // volatile p` gives {false, true}.
    const auto volatileMarks = [](const IVariable& variable)
    {
        std::vector<bool> marks;
        for (std::size_t index = 0; index < variable.PointersAndReferences().size(); ++index)
        {
            marks.push_back(variable.IsMarkVolatile(index));
        }
        return marks;
    };
    const struct
    {
        const char* owner;
        const char* name;
        bool typeVolatile;
        std::vector<bool> marks;
    } cases[] = {
        {"", "::counter", true, {}}, {"", "::target", false, {true, false}},
        {"", "::q", false, {true}},  {"", "::plain", false, {}},
        {"::S", "flag", true, {}},   {"::S", "p", false, {false, true}},
    };
    for (const auto& item : cases)
    {
        // Rows for variables outside a struct have the full name with its leading `::`; rows for
        // members give the struct and the bare member name, which are looked up together.
        const Variable& variable =
            *item.owner == 0 ? loaded.As<Variable>(item.name) : loaded.MemberVariable(item.owner, item.name);
        EXPECT_EQ(variable.Type()->IsVolatile(), item.typeVolatile) << item.name;
        EXPECT_EQ(volatileMarks(variable), item.marks) << item.name;
        // No row has more than two marks, so 5 is past the end for all of them and has to give
        // false instead of reading beyond the marks.
        EXPECT_FALSE(variable.IsMarkVolatile(5)) << item.name;
    }
    const Function& wait = loaded.FunctionNamed("::WaitOnAddress");
    EXPECT_TRUE(wait.Parameters()[0]->Type()->IsVolatile());
    EXPECT_FALSE(wait.Parameters()[1]->Type()->IsVolatile());
    // In `volatile void* address` the volatile belongs to the void, so the type has it and the '*'
    // does not.
    EXPECT_FALSE(wait.Parameters()[0]->IsMarkVolatile(0));
}

} // namespace
} // namespace LoaderTest
