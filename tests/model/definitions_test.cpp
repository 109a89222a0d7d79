// The definition classes on hand-built trees: built-in types, typedefs of void, functions and their
// parameters, the type switch, the calling-convention mapping, live list views, FindNamespace,
// identity after completing a forward declaration, and the errors a host can meet.
#include "ModelFixture.h"
#include "vantrel/parser/Errors.h"
#include "vantrel/parser/NamespaceNavigator.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

using namespace Vantrel::Parser;
using VantrelTest::ModelTree;

// The name of the switch operation a definition calls.
class SwitchRecorder : public ISwitchOnType
{
public:
    // Each operation overwrites `called`, so after one dispatch the string holds the last
    // operation the definition invoked, and it stays empty if none was invoked.
    void OnClass(const IClassStructBase&) override { called = "OnClass"; }
    void OnStruct(const IClassStructBase&) override { called = "OnStruct"; }
    void OnEnum(const IEnum&) override { called = "OnEnum"; }
    void OnVariable(const IVariable&) override { called = "OnVariable"; }
    void OnFunction(const IFunction&) override { called = "OnFunction"; }
    void OnUnion(const IUnion&) override { called = "OnUnion"; }
    void OnInterface(const IInterface&) override { called = "OnInterface"; }
    void OnNamespace(const INamespace&) override { called = "OnNamespace"; }
    void OnStandardType(const IStandardType&) override { called = "OnStandardType"; }
    void OnTypedef(const ITypedef&) override { called = "OnTypedef"; }
    void OnFunctionParameter(const IFunctionParameter&) override { called = "OnFunctionParameter"; }
    void OnEnumValue(const IEnumValue&) override { called = "OnEnumValue"; }
    std::string called;
};

// Takes the public interface, so the call goes through the same virtual dispatch a host uses. A
// new recorder for each call keeps a name left by an earlier definition from hiding a missing
// dispatch.
std::string SwitchOf(const IDefinition& definition)
{
    SwitchRecorder recorder;
    definition.SwitchOnType(recorder);
    return recorder.called;
}

TEST(StandardTypeTest, NamedByTheirLookupNameUnderTheRoot)
{
    ModelTree tree;
    // A second namespace is in the tree so that the checks on parent and qualified name below show
    // the root being chosen while another namespace exists.
    Namespace* n = tree.AddNamespace(tree.root, u"N");
    (void)n;
    StandardType* plain = tree.Standard(u"int");
    StandardType* unsignedInt = tree.Standard(u"int", true);
    // The arguments after the text are the unsigned flag and then the long flag. They become part
    // of the lookup name, so this type is registered as "long int" and is distinct from plain
    // "int".
    StandardType* longInt = tree.Standard(u"int", false, true);
    StandardType* bare = tree.Standard(u"", true);
    StandardType* shortInt = tree.Standard(u"short int");

    EXPECT_EQ(plain->Name(), u"int");
    EXPECT_EQ(unsignedInt->Name(), u"unsigned int");
    EXPECT_EQ(longInt->Name(), u"long int");
    EXPECT_NE(plain, unsignedInt);
    // The second request builds the same lookup name and finds the registered object, so identity
    // is compared here, not just an equal name.
    EXPECT_EQ(tree.Standard(u"int", true), unsignedInt);
    EXPECT_TRUE(unsignedInt->IsUnsigned());
    EXPECT_TRUE(longInt->IsLong());
    // The kind follows the type text alone: "int" with the long flag is still `IntType`, and the
    // long part is reported by `IsLong()`.
    EXPECT_EQ(longInt->Type(), StandardTypes::IntType);
    EXPECT_EQ(bare->Type(), StandardTypes::Int32Type);
    EXPECT_EQ(shortInt->Type(), StandardTypes::ShortIntType);
    // The qualified name is the lookup name behind the root's "::", so it keeps the space between
    // the modifier and the type.
    EXPECT_EQ(NamespaceNavigator::GetNamespaceOfDefinition(*unsignedInt), u"::unsigned int");
    EXPECT_EQ(plain->Parent().get(), static_cast<const IDefinition*>(tree.root));
    EXPECT_EQ(plain->DefinitionStartPointer(), 0u);
    EXPECT_EQ(SwitchOf(*plain), "OnStandardType");
}

TEST(StandardTypeTest, DisplayNamesBothWays)
{
    // The bound is written by hand and covers the 18 values 0 to 17. An enumerator added after 17
    // is not checked here until the bound is raised.
    for (int value = 0; value <= 17; ++value)
    {
        const auto type = static_cast<StandardTypes>(value);
        EXPECT_EQ(StandardTypeCollection::GetFromName(DisplayName(type)), type);
    }
    EXPECT_EQ(DisplayName(StandardTypes::ShortIntType), u"short int");
    EXPECT_STREQ(EnumeratorName(StandardTypes::Ptr64Type), "Ptr64Type");
    // A modifier on its own is not a display name, so the lookup answers with an empty optional
    // instead of picking some integer type.
    EXPECT_EQ(StandardTypeCollection::GetFromName(u"unsigned"), std::nullopt);
    // 99 lies outside the values walked above. The lookup has to return normally for it, since an
    // exception would fail the test.
    EXPECT_EQ(DisplayName(static_cast<StandardTypes>(99)), u"");
}

TEST(CallingConventionConverterTest, MapsEveryParserCode)
{
    // The mapping cannot be turned round: 0 and 2 both give `Cdecl`, while 4, 6 and the negative
    // code -1 all give `Winapi`.
    const std::pair<std::int32_t, CallingConvention> cases[] = {
        {0, CallingConvention::Cdecl},    {1, CallingConvention::StdCall}, {2, CallingConvention::Cdecl},
        {3, CallingConvention::FastCall}, {4, CallingConvention::Winapi},  {5, CallingConvention::ThisCall},
        {6, CallingConvention::Winapi},   {-1, CallingConvention::Winapi},
    };
    for (const auto& [code, convention] : cases)
    {
        // The code is streamed into the message because a failure inside the loop would otherwise
        // not tell which row was wrong.
        EXPECT_EQ(CallingConventionConverter::GetCallingConvention(code), convention) << code;
    }
    EXPECT_STREQ(EnumeratorName(CallingConvention::StdCall), "StdCall");
}

TEST(TypedefTest, PlainVoidNamesVoidItself)
{
    ModelTree tree;
    Typedef* handle = tree.AddTypedef(tree.root->InnerScope(), tree.Standard(u"void"), u"HANDLE");
    // Same `void` object as for HANDLE, since `Standard` returns the registered one. The two
    // typedefs differ just in their pointer text, which is what `IsNoPointerVoidType()` has to
    // tell apart.
    Typedef* pointer = tree.AddTypedef(tree.root->InnerScope(), tree.Standard(u"void"), u"PVOID", u"*");
    Typedef* integer = tree.AddTypedef(tree.root->InnerScope(), tree.Standard(u"int"), u"INT");
    EXPECT_EQ(handle->PointersAndReferences(), u"");
    EXPECT_TRUE(handle->IsNoPointerVoidType());
    EXPECT_EQ(pointer->PointersAndReferences(), u"*");
    EXPECT_FALSE(pointer->IsNoPointerVoidType());
    EXPECT_EQ(integer->PointersAndReferences(), u"");
    // No typedef is a bit-field.
    EXPECT_EQ(integer->Bitfield(), std::nullopt);
    EXPECT_EQ(integer->ValueString(), u"");
    // A definition without a value holds the `monostate` alternative, so callers must test for it
    // before asking the variant for a number.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(integer->Value()));
    EXPECT_EQ(SwitchOf(*integer), "OnTypedef");
}

TEST(VariableTest, ArraysAndValues)
{
    ModelTree tree;
    const std::int32_t dimensions[] = {2, 3};
    VariableTraits traits;
    // The traits hold a span, which is a view, so `dimensions` has to stay alive at least until
    // the variable has been made from them.
    traits.arrayDimensions = std::span<const std::int32_t>(dimensions);
    traits.value = std::int32_t(7);
    traits.valueString = u"7";
    auto* array = tree.store->Make<Variable>(*tree.store, tree.root, tree.TypeOf(tree.Standard(u"int")), u"a",
                                             traits, 1);
    VariableTraits open;
    // An empty span is still assigned, so the optional is engaged with no entries. That is how an
    // array without a stated size differs from a variable that is no array, whose optional is left
    // unset.
    open.arrayDimensions = std::span<const std::int32_t>();
    open.pointersAndReferences = u"*";
    auto* unsized =
        tree.store->Make<Variable>(*tree.store, tree.root, tree.TypeOf(tree.Standard(u"int")), u"b", open, 2);
    auto* plain = tree.AddVariable(tree.root->InnerScope(), tree.Standard(u"int"), u"c");

    // An ASSERT, because the next lines dereference the optional and must not run if it is unset.
    ASSERT_TRUE(array->ArrayDimensions());
    EXPECT_EQ(std::vector<std::int32_t>(array->ArrayDimensions()->begin(), array->ArrayDimensions()->end()),
              (std::vector<std::int32_t>{2, 3}));
    // `std::get` throws if the variant holds another alternative, so this checks the stored type
    // as well as the number.
    EXPECT_EQ(std::get<std::int32_t>(array->Value()), 7);
    // `IsArray()` depends on dimensions being present, not on how many there are: `b` has zero
    // entries and is an array, `c` has no list and is not.
    EXPECT_TRUE(unsized->IsArray());
    EXPECT_TRUE(unsized->ArrayDimensions()->empty());
    EXPECT_FALSE(plain->IsArray());
    EXPECT_FALSE(plain->ArrayDimensions());
    EXPECT_FALSE(plain->Bitfield());
    EXPECT_EQ(SwitchOf(*plain), "OnVariable");
}

TEST(FunctionTest, TheReturnValueIsNoParameter)
{
    ModelTree tree;
    FunctionTraits traits;
    traits.callingConvention = CallingConvention::StdCall;
    traits.isVirtual = true;
    auto* f = tree.store->Make<Function>(*tree.store, tree.root, u"f", traits, 1);
    // Builds one parameter in the order its links need: the variable first, with the function as a
    // provisional parent, then the wrapper that takes the variable, and last the function's own
    // record of the wrapper.
    const auto parameter = [&](const std::u16string& name, ParameterDirection direction)
    {
        auto* variable = tree.store->Make<Variable>(*tree.store, f, tree.TypeOf(tree.Standard(u"int")), name,
                                                    VariableTraits(), 1);
        auto* wrapper = tree.store->Make<FunctionParameter>(*tree.store, f, direction, variable, 1);
        // The wrapper needs the variable to exist, so the variable can be given its final parent
        // only now. Without this step `Parameter()->Parent()` below would still be the function.
        variable->SetParent(wrapper);
        f->AddParameter(wrapper);
        return wrapper;
    };
    parameter(u"parameter0", ParameterDirection::Return);
    FunctionParameter* first = parameter(u"x", ParameterDirection::In);
    // A second return value replaces the first instead of being added beside it, so `ReturnType()`
    // must be this object.
    FunctionParameter* again = parameter(u"parameter0", ParameterDirection::Return);
    parameter(u"y", ParameterDirection::In);

    // Four parameters were added, two with direction `Return`; those are kept apart, which leaves
    // `x` and `y` in the list and puts `x` at index 0.
    EXPECT_EQ(f->Parameters().size(), 2u);
    EXPECT_EQ(f->Parameters()[0]->Name(), u"x");
    EXPECT_EQ(f->ReturnType().get(), static_cast<const IFunctionParameter*>(again));
    EXPECT_EQ(f->CallingConvention(), CallingConvention::StdCall);
    EXPECT_TRUE(f->IsVirtual());
    EXPECT_FALSE(first->Bitfield());
    EXPECT_EQ(first->Type()->Definition()->Name(), u"int");
    EXPECT_EQ(first->Parameter()->Parent().get(), static_cast<const IDefinition*>(first));
    EXPECT_EQ(SwitchOf(*f), "OnFunction");
    EXPECT_EQ(SwitchOf(*first), "OnFunctionParameter");

    auto* pointer =
        tree.store->Make<FunctionPointer>(*tree.store, tree.root, u"PFN", true, CallingConvention::Cdecl, 2);
    // The switch has no operation of its own for function pointers. They arrive as functions, and
    // a host tells them apart with the cast on the next line.
    EXPECT_EQ(SwitchOf(*pointer), "OnFunction");
    EXPECT_NE(dynamic_cast<const IFunctionPointer*>(static_cast<const IFunction*>(pointer)), nullptr);
    EXPECT_TRUE(pointer->IsConst());
    EXPECT_FALSE(pointer->IsVirtual());
    // No parameter with direction `Return` was added to this pointer, so the return type is null
    // and callers have to check for that.
    EXPECT_EQ(pointer->ReturnType(), nullptr);
}

TEST(ScopeTest, ListsAreLiveViewsAndKeepOrder)
{
    ModelTree tree;
    Scope& scope = tree.root->InnerScope();
    // Both views are taken while the scope is still empty and are not fetched again, so everything
    // they show later proves that they read the scope's current lists.
    const DefinitionList<IVariable> variables = tree.root->Members()->Variables();
    const DefinitionList<IDefinition> all = tree.root->Members()->Definitions();
    EXPECT_TRUE(variables.empty());
    tree.AddVariable(scope, tree.Standard(u"int"), u"a");
    tree.AddStruct(scope, u"S");
    tree.AddVariable(scope, tree.Standard(u"int"), u"b");
    ASSERT_EQ(variables.size(), 2u);
    EXPECT_EQ(variables[1]->Name(), u"b");
    // With two variables the valid indexes are 0 and 1, so 2 is the first one `at` must reject.
    EXPECT_THROW(variables.at(2), std::out_of_range);
    std::vector<std::u16string> names;
    for (const std::shared_ptr<const IDefinition>& member : all)
    {
        names.push_back(member->Name());
    }
    // Variables and structs are mixed in the order they were added. The type "int" is missing from
    // the list because `Standard` registers it without listing it in a scope.
    EXPECT_EQ(names, (std::vector<std::u16string>{u"a", u"S", u"b"}));
    EXPECT_EQ(std::distance(all.begin(), all.end()), 3);
}

// Every record, whatever its keyword, is one Record: its kind, its type switch and the list a
// scope files it under follow its tag kind.
TEST(RecordTest, TheTagKindGivesKindSwitchAndList)
{
    ModelTree tree;
    DefinitionStore& store = *tree.store;
    Scope& scope = tree.root->InnerScope();
    // The order must match `expected` below, as the two arrays are paired by index. `Interface`
    // takes no pack, so its single number is the position, while the others take the pack and then
    // the position.
    Record* records[] = {store.Make<Class>(store, tree.root, u"C", false, false, 4, 0),
                         store.Make<Struct>(store, tree.root, u"S", false, false, 4, 0),
                         store.Make<Interface>(store, tree.root, u"I", false, false, 0),
                         store.Make<Union>(store, tree.root, u"U", false, false, 4, 0)};
    const struct
    {
        TagKind tag;
        DefinitionKind kind;
        const char* switched;
    } expected[] = {{TagKind::Class, DefinitionKind::Class, "OnClass"},
                    {TagKind::Struct, DefinitionKind::Struct, "OnStruct"},
                    {TagKind::Interface, DefinitionKind::Interface, "OnInterface"},
                    {TagKind::Union, DefinitionKind::Union, "OnUnion"}};
    for (std::size_t i = 0; i < std::size(records); ++i)
    {
        Record* record = records[i];
        EXPECT_EQ(record->Tag(), expected[i].tag);
        EXPECT_EQ(record->Kind(), expected[i].kind);
        EXPECT_EQ(SwitchOf(*record), expected[i].switched);
        EXPECT_TRUE(record->IsRecord());
        // A union is a record but not a class-or-struct base, so code that needs the latter cannot
        // rely on `IsRecord()`.
        EXPECT_EQ(record->IsClassStructBase(), expected[i].tag != TagKind::Union);
        // The cast to `Definition&` drops the static type, so `AsRecord` has to recognise the
        // record from the object itself.
        EXPECT_EQ(AsRecord(static_cast<Definition&>(*record)), record);
        // Two calls must give the same scope object. A scope made anew for each call would lose
        // the members added through an earlier one.
        EXPECT_EQ(&record->GetScope(), &record->GetScope());
        EXPECT_EQ(record->GetScope().Owner(), record);
        // `AddRecord` picks the list from the tag, so after the loop each of the four lists holds
        // one record and the common list holds all four, with the union added last.
        scope.AddRecord(record);
    }
    const std::shared_ptr<const IScope> members = tree.root->Members();
    EXPECT_EQ(members->Classes().size(), 1u);
    EXPECT_EQ(members->Structs().size(), 1u);
    EXPECT_EQ(members->Interfaces().size(), 1u);
    EXPECT_EQ(members->Unions().size(), 1u);
    EXPECT_EQ(members->Definitions().size(), 4u);
    EXPECT_EQ(scope.LastAddedDefinition(), records[3]);
    EXPECT_EQ(AsRecord(*tree.Standard(u"int")), nullptr);
}

// A typedef names a type made before it, so chains end; one longer than the bound is given up
// (null) instead of being followed, and a walk may stop at the first typedef it asks for.
TEST(TypedefTest, ChainsResolveUpToTheBound)
{
    ModelTree tree;
    Scope& scope = tree.root->InnerScope();
    StandardType* integer = tree.Standard(u"int");
    Definition* at = integer;
    std::vector<Typedef*> chain;
    // The bound is inclusive, so `MaxTypedefChain + 1` typedefs are made, and `chain[i]` lies `i +
    // 1` steps away from `int`.
    for (int i = 0; i <= MaxTypedefChain; ++i)
    {
        chain.push_back(tree.AddTypedef(scope, at, u"T" + NumberText(i)));
        at = chain.back();
    }
    EXPECT_EQ(ResolveTypedefs(static_cast<Definition*>(integer)), integer);
    EXPECT_EQ(ResolveTypedefs(static_cast<Definition*>(chain[0])), integer);
    // This chain has exactly `MaxTypedefChain` typedefs and still resolves; the next one, a single
    // step longer, gives null. Callers therefore have to handle a null result.
    EXPECT_EQ(ResolveTypedefs(static_cast<const Definition*>(chain[MaxTypedefChain - 1])), integer);
    EXPECT_EQ(ResolveTypedefs(static_cast<Definition*>(chain[MaxTypedefChain])), nullptr);
    int asked = 0;
    const auto stopAtT3 = [&](const Typedef& typedefinition)
    {
        ++asked;
        return typedefinition.Name() == u"T3";
    };
    // The walk asks about T10, T9 and so on down to T3, which makes 8 questions, and returns T3
    // itself, not the type it names. The test needs `MaxTypedefChain` to be at least 10 for
    // `chain[10]` to exist.
    EXPECT_EQ(FollowTypedefs(static_cast<Definition*>(chain[10]), stopAtT3), chain[3]);
    EXPECT_EQ(asked, 8);
}

TEST(ScopeTest, AccessIsRecordedForTheLastAddedDefinition)
{
    ModelTree tree;
    Struct* c = tree.AddStruct(tree.root->InnerScope(), u"C");
    Scope& body = c->GetScope();
    // Nothing has been added to the body yet, so there is no definition to record this for. It
    // must not carry over to `a`, which is added next and stays public.
    body.SetLastAddedDefinitionAccess(AccessTypes::Private);
    Variable* a = tree.AddVariable(body, tree.Standard(u"int"), u"a");
    Variable* b = tree.AddVariable(body, tree.Standard(u"int"), u"b");
    body.SetLastAddedDefinitionAccess(AccessTypes::Protected);
    // Both calls concern `b`, the last one added, and the later call wins, so `b` ends up private.
    // `a` is not touched by either.
    body.SetLastAddedDefinitionAccess(AccessTypes::Private);
    EXPECT_EQ(body.GetMemberDefinitionAccessType(*a), AccessTypes::Public);
    EXPECT_EQ(body.GetMemberDefinitionAccessType(*b), AccessTypes::Private);
    // `c` owns this scope but is not listed in it; a definition without a record is reported as
    // public.
    EXPECT_EQ(body.GetMemberDefinitionAccessType(*c), AccessTypes::Public);
    // A later public record replaces an earlier one.
    body.SetLastAddedDefinitionAccess(AccessTypes::Public);
    EXPECT_EQ(body.GetMemberDefinitionAccessType(*b), AccessTypes::Public);
    body.SetLastAddedDefinitionAccess(AccessTypes::Protected);
    EXPECT_EQ(body.GetMemberDefinitionAccessType(*b), AccessTypes::Protected);
}

TEST(ForwardDeclarationTest, CompletionKeepsKindNameAndAccessAndMakesTheTwoEqual)
{
    ModelTree tree;
    Struct* outer = tree.AddStruct(tree.root->InnerScope(), u"Outer");
    // The two halves differ on purpose in keyword, parent, pack and position, so each check below
    // shows which of them a property was taken from.
    auto* forward = tree.store->Make<Class>(*tree.store, outer, u"X", true, false, 2, 0x10);
    outer->GetScope().AddClass(forward);
    // Has to follow `AddClass` directly, because the access goes to whichever definition was added
    // last.
    outer->GetScope().SetLastAddedDefinitionAccess(AccessTypes::Protected);

    auto* complete = tree.store->Make<Struct>(*tree.store, tree.root, u"X", false, false, 8, 0x20);
    Variable* member = tree.AddVariable(complete->GetScope(), tree.Standard(u"int"), u"m");
    // The completing struct already has its member here, and from now on `forward` shows that
    // member through its own `Members()`.
    forward->ReplaceDefinition(*complete);

    EXPECT_EQ(SwitchOf(*forward), "OnClass");
    EXPECT_EQ(forward->Name(), u"X");
    // The members lie as the completing definition lays them out, under its pack.
    EXPECT_EQ(forward->Pack(), 8);
    EXPECT_EQ(forward->DefinitionStartPointer(), 0x10u);
    EXPECT_FALSE(forward->IsForwardDeclaration());
    EXPECT_EQ(forward->Members()->Variables().size(), 1u);
    EXPECT_TRUE(*forward == *complete);
    // Equal definitions must have equal hashes, or a hashed container would treat the forward
    // object and its completion as two keys.
    EXPECT_EQ(DefinitionHash()(*forward), DefinitionHash()(*complete));
    // Completion does not move the members: their parent stays the completing object. Code that
    // walks up from a member and compares with the listed one must therefore use `==`, not
    // addresses.
    EXPECT_EQ(member->Parent().get(), static_cast<const IDefinition*>(complete));
    // The access is kept for the listed object and found for the one that completed it.
    EXPECT_EQ(outer->GetScope().GetMemberDefinitionAccessType(*forward), AccessTypes::Protected);
    EXPECT_EQ(outer->GetScope().GetMemberDefinitionAccessType(*complete), AccessTypes::Protected);
}

TEST(ForwardDeclarationTest, CompletionTakesThePackOfTheDefinition)
{
    // struct S; under the default pack, then #pragma pack(1) and the definition: Pack() of the
    // forward object, which the scopes list, is the pack its members lie under.
    ModelTree tree;
    auto* forwardStruct = tree.store->Make<Struct>(*tree.store, tree.root, u"S", true, false, 8, 1);
    // The three pairs here all start from pack 8 and end with the pack of the completing
    // definition: 1 for the struct, 2 for the class and 4 for the union.
    forwardStruct->ReplaceDefinition(
        *tree.store->Make<Struct>(*tree.store, tree.root, u"S", false, false, 1, 2));
    EXPECT_EQ(forwardStruct->Pack(), 1);

    auto* forwardClass = tree.store->Make<Class>(*tree.store, tree.root, u"C", true, false, 8, 3);
    forwardClass->ReplaceDefinition(
        *tree.store->Make<Struct>(*tree.store, tree.root, u"C", false, false, 2, 4));
    EXPECT_EQ(forwardClass->Pack(), 2);

    auto* forwardUnion = tree.store->Make<Union>(*tree.store, tree.root, u"U", true, false, 8, 5);
    forwardUnion->ReplaceDefinition(
        *tree.store->Make<Union>(*tree.store, tree.root, u"U", false, false, 4, 6));
    EXPECT_EQ(forwardUnion->Pack(), 4);

    // An interface records no pack: the forward object keeps its own.
    auto* forwardOfInterface = tree.store->Make<Struct>(*tree.store, tree.root, u"I", true, false, 2, 7);
    forwardOfInterface->ReplaceDefinition(
        *tree.store->Make<Interface>(*tree.store, tree.root, u"I", false, false, 8));
    EXPECT_EQ(forwardOfInterface->Pack(), 2);
}

TEST(ForwardDeclarationTest, NeverCompletedByItselfOrAnAncestor)
{
    ModelTree tree;
    auto* u = tree.store->Make<Union>(*tree.store, tree.root, u"U", false, false, 8, 1);
    // A forward declaration with the name of the union that encloses it, so a lookup by name could
    // offer its own ancestor as the completion.
    auto* inner = tree.store->Make<Union>(*tree.store, u, u"U", true, false, 8, 2);
    u->GetScope().AddUnion(inner);
    // Accepting this would make the members of `inner` those of `u`, which include `inner` again,
    // and a walk over the tree would not end. Both calls are ignored without an error and leave
    // `inner` a forward declaration.
    inner->ReplaceDefinition(*u);
    inner->ReplaceDefinition(*inner);
    EXPECT_TRUE(inner->IsForwardDeclaration());
    EXPECT_EQ(inner->Parent().get(), static_cast<const IDefinition*>(u));
    EXPECT_FALSE(*inner == *u);
}

TEST(RootNamespaceTest, FindNamespaceWalksTheTree)
{
    ModelTree tree;
    Namespace* a = tree.AddNamespace(tree.root, u"A");
    Namespace* b = tree.AddNamespace(a, u"B");
    tree.AddStruct(a->InnerScope(), u"C");
    EXPECT_EQ(tree.root->FindNamespace(u"::A::B").get(), static_cast<const INamespace*>(b));
    // The leading "::" is optional, since lookup starts at the root in either case.
    EXPECT_EQ(tree.root->FindNamespace(u"A::B").get(), static_cast<const INamespace*>(b));
    EXPECT_EQ(tree.root->FindNamespace(std::string_view("A::B")).get(), static_cast<const INamespace*>(b));
    // `C` exists under `A` but is a struct, so a namespace lookup gives null for it. The next line
    // shows that names are matched with regard to case.
    EXPECT_EQ(tree.root->FindNamespace(u"::A::C"), nullptr);
    EXPECT_EQ(tree.root->FindNamespace(u"::a"), nullptr);
    EXPECT_EQ(tree.root->FindNamespace(u"").get(), static_cast<const INamespace*>(tree.root));
    EXPECT_EQ(tree.root->FindNamespace(u"::").get(), static_cast<const INamespace*>(tree.root));
    EXPECT_EQ(tree.root->FindType(u"A::C")->Name(), u"C");
    EXPECT_EQ(tree.root->FindType(std::string_view("::A::C"))->Name(), u"C");
    // The struct is registered as a member of `A`, and an unqualified name is looked up in the
    // root alone, without searching nested namespaces.
    EXPECT_EQ(tree.root->FindType(u"C"), nullptr);
    EXPECT_EQ(SwitchOf(*tree.root), "OnNamespace");
}

TEST(ErrorsTest, ATypeWithoutADefinitionIsAnArgumentError)
{
    // Written as a try block instead of `EXPECT_THROW` because the caught object is examined.
    // `FAIL()` records a failure and returns, so it cannot end up in the handler.
    try
    {
        Type type(nullptr, false);
        FAIL() << "no error";
    }
    catch (const std::invalid_argument& error)
    {
        // Caught as the standard type, which shows that a host may handle it without knowing the
        // parser's own class. The cast then reaches the UTF-16 message and the argument name.
        const auto* argument = dynamic_cast<const ArgumentException*>(&error);
        ASSERT_NE(argument, nullptr);
        EXPECT_EQ(argument->Message(), u"Definition was null");
        EXPECT_EQ(argument->ArgumentName(), u"definition");
    }
    const InvalidOperationException misuse(u"A file must have been parsed");
    // The conversion compiles only if the exception derives from `std::logic_error`, and `what()`
    // must give the UTF-16 message as narrow text.
    EXPECT_STREQ(static_cast<const std::logic_error&>(misuse).what(), "A file must have been parsed");
}

} // namespace
