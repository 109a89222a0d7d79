// The writers' walk over real trees: the kind of every definition agrees with the type switch (for
// every kind, and over all of mingw-w64's windows.h), what a definition holds and refers to comes in
// the document's order, and the JSON document of a parse without locations.
#include "vantrel/parser/DefinitionWalk.h"
#include "vantrel/parser/DefinitionsJson.h"
#include "vantrel/parser/FileParser.h"
#include "vantrel/parser/MsvcSymbols.h"
#include "vantrel/parser/Text.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

namespace
{

using namespace Vantrel::Parser;

// Every kind once: a namespace with a class, an interface, a struct with a base, a union, an enum,
// a variable, a typedef, a function with parameters and an overload, and a function pointer.
const char16_t* const EveryKind = u"namespace N {\n"
                                  u"  class C { public: int c; };\n"
                                  u"  interface I { virtual void M() = 0; };\n"
                                  u"  struct B { char b; };\n"
                                  u"  struct D : B { int x; short y; };\n"
                                  u"  union U { int i; float f; };\n"
                                  u"  enum E { E1, E2 = 5 };\n"
                                  u"  int v;\n"
                                  u"  typedef int (__stdcall *Callback)(int code);\n"
                                  u"  int f(int a, char b);\n"
                                  u"  int f(double d);\n"
                                  u"}\n";

// The kind that the type switch gives; function pointers also arrive through OnFunction.
class KindBySwitch : public ISwitchOnType
{
public:
    // Each callback only records which one was called, and a later call overwrites an earlier one,
    // so an object serves a single definition. Classes and structs arrive as the same parameter
    // type; the callback alone tells them apart.
    void OnClass(const IClassStructBase&) override { kind = DefinitionKind::Class; }
    void OnStruct(const IClassStructBase&) override { kind = DefinitionKind::Struct; }
    void OnEnum(const IEnum&) override { kind = DefinitionKind::Enum; }
    void OnVariable(const IVariable&) override { kind = DefinitionKind::Variable; }
    void OnFunction(const IFunction& function) override
    {
        // The pointer form of dynamic_cast gives null for a plain function instead of throwing.
        // Without this test a function pointer would be recorded as a function and reported as a
        // disagreement with its Kind().
        kind = dynamic_cast<const IFunctionPointer*>(&function) != nullptr ? DefinitionKind::FunctionPointer
                                                                           : DefinitionKind::Function;
    }
    void OnUnion(const IUnion&) override { kind = DefinitionKind::Union; }
    void OnInterface(const IInterface&) override { kind = DefinitionKind::Interface; }
    void OnNamespace(const INamespace&) override { kind = DefinitionKind::Namespace; }
    void OnStandardType(const IStandardType&) override { kind = DefinitionKind::StandardType; }
    void OnTypedef(const ITypedef&) override { kind = DefinitionKind::Typedef; }
    void OnFunctionParameter(const IFunctionParameter&) override { kind = DefinitionKind::FunctionParameter; }
    void OnEnumValue(const IEnumValue&) override { kind = DefinitionKind::EnumValue; }

    // Empty until a callback runs. An empty optional equals no kind, so a definition whose switch
    // calls nothing is reported as well.
    std::optional<DefinitionKind> kind;
};

// Every definition that the edges reach from the root, held or referred, each once.
class Reached : private IDefinitionEdges
{
public:
    explicit Reached(const IDefinition& root)
    {
        Reach(root);
        // `definitions` is both the result and the queue: VisitEdges calls back into Reach, which
        // appends to the vector during the loop. The size is therefore read anew on each pass, and
        // an index is used because an append may reallocate and invalidate iterators. The loop
        // ends when the last entry has brought nothing new.
        for (std::size_t next = 0; next < definitions.size(); ++next)
        {
            VisitEdges(*definitions[next], *this);
        }
    }

    // In the order of discovery, the root first. The pointers do not own anything, so the tree
    // must outlive this object.
    std::vector<const IDefinition*> definitions;

private:
    // Held and referred definitions are treated alike here, so a type that is only referred to,
    // such as a base or the type of a variable, is checked too.
    void OnHeld(const IDefinition& held) override { Reach(held); }
    void OnReferred(const IDefinition& referred) override { Reach(referred); }
    void Reach(const IDefinition& definition)
    {
        // `second` is true only for the first insertion of an address. This keeps the list free of
        // duplicates and ends the walk where references form a cycle, as with a struct that has a
        // pointer to itself.
        if (mSeen.insert(&definition).second)
        {
            definitions.push_back(&definition);
        }
    }

    // Identity is the address and not the name, so two overloads of `f` count as two definitions.
    std::unordered_set<const IDefinition*> mSeen;
};

// What one definition holds and refers to, by name ("" for an unnamed one).
class EdgeNames : public IDefinitionEdges
{
public:
    // Names are appended in the order of the calls, which is what lets the tests compare the order
    // of edges and not just their set.
    void OnHeld(const IDefinition& definition) override { held.push_back(definition.NameUtf8()); }
    void OnReferred(const IDefinition& definition) override { referred.push_back(definition.NameUtf8()); }

    std::vector<std::string> held;
    std::vector<std::string> referred;
};

EdgeNames EdgesOf(const IDefinition& definition)
{
    EdgeNames names;
    VisitEdges(definition, names);
    return names;
}

// The kinds of `root`'s tree that disagree with the type switch, as "name: kind"; the kinds seen.
std::vector<std::string> Disagreements(const IDefinition& root, std::set<DefinitionKind>& seen)
{
    std::vector<std::string> wrong;
    // The loop reads a data member of the temporary directly, which keeps the whole Reached object
    // alive until the loop ends. Through an accessor that returns a reference, the temporary would
    // be gone before the first pass under the rules before C++23.
    for (const IDefinition* definition : Reached(root).definitions)
    {
        // A fresh object for each definition, so that no kind is carried over from the one before.
        KindBySwitch bySwitch;
        definition->SwitchOnType(bySwitch);
        // The kind comes from Kind() and is noted even when the switch disagrees, so the callers'
        // counts tell how much the walk covered, apart from whether it was right.
        seen.insert(definition->Kind());
        if (bySwitch.kind != definition->Kind())
        {
            wrong.push_back(definition->NameUtf8() + ": " + KindName(definition->Kind()));
        }
    }
    return wrong;
}

TEST(DefinitionWalkTest, KindAgreesWithTheTypeSwitchForEveryKind)
{
    FileParser parser;
    // The shared pointer must stay in scope through the checks, since the walk keeps only plain
    // pointers into the tree.
    const std::shared_ptr<const IRootNamespace> root = parser.ParseLoadedFile(EveryKind);
    std::set<DefinitionKind> seen;
    EXPECT_EQ(Disagreements(*root, seen), std::vector<std::string>());
    // One for each of the thirteen kinds. An empty list of disagreements alone would also come
    // from a walk that stopped at the root; the count rules that out.
    EXPECT_EQ(seen.size(), 13u);
}

TEST(DefinitionWalkTest, KindAgreesWithTheTypeSwitchOverWindowsHeaders)
{
    const std::string windows = "/usr/share/mingw-w64/include/windows.h";
    if (!std::filesystem::exists(windows))
    {
        // The skip returns from the test here, so the parser below is never given a header that
        // does not exist.
        GTEST_SKIP() << "mingw-w64 headers are not installed";
    }
    // The include path and the preset symbols are set before Parse, because they decide which
    // headers are found and which of their conditional parts are read.
    FileParser parser;
    parser.AddIncludePath(FromHostPath(std::string(VANTREL_SOURCE_DIR) + "/bench/stubs"));
    for (const auto& [name, value] : MsvcPresetSymbols())
    {
        parser.AddSymbol(name, value);
    }
    DefinitionFileLineCollection locations;
    const std::shared_ptr<const IRootNamespace> root = parser.Parse(locations, {FromHostPath(windows)});
    std::set<DefinitionKind> seen;
    EXPECT_EQ(Disagreements(*root, seen), std::vector<std::string>());
    // The C headers have every kind but classes, interfaces and namespaces of their own.
    EXPECT_GE(seen.size(), 10u);
}

TEST(DefinitionWalkTest, EdgesComeInTheDocumentsOrder)
{
    FileParser parser;
    const std::shared_ptr<const IRootNamespace> root = parser.ParseLoadedFile(EveryKind);
    using Names = std::vector<std::string>;
    struct Case
    {
        const char* fullName;
        Names held;
        Names referred;
    };
    // A base is referred to and not held: `D` holds `x` and `y` but only refers to `B`. The
    // typedef `Callback` refers to a definition that bears its own name, hence the repeated word.
    // A standard type such as `int` ends the walk, with no edges of either sort.
    const Case cases[] = {
        {"::N::D", {"x", "y"}, {"B"}}, {"::N::E", {"E1", "E2"}, {}},        {"::N::U", {"i", "f"}, {}},
        {"::N::v", {}, {"int"}},       {"::N::Callback", {}, {"Callback"}}, {"::int", {}, {}},
    };
    for (const Case& test : cases)
    {
        const std::shared_ptr<const IDefinition> definition = root->FindType(std::string_view(test.fullName));
        // The lookup gives null for an unknown name, and the assertion leaves the test before the
        // pointer is followed.
        ASSERT_NE(definition, nullptr) << test.fullName;
        const EdgeNames edges = EdgesOf(*definition);
        EXPECT_EQ(edges.held, test.held) << test.fullName;
        EXPECT_EQ(edges.referred, test.referred) << test.fullName;
    }
    // A function: the return value, the parameters, then the later declarations of its name.
    const std::shared_ptr<const IFunction> f = root->FindFunction(std::string_view("::N::f"));
    ASSERT_NE(f, nullptr);
    const EdgeNames function = EdgesOf(*f);
    // Four are the return value, `a`, `b` and the second `f`. This is an assertion because the
    // next line steps past the first element, which needs a list that is not empty.
    ASSERT_EQ(function.held.size(), 4u);
    // The first name, that of the return value, is left out of the comparison; only its place is
    // fixed by the count above.
    EXPECT_EQ(Names(function.held.begin() + 1, function.held.end()), (Names{"a", "b", "f"}));
    EXPECT_EQ(EdgesOf(*f->Parameters()[0]).referred, Names{"int"});
}

TEST(DefinitionWalkTest, EveryKindHasItsDocumentName)
{
    const std::pair<DefinitionKind, std::string> names[] = {
        {DefinitionKind::Class, "class"},
        {DefinitionKind::Struct, "struct"},
        {DefinitionKind::Interface, "interface"},
        {DefinitionKind::Union, "union"},
        {DefinitionKind::Enum, "enum"},
        {DefinitionKind::EnumValue, "enumValue"},
        {DefinitionKind::Namespace, "namespace"},
        {DefinitionKind::StandardType, "standardType"},
        {DefinitionKind::Variable, "variable"},
        {DefinitionKind::Typedef, "typedef"},
        {DefinitionKind::FunctionParameter, "functionParameter"},
        {DefinitionKind::Function, "function"},
        {DefinitionKind::FunctionPointer, "functionPointer"},
    };
    for (const auto& [kind, name] : names)
    {
        EXPECT_EQ(KindName(kind), name);
    }
    // A number that belongs to no kind in the table gives an empty text.
    EXPECT_EQ(std::string(KindName(static_cast<DefinitionKind>(99))), "");
}

TEST(DefinitionsJsonTest, ADocumentWithoutLocationsHasNoFilesOrLines)
{
    FileParser parser;
    const std::shared_ptr<const IRootNamespace> root =
        parser.ParseLoadedFile(u"struct P { char c; int* p; }; typedef struct P PT;");
    // `locations` is left unset, which is why every "file" and "line" below is expected to be
    // null.
    DefinitionsJsonOptions options;
    options.target = LayoutTarget::Win64;
    options.headers = {"/inc/p.h"};
    std::ostringstream out;
    WriteDefinitionsJson(*root, out, options);
    const std::string document = out.str();
    // On Win64 the pointer takes 8 bytes and is aligned to 8, so `p` moves from offset 1 to offset
    // 8 and the record has size 16 and alignment 8. The root has id 0 and `P` id 1, hence the
    // parent of `p`. The parts are compared byte for byte, so the order of keys and the lack of
    // spaces count.
    for (const char* part : {
             R"({"format":"vantrel-definitions","version":3,"target":"x64","headers":["/inc/p.h"],)",
             R"({"id":0,"kind":"namespace","name":"","fullName":"","parent":null,"file":null,"line":null,)",
             R"("name":"p","fullName":"::P::p","parent":1,"file":null,"line":null,"access":"public",)",
             R"("pack":8,"size":16,"align":8})",
             R"("offset":8})",
         })
    {
        EXPECT_NE(document.find(part), std::string::npos) << part << "\nin\n" << document;
    }
    EXPECT_EQ(document.back(), '\n');
}

// A record the tree cannot measure has null for its size, alignment and member offsets, with the
// reason, and so have the records and typedefs that hold it by value; a pointer to it is measured.
TEST(DefinitionsJsonTest, LayoutsThatAreNotKnownAreNull)
{
    FileParser parser;
    const std::shared_ptr<const IRootNamespace> root =
        parser.ParseLoadedFile(u"const int __cplusplus = 199711;\n"
                               u"template <class T> struct Box { T t; };\n"
                               u"struct Holder { int a; Box<int> b; };\n"
                               u"struct Outer { char c; Holder h; };\n"
                               u"struct Pointing { Holder* p; int i; };\n"
                               u"struct Opaque;\n"
                               u"typedef Holder THolder;\n");
    std::ostringstream out;
    WriteDefinitionsJson(*root, out, DefinitionsJsonOptions());
    const std::string document = out.str();
    // The reason depends on the distance from the template: `Holder` has a `Box<int>` itself and
    // says so, while `Outer`, which has a `Holder`, gets the general reason. The typedef `THolder`
    // repeats the reason of `Holder`. Even `a`, the first member of `Holder`, has a null offset.
    // `Pointing` is a pointer of 4 bytes and an int of 4, so its size is 8 under the default
    // options.
    for (
        const char* part : {
            R"("fullName":"::Box",)",
            R"("size":null,"align":null,"layoutUnknown":"is a template"})",
            R"("fullName":"::Holder",)",
            R"("size":null,"align":null,"layoutUnknown":"has a member of a template type"})",
            R"("name":"a","fullName":"::Holder::a",)",
            R"("static":false,"offset":null})",
            R"("size":null,"align":null,"layoutUnknown":"has a member or base whose layout is not known"})",
            R"("pack":8,"size":8,"align":4})",
            R"("size":null,"align":null,"layoutUnknown":"is incomplete"})",
            R"("noPointerVoidType":false,"size":null,"align":null,"layoutUnknown":"has a member of a template type"})",
        })
    {
        EXPECT_NE(document.find(part), std::string::npos) << part << "\nin\n" << document;
    }
}

// The signature facts a document carries, each as a part of the text that must appear in it.
TEST(DefinitionsJsonTest, SignatureFactsAreWritten)
{
    FileParser parser;
    const std::shared_ptr<const IRootNamespace> root =
        parser.ParseLoadedFile(u"int printf(const char* format, ...); signed char sc; typedef int TI;"
                               u"char* const* p1; char** const p2;"
                               u"enum E : unsigned char { A }; enum F { B };"
                               u"int old(); void __cdecl _exit(int code) __declspec(noreturn);"
                               u"void* volatile* vp; volatile long vl;");
    std::ostringstream out;
    WriteDefinitionsJson(*root, out, DefinitionsJsonOptions());
    const std::string document = out.str();
    // The numbers in "constMarks" and "volatileMarks" are the places of the stars they follow,
    // counted from 0: `char* const* p1` gives [0], `char** const p2` gives [1] and `void*
    // volatile* vp` gives volatile [0]. With no star, as in `vl`, the mark belongs to the type
    // itself. Empty parentheses, as in `old()`, make "prototype" false. "nameGenerated" appears
    // only beside a name the source does not give, so `format` goes straight on to "parent".
    for (
        const char* part : {
            R"("templated":false,"variadic":true,"prototype":true,"noreturn":false,"overloads":[])",
            R"("name":"old","fullName":"::old",)",
            R"("variadic":false,"prototype":false,"noreturn":false,"overloads":[])",
            R"("variadic":false,"prototype":true,"noreturn":true,"overloads":[])",
            R"("pointersAndReferences":"**","volatileMarks":[0],"pointerWidth":null,)",
            R"("name":"vl","fullName":"::vl","parent":0,"file":null,"line":null,"type":{"definition":)",
            R"(,"const":false,"volatile":true},"const":false,"pointersAndReferences":"",)",
            R"("name":"parameter0","fullName":"::printf::parameter0","nameGenerated":true,"parent":)",
            R"("name":"format","fullName":"::printf::format","parent":)",
            R"("name":"signed char","fullName":"::signed char",)",
            R"("type":"CharType","unsigned":false,"long":false,"signed":true,"size":1,"align":1})",
            R"("name":"p1","fullName":"::p1",)",
            // The base type is referred to, so the document holds it though nothing else names it.
            R"("kind":"standardType","name":"unsigned char",)",
            R"("fullName":"::F","parent":0,"file":null,"line":null,"values":[)",
            R"(],"baseType":null})",
            R"("pointersAndReferences":"**","constMarks":[0],"pointerWidth":null,)",
            R"("pointersAndReferences":"**","constMarks":[1],"pointerWidth":null,)",
            R"("arrayDimensions":null,"bitfield":null,"declaredAlign":null,"valueString":"","value":null,"constantType":null,"noPointerVoidType")",
        })
    {
        EXPECT_NE(document.find(part), std::string::npos) << part << "\nin\n" << document;
    }
}

// The number after `key` at or after `from` in `document`; -1 when there is none.
long long NumberAfter(const std::string& document, const std::string& key, std::size_t from = 0)
{
    const std::size_t at = document.find(key, from);
    // stoll stops at the first character after the digits, so a key followed by `12,` gives 12. It
    // throws where no number follows, so a null after the key fails the test instead of giving -1.
    return at == std::string::npos ? -1 : std::stoll(document.substr(at + key.size()));
}

TEST(DefinitionsJsonTest, VirtualTablesReferToTheirMethods)
{
    FileParser parser;
    const std::shared_ptr<const IRootNamespace> cpp = parser.ParseLoadedFile(
        u"const int __cplusplus = 199711; struct A { virtual void f(); }; struct B : A { virtual void g(); };"
        u"template <class T> struct T1 { virtual void h(); };");
    std::ostringstream out;
    WriteDefinitionsJson(*cpp, out, DefinitionsJsonOptions());
    const std::string document = out.str();
    // The searches below start at this place, because the table of `A` also begins with `f` in
    // slot 0 and would be found first from the start of the document.
    const std::size_t b = document.find(R"("name":"B","fullName":"::B")");
    ASSERT_NE(b, std::string::npos) << document;
    const long long f = NumberAfter(document, R"("vtable":[{"slot":0,"name":"f","method":)", b);
    const long long g = NumberAfter(document, R"(,{"slot":1,"name":"g","method":)", b);
    // Slot 0 of `B` is inherited, so its id must lead to `::A::f`, while slot 1 is the method `B`
    // adds. Had a key been missing, the id would be -1, which no definition has, and the search
    // would fail here.
    EXPECT_NE(document.find("{\"id\":" + std::to_string(f) +
                            R"(,"kind":"function","name":"f","fullName":"::A::f")"),
              std::string::npos)
        << document;
    EXPECT_NE(document.find("{\"id\":" + std::to_string(g) +
                            R"(,"kind":"function","name":"g","fullName":"::B::g")"),
              std::string::npos)
        << document;
    // In C++ the table comes from virtual methods, so there is neither a member variable behind
    // the slot nor a record that describes the table.
    EXPECT_NE(document.find(R"("member":null}],"vtableRecord":null)", b), std::string::npos) << document;
    // `T1` declares a virtual method as well, but as a template it has no table written.
    EXPECT_NE(document.find(R"("vtable":null,"vtableRecord":null)"), std::string::npos) << document;

    const std::shared_ptr<const IRootNamespace> c = parser.ParseLoadedFile(
        u"struct I; typedef struct IVtbl { long (__stdcall *Release)(struct I *This); } IVtbl;"
        u"struct I { const IVtbl *lpVtbl; };");
    // The stream is emptied first; otherwise the text of the C++ tree would stand before this
    // document and the searches could match in it.
    out.str("");
    WriteDefinitionsJson(*c, out, DefinitionsJsonOptions());
    const std::string cDocument = out.str();
    const std::size_t i = cDocument.find(R"("name":"I","fullName":"::I")");
    ASSERT_NE(i, std::string::npos) << cDocument;
    // In the C form the table is a struct of function pointers reached through `lpVtbl`. One slot
    // then leads to three definitions: the function pointer as "method", the variable `Release`
    // that holds it as "member", and the struct `IVtbl` as "vtableRecord". Each id is looked up
    // below to see that it names the right kind.
    const long long method = NumberAfter(cDocument, R"("vtable":[{"slot":0,"name":"Release","method":)", i);
    const long long member = NumberAfter(cDocument, R"(,"member":)", i);
    const long long table = NumberAfter(cDocument, R"(,"vtableRecord":)", i);
    EXPECT_NE(cDocument.find("{\"id\":" + std::to_string(method) + R"(,"kind":"functionPointer")"),
              std::string::npos)
        << cDocument;
    EXPECT_NE(cDocument.find("{\"id\":" + std::to_string(member) + R"(,"kind":"variable","name":"Release")"),
              std::string::npos)
        << cDocument;
    EXPECT_NE(cDocument.find("{\"id\":" + std::to_string(table) + R"(,"kind":"struct","name":"IVtbl")"),
              std::string::npos)
        << cDocument;
}

// A record's uuid is written where the headers give one, and no other definition has the key.
TEST(DefinitionsJsonTest, UuidIsWrittenOnlyWhereKnown)
{
    FileParser parser;
    const std::shared_ptr<const IRootNamespace> root = parser.ParseLoadedFile(
        u"struct __declspec(uuid(\"00000000-0000-0000-c000-000000000046\")) U { int a; };"
        u"struct N { int b; }; extern const struct N n;");
    std::ostringstream out;
    WriteDefinitionsJson(*root, out, DefinitionsJsonOptions());
    const std::string document = out.str();
    // The source gives the uuid in lower case and without braces; the document writes it in braces
    // and upper case, so `c000` becomes `C000`.
    EXPECT_NE(document.find(R"("declaredAlign":null,"uuid":"{00000000-0000-0000-C000-000000000046}")"),
              std::string::npos)
        << document;
    // The first and the last place of the key are the same only if it occurs once; that it occurs
    // at all is settled by the check above. `N` and the variable `n` therefore have no such key.
    EXPECT_EQ(document.find("\"uuid\""), document.rfind("\"uuid\"")) << document;
    EXPECT_EQ(document.find("\"guid\""), std::string::npos) << document;
}

} // namespace
