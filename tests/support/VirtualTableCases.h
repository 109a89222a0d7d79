// Small C++ texts with the virtual function table MSVC gives one of their records, slot by slot:
// a single chain, overrides, overloads, destructors, pure functions, multiple bases, `__interface`.
// The loader's tests check the tree's tables against them, and the oracle's tests check them
// against clang-14's -fdump-vtable-layouts for i686-pc-windows-msvc.
#pragma once

#include <array>

namespace VantrelTest
{

struct TableCase
{
    const char* name;
    // A C++ text without preprocessor lines.
    const char* text;
    // The full name of the record whose table is given.
    const char* record;
    // "Owner::name(T1,T2*) const" for each slot, the parameters by their types' names and pointer
    // marks, joined by spaces.
    const char* slots;
};

inline const std::array<TableCase, 12> VirtualTableCases = {{
    {"SingleChain", "struct A { virtual void a(); virtual void b(); }; struct B : A { virtual void c(); };",
     "::B", "A::a() A::b() B::c()"},
    // An override keeps the slot, with or without `virtual`.
    {"Override",
     "struct A { virtual void a(); virtual void b(); }; struct B : A { void b(); virtual void c(); };", "::B",
     "A::a() B::b() B::c()"},
    // Overloads are grouped under the first declaration of the name, in reverse order.
    {"Overloads", "struct A { virtual void f(int); virtual void g(); virtual void f(double); };", "::A",
     "A::f(double) A::f(int) A::g()"},
    // A group starts where the name is first declared, even by a function that is not virtual.
    {"GroupOfNonVirtualName", "struct A { void g(); virtual void f(); virtual void g(int); };", "::A",
     "A::g(int) A::f()"},
    // A new overload in a derived record takes a new slot after the override of the old one.
    {"NewOverloadBesideOverride",
     "struct A { virtual void f(int); }; struct B : A { virtual void f(double); virtual void f(int); };",
     "::B", "B::f(int) B::f(double)"},
    // A destructor takes one slot and is overridden by the derived record's.
    {"VirtualDestructor",
     "struct A { virtual ~A(); virtual void f(); }; struct B : A { ~B(); virtual void g(); };", "::B",
     "B::__dtor() A::f() B::g()"},
    {"Pure", "struct A { virtual void f() = 0; virtual int g(int) const = 0; };", "::A",
     "A::f() A::g(int) const"},
    // The table of the first base with one, MB; MC::a1 overrides MB::a1 (and MA::a1 in MA's table);
    // a2(int) is new beside MA::a2().
    {"MultipleInheritance",
     "struct MA { virtual void a1(); virtual void a2(); }; struct MN { int n; };"
     "struct MB { virtual void b1(); virtual void a1(); };"
     "struct MC : MN, MB, MA { virtual void c1(); void a1(); void b1(); virtual void a2(int); virtual ~MC(); "
     "};",
     "::MC", "MC::b1() MC::a1() MC::c1() MC::a2(int) MC::__dtor()"},
    // The signature is compared through typedefs; const member functions are others.
    {"OverrideThroughTypedef",
     "typedef int I; struct A { virtual void f(I*); }; struct B : A { void f(int*); };", "::B", "B::f(int*)"},
    {"ConstIsAnotherFunction", "struct A { virtual void f(); }; struct B : A { virtual void f() const; };",
     "::B", "A::f() B::f() const"},
    // Every method of an `__interface` is virtual.
    {"MsvcInterface", "__interface I { void f(); int g(int); };", "::I", "I::f() I::g(int)"},
    {"NoTable", "struct A { void f(); int a; }; struct B : A { void g(); };", "::B", ""},
}};

} // namespace VantrelTest
