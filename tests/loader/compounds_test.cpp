// Loading classes, structs, interfaces and unions with their bases, access and members; forward
// declarations and their completion; enums; anonymous members; `#pragma pack`; and the records that
// would contain themselves.
#include "LoadedText.h"

namespace LoaderTest
{
namespace
{

// Gives the names in listing order, so comparing the result with a vector checks count and order
// too. A member without a name appears as an empty string.
std::vector<std::string> MemberNames(const Scope& scope)
{
    std::vector<std::string> names;
    for (const Definition* member : scope.Members())
    {
        names.push_back(Utf8(member->Name()));
    }
    return names;
}

TEST(ForwardDeclarations, ADefinitionCompletesTheForwardObjectWhichStaysListed)
{
    // The four declarations cover each stage: a tag only, a use while it is incomplete, the body,
    // and a repeated tag after the body, which must neither add a second entry nor undo the
    // completion.
    const LoadedText loaded("struct S; struct S *p; struct S { int a; }; struct S;");
    ASSERT_EQ(loaded.error, "");
    const std::vector<const Struct*> structs = MembersOf<Struct>(loaded.root->InnerScope());
    // Stops the test here on a wrong count, because the next line indexes the first element.
    ASSERT_EQ(structs.size(), 1u);
    const Struct& s = *structs[0];
    EXPECT_FALSE(s.IsForwardDeclaration());
    EXPECT_EQ(MemberNames(s.GetScope()), std::vector<std::string>{"a"});
    EXPECT_EQ(&loaded.Type("::S"), &s);
    // The pointer declared before the body refers to the same definition.
    EXPECT_EQ(loaded.As<Variable>("::p").VariableType()->TypeDefinition()->Identity(), s.Identity());
    // The members' parent is the completing object, equal to the listed one.
    const Definition* parent = MembersOf<Variable>(s.GetScope())[0]->ParentDefinition();
    // Two objects stand for one type after completion: the forward object, which the scope and the
    // registry hand out, and the completing one, which the members point back to. Comparing
    // addresses would call them different types, so code that asks whether two definitions are the
    // same must compare Identity().
    EXPECT_NE(parent, &s);
    EXPECT_EQ(parent->Identity(), s.Identity());
}

TEST(ForwardDeclarations, AForwardClassCompletedByAStructStaysAClass)
{
    const LoadedText loaded("class X; struct X { int a; };");
    ASSERT_EQ(loaded.error, "");
    // The kind comes from the first declaration. A struct body may complete a class tag, and the
    // result is still found as a Class, not a Struct.
    EXPECT_EQ(loaded.Type("::X").Kind(), DefinitionKind::Class);
    EXPECT_FALSE(loaded.As<Class>("::X").IsForwardDeclaration());
    // Class and struct may stand in for each other, but a union body cannot complete a struct tag,
    // and loading stops with an error.
    const LoadedText mismatch("struct U; union U { int a; };");
    EXPECT_EQ(mismatch.error, "Forward declare type mismatch");
}

TEST(ForwardDeclarations, TheFinalPassCompletesTagsDeclaredInsideRecords)
{
    // Each inner tag first appears inside a record, before any type of that name exists outside
    // it, so it becomes a forward member of that record: ::A::B and ::N::C::D. The outer
    // definitions come later, and PostProcessForwardDeclares joins them up. The second half
    // repeats this inside a namespace, where D must be found as ::N::D.
    const LoadedText loaded("struct A { struct B *b; }; struct B { int x; };"
                            "namespace N { struct C { struct D *d; }; struct D { int y; }; }");
    ASSERT_EQ(loaded.error, "");
    const auto& b = dynamic_cast<const Struct&>(loaded.Member("::A", "B"));
    EXPECT_FALSE(b.IsForwardDeclaration());
    EXPECT_EQ(b.Identity(), loaded.Type("::B").Identity());
    EXPECT_EQ(MemberNames(b.GetScope()), std::vector<std::string>{"x"});
    EXPECT_FALSE(dynamic_cast<const Struct&>(loaded.Member("::N::C", "D")).IsForwardDeclaration());
}

// Before the mend the final pass completed N's B from the unrelated top-level B.
TEST(ForwardDeclarations, ATagOfANamespaceIsNotCompletedByATopLevelTypeOfItsName)
{
    const LoadedText loaded("namespace N { struct A { struct B *b; }; } struct B { int x; };");
    ASSERT_EQ(loaded.error, "");
    const auto& b = dynamic_cast<const Struct&>(loaded.Member("::N::A", "B"));
    // An incomplete tag is no error: loading succeeds and the member simply stays a forward
    // declaration.
    EXPECT_TRUE(b.IsForwardDeclaration());
    EXPECT_NE(b.Identity(), loaded.Type("::B").Identity());
}

TEST(ForwardDeclarations, TypedefNamesAreNoTags)
{
    // Here B exists at the top level only as a typedef of B_tag. Completing the tag B from it
    // would give A's member the body of a differently tagged struct, so it must stay incomplete.
    const LoadedText loaded("struct A { struct B *b; }; struct B_tag { int x; }; typedef struct B_tag B;");
    ASSERT_EQ(loaded.error, "");
    EXPECT_TRUE(dynamic_cast<const Struct&>(loaded.Member("::A", "B")).IsForwardDeclaration());
    // An enum name is a tag, unlike a typedef name, so the final pass does match E with it. The
    // kinds differ, and the result is an error instead of a tag left incomplete.
    const LoadedText enumerated("struct A { struct E *e; }; enum E { One };");
    EXPECT_EQ(enumerated.error, "Forward declare type mismatch");
}

TEST(ForwardDeclarations, AQualifiedDefinitionCompletesTheMemberItNames)
{
    // Inner is declared in Outer and defined outside it by its qualified name. Free is never
    // defined, and Other is never declared, yet neither stops loading.
    const LoadedText loaded("class Outer { class Inner; }; class Outer::Inner { int x; };"
                            "struct Free; struct Other::Free2 { int y; };");
    ASSERT_EQ(loaded.error, "");
    const auto& inner = dynamic_cast<const Class&>(loaded.Member("::Outer", "Inner"));
    EXPECT_FALSE(inner.IsForwardDeclaration());
    EXPECT_EQ(MemberNames(inner.GetScope()), std::vector<std::string>{"x"});
    // The one class listed at the top level is Outer: the body written there went into the
    // existing member and left no second entry beside it.
    EXPECT_EQ(MembersOf<Class>(loaded.root->InnerScope()).size(), 1u);
    // Without a forward declaration it is listed where it is written, under the qualified name.
    EXPECT_EQ(loaded.Type("::Other::Free2").ParentDefinition(), loaded.root);
}

// Before the mend the union's body was loaded before the union was registered, the member made a
// forward union ::U::U, and the final pass made the tree cyclic and recursed without end.
TEST(Unions, AMemberThatPointsToItsUnionRefersToIt)
{
    const LoadedText loaded("union U { union U *next; int value; };");
    ASSERT_EQ(loaded.error, "");
    const auto& u = loaded.As<Union>("::U");
    EXPECT_FALSE(u.IsForwardDeclaration());
    EXPECT_EQ(MemberNames(u.GetScope()), (std::vector<std::string>{"next", "value"}));
    // The address itself must match here, with no forward object in between: the union is already
    // registered when its body is loaded, so the tag inside the body finds it.
    EXPECT_EQ(loaded.MemberVariable("::U", "next").VariableType()->TypeDefinition(), &u);
    EXPECT_FALSE(loaded.Has("::U::U"));
}

TEST(Unions, ForwardDeclarationsAndTemplates)
{
    // V takes the forward path that structs take. W is defined twice with different bodies, which
    // is accepted for a template because its members are not loaded and so cannot conflict.
    const LoadedText loaded("union V; union V { int a; char b; }; template <class T> union W { T t; };"
                            "template <class T> union W { T u; };");
    ASSERT_EQ(loaded.error, "");
    EXPECT_EQ(MembersOf<Union>(loaded.root->InnerScope()).size(), 2u);
    EXPECT_EQ(MemberNames(loaded.As<Union>("::V").GetScope()), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(loaded.As<Union>("::W").IsTemplated());
    EXPECT_TRUE(loaded.As<Union>("::W").GetScope().Members().empty());
}

// Before the mend mingw-w64's time.h (reached from iphlpapi.h) failed with "Type is multiply
// defined : ::timezone".
TEST(Records, ATagMayShareItsNameWithAVariable)
{
    const LoadedText loaded("extern long timezone; struct timezone { int minutes; }; struct timezone *zone;"
                            "int clash; enum clash { One };");
    ASSERT_EQ(loaded.error, "");
    // When a tag and a variable share a full name, the lookup by that name returns the tag. The
    // variable is still listed in the scope, which the count below confirms.
    EXPECT_EQ(loaded.Type("::timezone").Kind(), DefinitionKind::Struct);
    EXPECT_EQ(Describe(loaded.As<Variable>("::zone")), "zone : ::timezone '*'");
    // The three are timezone, zone and clash: the two variables that share their name with a tag
    // are kept along with the plain one.
    EXPECT_EQ(MembersOf<Variable>(loaded.root->InnerScope()).size(), 3u);
    EXPECT_EQ(loaded.Type("::clash").Kind(), DefinitionKind::Enum);
}

TEST(Records, BasesWithTheirAccess)
{
    const LoadedText loaded(
        "struct B { int b; }; typedef struct B TB; class C1 : B {}; class C2 : public B {};"
        "class C3 : protected B, private TB {}; struct C4 : virtual public B {};"
        "namespace N { struct NB { int n; }; } struct C5 : N::NB {};");
    ASSERT_EQ(loaded.error, "");
    // Describes each base as its full name and its access as a number: 0 is public, 1 protected, 2
    // private. C3 therefore gives "::B 1" and "::B 2", the second through the typedef TB, which is
    // resolved to the struct it names. The virtual of C4 does not show in this text.
    const auto bases = [&](const std::string& name)
    {
        std::vector<std::string> described;
        for (const IInheritedType* base :
             dynamic_cast<const ClassStructBase&>(loaded.Type(name)).BaseClassList())
        {
            const auto& inherited = static_cast<const InheritedType&>(*base);
            described.push_back(Utf8(FullNameOf(*inherited.BaseDefinition())) + " " +
                                std::to_string(static_cast<int>(inherited.Access())));
        }
        return described;
    };
    // A base written without an access keyword is recorded as 0, here for a class and in C5 for a
    // struct.
    EXPECT_EQ(bases("::C1"), std::vector<std::string>{"::B 0"});
    EXPECT_EQ(bases("::C2"), std::vector<std::string>{"::B 0"});
    EXPECT_EQ(bases("::C3"), (std::vector<std::string>{"::B 1", "::B 2"}));
    EXPECT_EQ(bases("::C4"), std::vector<std::string>{"::B 0"});
    EXPECT_EQ(bases("::C5"), std::vector<std::string>{"::N::NB 0"});
}

TEST(Records, BasesThatCannotBeInheritedFrom)
{
    // A name that resolves to something other than a record gets a different message from a name
    // that does not resolve at all. Both messages quote the name as the source writes it, without
    // a leading "::".
    EXPECT_EQ(LoadedText("enum E { A }; struct S : E {};").error, "Type cannot be inherited from : E");
    EXPECT_EQ(LoadedText("struct S : Missing {};").error, "Unknown type : Missing");
    EXPECT_EQ(LoadedText("struct S : N::Missing {};").error, "Unknown type : N::Missing");
}

TEST(Records, MembersRecordTheAccessInForceForTheLastDefinitionOfEachDeclaration)
{
    const LoadedText loaded("class K { int a; public: int b; protected: int c, d; private: void f(void); };"
                            "struct T { int e; };");
    ASSERT_EQ(loaded.error, "");
    const Scope& k = loaded.As<Class>("::K").GetScope();
    // The access is kept by the scope and not by the member, so it is looked up with the member's
    // definition as the key.
    const auto access = [&](const std::string& name)
    { return static_cast<int>(k.GetMemberDefinitionAccessType(loaded.Member("::K", name))); };
    // No label precedes a, so it has the starting access of a class, private (2). The struct T
    // further down starts at public.
    EXPECT_EQ(access("a"), 2);
    EXPECT_EQ(access("b"), 0);
    // Of `int c, d;` only the last receives the access.
    EXPECT_EQ(access("c"), 0);
    EXPECT_EQ(access("d"), 1);
    EXPECT_EQ(access("f"), 2);
    const Scope& t = loaded.As<Struct>("::T").GetScope();
    EXPECT_EQ(t.GetMemberDefinitionAccessType(loaded.Member("::T", "e")), AccessTypes::Public);
}

TEST(Records, TemplatedClassesAreAcceptedTwiceAndHaveNoMembers)
{
    // The body and the bases of a template are not loaded: the second Box does not clash with the
    // first, and the unknown base Missing of Pair raises no error.
    const LoadedText loaded(
        "template <class T> class Box { T value; }; template <class T> class Box { T other; };"
        "template <class T> struct Pair : Missing { T a; };");
    ASSERT_EQ(loaded.error, "");
    EXPECT_EQ(MembersOf<Class>(loaded.root->InnerScope()).size(), 1u);
    EXPECT_TRUE(loaded.As<Class>("::Box").IsTemplated());
    EXPECT_TRUE(loaded.As<Class>("::Box").GetScope().Members().empty());
    // Without the template keyword a second body for the same name is an error, even though the
    // members differ.
    EXPECT_EQ(LoadedText("struct D { int a; }; struct D { int b; };").error,
              "Type is multiply defined : ::D");
}

TEST(Records, InterfacesAreLoadedLikeClasses)
{
    // Both spellings, __interface and interface, give an Interface, and one may be the base of the
    // other.
    const LoadedText loaded(
        "__interface IThing { virtual void Do(void) = 0; }; interface IOther : IThing { };");
    ASSERT_EQ(loaded.error, "");
    EXPECT_EQ(loaded.Type("::IThing").Kind(), DefinitionKind::Interface);
    EXPECT_EQ(loaded.As<Interface>("::IOther").BaseClassList().size(), 1u);
    EXPECT_EQ(MemberNames(loaded.As<Interface>("::IThing").GetScope()), std::vector<std::string>{"Do"});
}

TEST(Records, DeclaredAlignment)
{
    // The attribute is placed in the head of a struct, in the head of a union, before the keyword,
    // on a forward declaration and on an unnamed member struct. The uuid case has a __declspec
    // that says nothing about alignment and must leave the value unset.
    const LoadedText loaded(
        "typedef struct __declspec(align(16)) _M128A { unsigned __int64 Low; __int64 High; } M128A;"
        "typedef union __declspec(align(8)) _U8 { int a; } U8;"
        "__declspec(align(32)) struct S32 { int a; };"
        "struct __declspec(uuid(\"00000000-0000-0000-C000-000000000046\")) IUnknownLike { int a; };"
        "struct __declspec(align(4)) Later; struct Later { int a; };"
        "struct Outer { struct __declspec(align(16)) { int a; } inner; };");
    ASSERT_EQ(loaded.error, "");
    EXPECT_EQ(loaded.As<Struct>("::_M128A").DeclaredAlignment(), 16);
    EXPECT_EQ(loaded.As<Union>("::_U8").DeclaredAlignment(), 8);
    EXPECT_EQ(loaded.As<Struct>("::S32").DeclaredAlignment(), 32);
    EXPECT_EQ(loaded.As<Struct>("::IUnknownLike").DeclaredAlignment(), std::nullopt);
    // The definition's alignment is what counts once it completes the forward declaration.
    EXPECT_EQ(loaded.As<Struct>("::Later").DeclaredAlignment(), std::nullopt);
    // A record without a tag is registered under its declarator's name followed by "Type", so the
    // struct of inner is found as innerType.
    EXPECT_EQ(loaded.As<Struct>("::Outer::innerType").DeclaredAlignment(), 16);
    // The alignment belongs to the record alone. Describe would add " align 16" if the typedef
    // carried it as well.
    EXPECT_EQ(Describe(loaded.As<Typedef>("::M128A")), "M128A : ::_M128A");
}

TEST(Records, DeclaredAlignmentOfTheHeadElseOfTheLeadingSpecifiers)
{
    // U16 has a value in both places and the one in its head, 16, is taken over the leading 8. The
    // unnamed struct has only the leading 8 and takes that.
    const LoadedText loaded("__declspec(align(8)) union __declspec(align(16)) U16 { int a; };"
                            "__declspec(align(8)) struct { int a; } unnamed;"
                            "struct __declspec(align(4)) __declspec(novtable) Q { int a; };"
                            "void f(struct __declspec(align(2)) P { int x; } p, struct R { int y; } r);"
                            "__declspec(align(16)) struct T { int a; } *g(void);");
    ASSERT_EQ(loaded.error, "");
    EXPECT_EQ(loaded.As<Union>("::U16").DeclaredAlignment(), 16);
    EXPECT_EQ(loaded.As<Struct>("::unnamedType").DeclaredAlignment(), 8);
    // A second __declspec that sets no alignment must not clear the 4 read from the one before it.
    EXPECT_EQ(loaded.As<Struct>("::Q").DeclaredAlignment(), 4);
    // Records defined in a parameter list are registered at the top level, not under the function.
    // The alignment of P must not carry over to R, the next parameter.
    EXPECT_EQ(loaded.As<Struct>("::P").DeclaredAlignment(), 2);
    EXPECT_EQ(loaded.As<Struct>("::R").DeclaredAlignment(), std::nullopt);
    // The leading declspec of a function is not its return type's.
    EXPECT_EQ(loaded.As<Struct>("::T").DeclaredAlignment(), std::nullopt);
}

TEST(Enums, ValuesCountOnAndAreConstantsTwice)
{
    // In E, A starts at 0, B is 0 + 2 = 2 and C counts on to 3. In F, counting restarts from each
    // written value: Y is 5 + 1 = 6, and W is -1 + 1 = 0.
    const LoadedText loaded("enum E { A, B = A + 2, C }; enum F { X = 5, Y, Z = -1, W };"
                            "struct S { enum Inner { I = sizeof(int) } i; };");
    ASSERT_EQ(loaded.error, "");
    std::vector<std::string> values;
    for (const IEnumValue* value : loaded.As<Enum>("::E").Values())
    {
        values.push_back(Utf8(value->Name()) + "=" + std::to_string(value->IntValue()) + "'" +
                         Utf8(value->Value()) + "'");
    }
    // The text between the quotes is the expression as written. It is empty for an enumerator that
    // has none, so a counted value can be told from a written one.
    EXPECT_EQ(values, (std::vector<std::string>{"A=0''", "B=2'A + 2'", "C=3''"}));
    // Looks a constant up by the name as an expression would write it, with or without a
    // qualifier. The result is optional, and a name that is not known compares equal to
    // std::nullopt.
    const auto symbol = [&](const std::u16string& name)
    { return loaded.registry->FindSymbolValue(TypeName(u"", name)); };
    EXPECT_EQ(symbol(u"A"), 0);
    EXPECT_EQ(symbol(u"E::A"), 0);
    EXPECT_EQ(symbol(u"W"), 0);
    EXPECT_EQ(symbol(u"Y"), 6);
    EXPECT_EQ(symbol(u"S::I"), 4);
    EXPECT_EQ(symbol(u"S::Inner::I"), 4);
    EXPECT_EQ(dynamic_cast<const EnumValue&>(*loaded.As<Enum>("::E").Values()[1]).ParentDefinition(),
              &loaded.Type("::E"));

    // Enumerators of an unscoped enum are also constants of the surrounding scope, so P of G and P
    // of H meet as ::P. The message puts the new value before the earlier one.
    EXPECT_EQ(LoadedText("enum G { P = 1 }; enum H { P = 2 };").error,
              "Duplicate constant variable with different value : ::P (2 != 1)");
    // Equal values are accepted, so two enums may repeat an enumerator as long as they agree on
    // it.
    EXPECT_EQ(LoadedText("enum G { P = 1 }; enum H { P = 1 };").error, "");
    EXPECT_EQ(LoadedText("enum G { P }; enum G { Q };").error, "Type is multiply defined : ::G");
    // The outer message quotes the whole expression and the inner one names the symbol that could
    // not be resolved.
    EXPECT_EQ(LoadedText("enum G { P = MISSING };").error,
              "Unable to evaluate value 'MISSING' : Unrecognised symbol : MISSING");
}

// Before the mend an enum with a base type or a scoped enum was "Unable to parse line".
TEST(Enums, BaseTypesAndScopedEnums)
{
    // The array bound checks scoped names inside an expression: Q counts on from P = 1 to 2 and
    // H::P is 2, so v has 2 + 2 = 4 elements. O is declared with a base type but no body.
    const LoadedText loaded("typedef unsigned long DWORD; typedef enum CertKeyType : DWORD { KeyTypeOther = "
                            "0, KeyTypeHardware = 6 } "
                            "CertKeyType; struct S { char c; CertKeyType k; }; enum class G { P = 1, Q }; "
                            "enum class H : short { P = 2 };"
                            "enum O : int; int v[G::Q + H::P];");
    ASSERT_EQ(loaded.error, "");
    std::vector<std::string> values;
    for (const IEnumValue* value : loaded.As<Enum>("::CertKeyType").Values())
    {
        values.push_back(Utf8(value->Name()) + "=" + std::to_string(value->IntValue()));
    }
    EXPECT_EQ(values, (std::vector<std::string>{"KeyTypeOther=0", "KeyTypeHardware=6"}));
    // The base type is kept for the layout; an enum without one has none.
    EXPECT_EQ(loaded.As<Enum>("::CertKeyType").BaseDefinition(), &loaded.Type("::DWORD"));
    EXPECT_EQ(loaded.As<Enum>("::H").BaseDefinition()->Name(), u"short");
    EXPECT_EQ(loaded.As<Enum>("::G").BaseDefinition(), nullptr);
    // A host reads it through the interface.
    const IEnum& certKeyType = loaded.As<Enum>("::CertKeyType");
    // Stops the test on a null base type, because the next line dereferences it.
    ASSERT_NE(certKeyType.BaseType(), nullptr);
    EXPECT_EQ(certKeyType.BaseType()->Identity(), loaded.Type("::DWORD").Identity());
    EXPECT_EQ(static_cast<const IEnum&>(loaded.As<Enum>("::G")).BaseType(), nullptr);
    EXPECT_EQ(Describe(loaded.MemberVariable("::S", "k")), "k : ::CertKeyType");
    std::vector<std::string> variables;
    for (const Variable* variable : MembersOf<Variable>(loaded.root->InnerScope()))
    {
        // Typedef derives from Variable, so MembersOf<Variable> also returns DWORD and
        // CertKeyType. The kind check leaves the true variables.
        if (variable->Kind() == DefinitionKind::Variable)
        {
            variables.push_back(Describe(*variable));
        }
    }
    EXPECT_EQ(variables, (std::vector<std::string>{"v : ::int [4]"}));
    // Declaring an enum with its base type but no body is accepted and gives an enum without
    // enumerators.
    EXPECT_TRUE(loaded.As<Enum>("::O").Values().empty());
    // The enumerators of a scoped enum are named only through it, so two of them share P.
    const auto symbol = [&](const std::u16string& name)
    { return loaded.registry->FindSymbolValue(TypeName(u"", name)); };
    EXPECT_EQ(symbol(u"G::P"), 1);
    EXPECT_EQ(symbol(u"H::P"), 2);
    // If scoped enumerators were also entered under their bare names, P = 1 and P = 2 would
    // collide and loading would stop with the duplicate constant error.
    EXPECT_EQ(symbol(u"P"), std::nullopt);
    EXPECT_EQ(symbol(u"KeyTypeHardware"), 6);
}

TEST(AnonymousMembers, StructsAndUnionsWithoutNamesAreUnnamedMembers)
{
    // The unnamed union and struct sit between two ordinary members, so the test also shows that
    // each keeps its place in the order, which a layout depends on.
    const LoadedText loaded(
        "struct S { int before; union { int i; float f; }; struct { int x, y; }; int after; };");
    ASSERT_EQ(loaded.error, "");
    const std::vector<const Variable*> members = MembersOf<Variable>(loaded.As<Struct>("::S").GetScope());
    // The four are before, the union, the struct and after. The inner members i, f, x and y stay
    // in their own scopes and are not lifted into S.
    ASSERT_EQ(members.size(), 4u);
    const Definition& unionType = *members[1]->VariableType()->TypeDefinition();
    EXPECT_EQ(unionType.Kind(), DefinitionKind::Union);
    EXPECT_EQ(Utf8(unionType.Name()), "");
    EXPECT_EQ(Utf8(members[1]->Name()), "");
    EXPECT_EQ(MemberNames(static_cast<const Union&>(unionType).GetScope()),
              (std::vector<std::string>{"i", "f"}));
    EXPECT_EQ(members[2]->VariableType()->TypeDefinition()->Kind(), DefinitionKind::Struct);
    // Neither is registered or listed.
    EXPECT_EQ(MembersOf<Union>(loaded.As<Struct>("::S").GetScope()).size(), 0u);
    // S has no nested type entry for them, so a reader that walks only the nested types misses
    // these records. They are reached through the type of the unnamed variable.
    EXPECT_EQ(MembersOf<Struct>(loaded.As<Struct>("::S").GetScope()).size(), 0u);
}

TEST(AnonymousMembers, ATaggedRecordDefinedWithoutADeclaratorIsAnUnnamedMemberInCOnly)
{
    // objidl.h's _userSTGMEDIUM holds `struct _STGMEDIUM_UNION { ... };`: in C its members lie in
    // the outer struct; C++ declares a nested type. A tag declared only (struct F;) is no member.
    const std::string text =
        "struct S { int a; struct T { int x; }; union U { char c; }; struct F; int b; };";
    const LoadedText c(text);
    ASSERT_EQ(c.error, "");
    const std::vector<const Variable*> members = MembersOf<Variable>(c.As<Struct>("::S").GetScope());
    // MembersOf<Variable> skips the nested definitions T, U and F, so the four are a, one unnamed
    // member each for T and U, and b. F has no body and adds none.
    ASSERT_EQ(members.size(), 4u);
    EXPECT_EQ(Utf8(members[1]->Name()), "");
    // Unlike a record without a tag, this one is also registered under its full name, and the
    // unnamed member refers to that same object.
    EXPECT_EQ(members[1]->VariableType()->TypeDefinition(), &c.Type("::S::T"));
    EXPECT_EQ(Utf8(members[2]->Name()), "");
    EXPECT_EQ(members[2]->VariableType()->TypeDefinition(), &c.Type("::S::U"));
    EXPECT_EQ(Utf8(members[3]->Name()), "b");

    // The preprocessor hands a defined __cplusplus on as a constant.
    const LoadedText cpp("const int __cplusplus = 201703;\n" + text);
    ASSERT_EQ(cpp.error, "");
    // In C++ the list holds the nested types under their own names and no empty name, so T and U
    // take up no room in S. The same text therefore gives a different layout in each language.
    EXPECT_EQ(MemberNames(cpp.As<Struct>("::S").GetScope()),
              (std::vector<std::string>{"a", "T", "U", "F", "b"}));
}

TEST(Packing, SequencesOfPragmaPack)
{
    const LoadedText loaded(
        "#pragma pack(push, 1)\nstruct A { int a; };\n#pragma pack(pop)\nstruct B { int b; };\n"
        "#pragma pack(2)\nstruct C { int c; }; union D { int d; };\n#pragma pack()\nstruct E { int e; };\n"
        "#pragma pack(push, r1, 4)\n#pragma pack(push, 16)\n#pragma pack(pop, r1)\nstruct F { int f; };\n"
        "#pragma pack(32)\nclass G { int g; };\n#pragma pack(push, 1)\n#pragma pack(show)\n"
        "struct H { int h; };\n");
    ASSERT_EQ(loaded.error, "");
    EXPECT_EQ(loaded.As<Struct>("::A").Pack(), 1);
    EXPECT_EQ(loaded.As<Struct>("::B").Pack(), 8);
    EXPECT_EQ(loaded.As<Struct>("::C").Pack(), 2);
    EXPECT_EQ(loaded.As<Union>("::D").Pack(), 2);
    EXPECT_EQ(loaded.As<Struct>("::E").Pack(), 8);
    // The push named r1 saves 8 and sets 4, and the next push saves 4 and sets 16. Popping r1
    // removes both entries and restores the 8 saved under that name. A pop of the top entry alone
    // would have given 4.
    EXPECT_EQ(loaded.As<Struct>("::F").Pack(), 8);
    // `#pragma pack(32)` is ignored, as the compiler ignores it.
    EXPECT_EQ(loaded.As<Class>("::G").Pack(), 8);
    // Before the mend `#pragma pack(show)` reset the packing to 8.
    EXPECT_EQ(loaded.As<Struct>("::H").Pack(), 1);
}

// What clang-14 --target=i686-pc-windows-msvc gives `struct S { char c; double d; }` after each
// sequence (9 for pack 1, 10 for 2, 12 for 4): a pop that finds nothing to pop and a value above 16
// leave the packing in force.
TEST(Packing, PragmasTheCompilerIgnoresKeepThePacking)
{
    struct Case
    {
        std::string pragmas;
        std::int32_t pack;
    };
    // In the second row the push saves 1 under a, 2 is set, and popping the unknown b changes
    // nothing, so 2 stays. In the fourth row the push still saves 1 although its value 32 is
    // ignored. In the fifth the bad value cancels the whole pop, so 2 stays instead of the saved
    // 1. In the sixth nothing can be popped, but the valid 4 is still set.
    const Case cases[] = {
        {"#pragma pack(1)\n#pragma pack(pop)\n", 1},
        {"#pragma pack(1)\n#pragma pack(push, a)\n#pragma pack(2)\n#pragma pack(pop, b)\n", 2},
        {"#pragma pack(1)\n#pragma pack(32)\n", 1},
        {"#pragma pack(1)\n#pragma pack(push, 32)\n#pragma pack(pop)\n", 1},
        {"#pragma pack(1)\n#pragma pack(push, 2)\n#pragma pack(pop, 32)\n", 2},
        {"#pragma pack(1)\n#pragma pack(pop, 4)\n", 4},
        {"#pragma pack(push, 2)\n#pragma pack(push, a, 4)\n#pragma pack(pop, b)\n", 4},
    };
    for (const Case& c : cases)
    {
        const LoadedText loaded(c.pragmas + "struct S { char c; double d; };\n");
        ASSERT_EQ(loaded.error, "") << c.pragmas;
        EXPECT_EQ(loaded.As<Struct>("::S").Pack(), c.pack) << c.pragmas;
    }
}

TEST(Packing, ValuesOutsideTheAcceptedSetFail)
{
    // 3 is below the limit of 16 but is not a power of two, and 256 is a power of two but too
    // large. Both stop loading, unlike 32 above, which is only ignored.
    EXPECT_EQ(LoadedText("#pragma pack(3)\n").error, "Invalid packing value (must be 1,2,4,8 or 16) - 3");
    EXPECT_EQ(LoadedText("#pragma pack(256)\n").error, "Invalid packing value (must be 1,2,4,8 or 16) - 256");
    // A hexadecimal value is refused with a message of its own, even though 0x10 equals the
    // accepted 16.
    EXPECT_EQ(LoadedText("#pragma pack(0x10)\n").error, "Invalid packing value - 0x10");
    // As with the push of 32 above, the value is ignored and no error is raised.
    EXPECT_EQ(LoadedText("#pragma pack(push, 128)\n").error, "");
}

// Before the mend such records were accepted and made sizing recurse without end.
TEST(Containment, ARecordThatContainsItselfIsRefusedAtTheMember)
{
    // The field at is the piece of text that starts where the error must be reported. It must
    // occur in text: otherwise rfind gives npos, which becomes -1 in the cast, the same value
    // errorIndex has when no position was set.
    struct Case
    {
        std::string text;
        std::string error;
        std::string at;
    };
    // Containment is followed through arrays, anonymous unions, typedefs and bases as well as
    // direct members. In the A and B row, B may hold A by value while A is still incomplete; the
    // circle closes only when the body of A adds B, so the error names A and points at b.
    const Case cases[] = {
        {"struct S { int a; struct S s; };", "Type contains itself: ::S", "s;"},
        {"struct S { S s[2]; };", "Type contains itself: ::S", "s[2]"},
        {"struct A; struct B { struct A a; }; struct A { struct B b; };", "Type contains itself: ::A",
         "b; }"},
        {"struct S { union { int i; struct S inner; }; };", "Type contains itself: ::S", "inner"},
        {"typedef struct T TT; struct T { TT t; };", "Type contains itself: ::T", "t; }"},
        {"struct B2; struct A2 { struct B2 b; }; struct B2 : A2 { };", "Type contains itself: ::B2",
         "A2 { }"},
        {"struct Base { int x; }; struct Self : Self { };", "Type contains itself: ::Self", "Self { }"},
    };
    for (const Case& c : cases)
    {
        const LoadedText loaded(c.text);
        EXPECT_EQ(loaded.error, c.error) << c.text;
        // In the first row "s;" last occurs at index 27, the declarator and not the start of the
        // declaration. The texts are plain ASCII, so this byte index equals the UTF-16 index that
        // errorIndex holds.
        EXPECT_EQ(loaded.errorIndex, static_cast<std::ptrdiff_t>(c.text.rfind(c.at))) << c.text;
    }
}

TEST(Containment, PointersReferencesAndStaticMembersAreNoContainment)
{
    // In T the pointer comes from the typedef PT and not from the member's own declarator, so the
    // check must look at both. W holds an alias of void, which is no record and has nothing to
    // contain.
    const LoadedText loaded(
        "struct S { struct S *next; struct S &self; static struct S instance; struct S *list[2]; };"
        "typedef struct T *PT; struct T { PT next; }; typedef void V; struct W { V v; };");
    EXPECT_EQ(loaded.error, "");
}

TEST(Containment, ACycleThatTheFinalPassClosesIsRefusedToo)
{
    // R's X is a tag of its own until the final pass completes it with the top-level X.
    const std::string text = "struct R { struct X x; }; struct X { struct R r; };";
    // While the text is loaded, R holds its own incomplete ::R::X, so adding r to the top-level X
    // closes no circle yet. It closes when the final pass completes ::R::X from ::X, so
    // containment has to be checked again at that point.
    const LoadedText loaded(text);
    EXPECT_EQ(loaded.error, "Type contains itself: ::X");
    // The error points at r inside X, the member that leads back to X through R, and not at x,
    // where the incomplete tag was first used.
    EXPECT_EQ(loaded.errorIndex, static_cast<std::ptrdiff_t>(text.find("r; }")));
}

} // namespace
} // namespace LoaderTest
