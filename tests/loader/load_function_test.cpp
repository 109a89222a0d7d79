// One function declaration loaded after a parse against that parse's types, as the facade's
// ParseFunction does: its qualifier names its parent, and the parse's tree and registry stay as
// they were.
#include "LoadedText.h"

namespace LoaderTest
{
namespace
{

// Loads single function declarations against a small text that was parsed once for the test. The
// parsed text stays in its own store and registry, while a second store holds a type builder
// layered over both, so new definitions have somewhere else to go. Load parses one declaration,
// hands it to the loader and returns the function, or null with the loader's message left in
// mError. The tests then compare the function's parent and description, and check that the parse's
// own members, object count and registry are as before. The last test sets up the same pieces by
// hand because it needs another parsed text.
class LoadFunctionTest : public ::testing::Test
{
protected:
    LoadFunctionTest()
        : mLoaded("namespace N { class A { int x; }; typedef int T; } struct S { int y; }; typedef char C;"),
          mStore(DefinitionStore::Create(mLoaded.store)),
          mOverlay(mStore->Make<TypeBuilder>(*mStore, mLoaded.registry))
    {
    }

    // The function of `declaration`, or the loader's error in `mError`.
    Function* Load(const std::u16string& declaration)
    {
        // Declared before the parser, so it is destroyed after it. Both are gone when Load
        // returns, while the tests go on reading the function.
        CppParser::ParserInitialise pools;
        // The cursor points into this copy, which outlives the call and stays until the next Load
        // replaces it.
        mText = declaration;
        CppParser::FunctionDeclarationParser parser;
        const char16_t* cursor = mText.c_str();
        // An ASSERT macro returns without a value and so cannot stand in a function that returns
        // one. A failed parse is reported here and the load is still tried.
        EXPECT_TRUE(parser.Parse(cursor)) << Utf8(declaration);
        try
        {
            return ElementLoader::LoadFunction(parser, *mOverlay, AccessTypes::Protected);
        }
        catch (const PositionedParserException& failure)
        {
            mError = Utf8(failure.Message());
            return nullptr;
        }
    }

    // Must stay declared before mStore and mOverlay: members are initialised in this order, and
    // each of the next two is built from those above it.
    LoadedText mLoaded;
    std::shared_ptr<DefinitionStore> mStore;
    TypeBuilder* mOverlay;
    std::u16string mText;
    std::string mError;
};

TEST_F(LoadFunctionTest, TheQualifierNamesTheParent)
{
    // The three parameters need three lookups from inside A: T is found one scope out in N, C in
    // the global scope, and cb gets a delegate named after function and parameter, f_cb_Delegate.
    Function* f = Load(u"int N::A::f(T t, C c, void (*cb)(int));");
    ASSERT_NE(f, nullptr) << mError;
    EXPECT_EQ(f->ParentDefinition(), &mLoaded.Type("::N::A"));
    EXPECT_EQ(Describe(*f), "f(t : ::N::T, c : ::C, cb : ::N::A::f_cb_Delegate) -> parameter0 : ::int");
    // The function lives in the second store, not in the store of the parse.
    EXPECT_EQ(&f->Store(), mStore.get());

    Function* g = Load(u"void N::g(unsigned long value);");
    ASSERT_NE(g, nullptr) << mError;
    EXPECT_EQ(g->ParentDefinition(), mLoaded.Type("::N::A").ParentDefinition());
    EXPECT_EQ(Utf8(g->ParentDefinition()->Name()), "N");
    EXPECT_EQ(Describe(*g), "g(value : ::unsigned long) -> parameter0 : ::void");
}

// Before the mend the return type's qualifiers were taken for the function's: "N::N" named no
// place, and S's return type was "::A".
TEST_F(LoadFunctionTest, AQualifiedReturnTypeKeepsItsQualifiers)
{
    Function* make = Load(u"N::A N::Make(N::T t);");
    ASSERT_NE(make, nullptr) << mError;
    EXPECT_EQ(Utf8(make->ParentDefinition()->Name()), "N");
    EXPECT_EQ(Describe(*make), "Make(t : ::N::T) -> parameter0 : ::N::A");

    // The lone void gives an empty parameter list, and the const before N::A belongs to the return
    // type.
    Function* get = Load(u"const N::A* __stdcall S::Get(void) const;");
    ASSERT_NE(get, nullptr) << mError;
    EXPECT_EQ(get->ParentDefinition(), &mLoaded.Type("::S"));
    EXPECT_EQ(Describe(*get), "Get() -> parameter0 : ::N::A const '*'");
}

TEST_F(LoadFunctionTest, NothingIsAddedToTheParsedTreeOrItsRegistry)
{
    const std::size_t members = mLoaded.As<Class>("::N::A").GetScope().Members().size();
    const std::size_t objects = mLoaded.store->ObjectCount();
    // Each part of this declaration needs a type the parse never made: unsigned int, a delegate
    // for cb and the tag NewTag.
    ASSERT_NE(Load(u"unsigned int N::A::h(void (*cb)(int), struct NewTag* p);"), nullptr) << mError;
    EXPECT_EQ(mLoaded.As<Class>("::N::A").GetScope().Members().size(), members);
    EXPECT_EQ(mLoaded.store->ObjectCount(), objects);
    EXPECT_FALSE(mLoaded.Has("::unsigned int"));
    EXPECT_FALSE(mLoaded.Has("::N::A::h_cb_Delegate"));
    EXPECT_FALSE(mLoaded.Has("::N::A::NewTag"));
    // The delegate was made, but in the overlay, so the absences above do not come from a load
    // that skipped it.
    EXPECT_NE(mOverlay->FindExact(u"::N::A::h_cb_Delegate"), nullptr);
    EXPECT_EQ(mLoaded.registry->FindFunction(u"::N::A::h"), nullptr);
}

TEST_F(LoadFunctionTest, AQualifierThatNamesNothingFails)
{
    EXPECT_EQ(Load(u"void Missing::h(void);"), nullptr);
    EXPECT_EQ(mError, "Couldn't find definition for namespace Missing");
    // Cleared so that the first message cannot satisfy the next check.
    mError.clear();
    // Here the qualifier resolves and the parameter's type does not; the message gives the name as
    // seen from S.
    EXPECT_EQ(Load(u"void S::m(Unknown u);"), nullptr);
    EXPECT_EQ(mError, "Unknown type - ::S::Unknown");
}

TEST_F(LoadFunctionTest, WithoutAQualifierTheGlobalScopeIsTheParent)
{
    const Function* k = Load(u"int __stdcall k(S* s, int n);");
    ASSERT_NE(k, nullptr) << mError;
    EXPECT_EQ(k->ParentDefinition(), mLoaded.root);
    EXPECT_EQ(k->CallingConvention(), CallingConvention::StdCall);
    EXPECT_EQ(Utf8(k->Parameters()[0]->Type()->Definition()->Name()), "S");
    EXPECT_EQ(mLoaded.registry->FindFunction(u"::k"), nullptr);
}

// An anonymous namespace at the top does not take unqualified functions: they are the global scope's.
TEST(LoadFunction, ATopLevelAnonymousNamespaceDoesNotTakeDeclarationsWithoutQualifier)
{
    const LoadedText loaded("namespace { int hidden; }");
    auto store = DefinitionStore::Create(loaded.store);
    TypeBuilder* overlay = store->Make<TypeBuilder>(*store, loaded.registry);
    CppParser::ParserInitialise pools;
    const std::u16string text = u"int k(int a);";
    CppParser::FunctionDeclarationParser parser;
    const char16_t* cursor = text.c_str();
    ASSERT_TRUE(parser.Parse(cursor));
    const Function* k = ElementLoader::LoadFunction(parser, *overlay, AccessTypes::Public);
    EXPECT_EQ(k->ParentDefinition(), loaded.root);
}

} // namespace
} // namespace LoaderTest
