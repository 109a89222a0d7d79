// The GUIDs a parse gives: a variable's from DEFINE_GUID (mingw-w64 guiddef.h, with and without
// INITGUID) and the macros that reach it, a record's uuid from `__declspec(uuid(...))` in its
// forms, from MIDL_INTERFACE and DECLSPEC_UUID calls in its head, and from __CRT_UUID_DECL naming
// it or a typedef of it; none where the headers give none.
#include "parser/platform/Files.h"
#include "parser/platform/Text.h"
#include "support/TemporaryDirectory.h"
#include "vantrel/parser/DefinitionFileLineCollection.h"
#include "vantrel/parser/FileParser.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace Vantrel::Parser
{
namespace
{

using VantrelTest::TemporaryDirectory;

// Where Linux packages of mingw-w64 put their headers. The tests skip themselves when guiddef.h is
// not there.
const char* const MingwInclude = "/usr/share/mingw-w64/include";
// The GUID of IUnknown. DEFINE_OLEGUID reaches it too: the macro takes only the first three parts,
// here all 0, and supplies the eight bytes C0 to 46 itself.
const char* const Unknown = "{00000000-0000-0000-C000-000000000046}";
// Written as 0x12345678, 0x9abc, 0xdef0 and the bytes 1 to 8 in the macro cases: the first two
// bytes form the group 0102, the other six the last group. The expected form has braces and
// capitals however the header spells it.
const char* const Sample = "{12345678-9ABC-DEF0-0102-030405060708}";

// One header and the GUID expected of one definition in it. The pointers refer to string literals,
// so copies of a case stay valid.
struct GuidCase
{
    // Becomes the suffix of the test's name, so it must be unique in the suite and made of letters
    // and digits only.
    const char* name;
    const char* header;
    // Read as C++.
    bool cplusplus;
    // The full name of the definition and its GUID; "" for none.
    const char* definition;
    // Compared as text with the result of GuidOf, so braces and capitals count.
    const char* guid;
};

// Carries no state of its own; each test builds its own directory and parser.
class GuidsTest : public testing::TestWithParam<GuidCase>
{
};

// Variables and records keep their GUID behind different interfaces, so the kind is found by
// casting. A definition that is neither, or that has no GUID, gives the empty string that a case
// uses for none.
std::string GuidOf(const IDefinition& definition)
{
    std::optional<Guid> guid;
    if (const auto* variable = dynamic_cast<const IVariable*>(&definition))
    {
        guid = variable->GuidValue();
    }
    else if (const auto* record = dynamic_cast<const IClassStructBase*>(&definition))
    {
        guid = record->Uuid();
    }
    return guid ? guid->ToString() : "";
}

TEST_P(GuidsTest, GivesTheGuidTheHeadersGive)
{
    const GuidCase& c = GetParam();
    // Checked before anything is parsed, so without the headers every case is skipped, including
    // those that do not include guiddef.h.
    if (!std::filesystem::exists(std::filesystem::path(MingwInclude) / "guiddef.h"))
    {
        GTEST_SKIP() << "mingw-w64 headers are not installed";
    }
    // Removed with its scope at the end of the test, so it has to be declared before the parse
    // that reads from it.
    TemporaryDirectory directory("vantrel-guids");
    const std::u16string path = directory.Write("guids.h", c.header);
    FileParser parser;
    // Lets `#include <guiddef.h>` be found, with the host path first converted to the form the
    // parser takes.
    parser.AddIncludePath(Platform::FromHostPath(MingwInclude));
    // Symbols the Microsoft compiler predefines; Windows headers choose their branches by them, so
    // they must be set before Parse.
    parser.AddSymbol(u"_MSC_VER", u"1900");
    parser.AddSymbol(u"_WIN32", u"1");
    // Headers test whether this symbol is defined at all, so a C case must leave it out rather
    // than set it to 0.
    if (c.cplusplus)
    {
        parser.AddSymbol(u"__cplusplus", u"199711L");
    }
    DefinitionFileLineCollection locations;
    const std::shared_ptr<const IRootNamespace> root = parser.Parse(locations, path);
    // Despite its name, FindType must also find variables such as ::IID_A, by their full name with
    // the leading colons.
    const std::shared_ptr<const IDefinition> definition = root->FindType(Platform::Utf8ToUtf16(c.definition));
    // Stops the test here, since the next line dereferences the definition.
    ASSERT_NE(definition, nullptr) << c.definition;
    EXPECT_EQ(GuidOf(*definition), c.guid);
}

// Some cases rule out shortcuts. In Wrapper the first argument becomes 0x12345678L by token
// pasting, and `0xdef0 + 0` and `(7)` must be evaluated, not read as bare literals. In
// DeclspecUuidEmpty and MidlInterface the macro expands without its argument, so the GUID can come
// only from the call itself. MidlInterfaceNotNested checks that the GUID stays with the outer
// record, and CrtUuidDeclOfATypedef that one given to Foo reaches tagFoo. A new case needs its own
// name, which the lambda at the end turns into the test's suffix.
INSTANTIATE_TEST_SUITE_P(
    Headers, GuidsTest,
    testing::Values(
        GuidCase{"DefineGuid",
                 "#include <guiddef.h>\n"
                 "DEFINE_GUID(IID_A, 0x12345678, 0x9abc, 0xdef0, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, "
                 "0x08);\n",
                 false, "::IID_A", Sample},
        GuidCase{"DefineGuidWithInitGuid",
                 "#define INITGUID\n#include <guiddef.h>\n"
                 "DEFINE_GUID(IID_A, 0x12345678L, 0x9abc, 0xdef0, 1, 2, 3, 4, 5, 6, 7, 8);\n",
                 false, "::IID_A", Sample},
        GuidCase{"DefineGuidInCplusplus",
                 "#include <guiddef.h>\n"
                 "DEFINE_GUID(IID_A, 0x12345678, 0x9abc, 0xdef0, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, "
                 "0x08);\n",
                 true, "::IID_A", Sample},
        GuidCase{"DefineGuidOverRows",
                 "#include <guiddef.h>\n"
                 "DEFINE_GUID(IID_A,\n  0x12345678, 0x9abc, 0xdef0,\n  1, 2, 3, 4, 5, 6, 7, 8);\n",
                 false, "::IID_A", Sample},
        GuidCase{"DefineOleGuid", "#include <guiddef.h>\nDEFINE_OLEGUID(IID_IUnknown, 0x00000000L, 0, 0);\n",
                 false, "::IID_IUnknown", Unknown},
        GuidCase{
            "Wrapper",
            "#include <guiddef.h>\n#define MY_LONG(x) x##L\n"
            "#define MY_GUID(name, l) DEFINE_GUID(name, MY_LONG(l), 0x9abc, 0xdef0 + 0, 1, 2, 3, 4, 5, 6, "
            "(7), 8)\n"
            "MY_GUID(IID_A, 0x12345678);\n",
            false, "::IID_A", Sample},
        GuidCase{"NoCall", "#include <guiddef.h>\nextern const GUID IID_None;\n", false, "::IID_None", ""},
        GuidCase{"UuidDeclspec",
                 "struct __declspec(uuid(\"12345678-9abc-def0-0102-030405060708\")) S { int a; };\n", true,
                 "::S", Sample},
        GuidCase{"UuidDeclspecInBraces",
                 "class __declspec(uuid(\"{12345678-9ABC-DEF0-0102-030405060708}\")) C;\n", true, "::C",
                 Sample},
        GuidCase{"UuidBesideNovtable",
                 "struct __declspec(novtable) __declspec(uuid(\"12345678-9abc-def0-0102-030405060708\")) "
                 "__declspec(dllimport) S { int a; };\n",
                 true, "::S", Sample},
        GuidCase{"UuidAmongModifiers",
                 "struct __declspec(novtable uuid(\"12345678-9abc-def0-0102-030405060708\")) S { int a; };\n",
                 true, "::S", Sample},
        GuidCase{
            "UuidOnTheForwardDeclaration",
            "struct __declspec(uuid(\"12345678-9abc-def0-0102-030405060708\")) S;\nstruct S { int a; };\n",
            true, "::S", Sample},
        GuidCase{"DeclspecUuidAsDeclspec",
                 "#define DECLSPEC_UUID(x) __declspec(uuid(x))\n"
                 "class DECLSPEC_UUID(\"12345678-9abc-def0-0102-030405060708\") C;\n",
                 true, "::C", Sample},
        GuidCase{"DeclspecUuidEmpty",
                 "#define DECLSPEC_UUID(x)\n"
                 "class DECLSPEC_UUID(\"12345678-9abc-def0-0102-030405060708\") C;\n",
                 true, "::C", Sample},
        GuidCase{"MidlInterface",
                 "#define MIDL_INTERFACE(x) struct\n"
                 "typedef struct IUnknown IUnknown;\n"
                 "MIDL_INTERFACE(\"00000000-0000-0000-C000-000000000046\")\nIUnknown\n{\n"
                 "  struct Nested { int b; };\n  int a;\n};\n",
                 true, "::IUnknown", Unknown},
        GuidCase{"MidlInterfaceNotNested",
                 "#define MIDL_INTERFACE(x) struct\n"
                 "MIDL_INTERFACE(\"00000000-0000-0000-C000-000000000046\")\nIUnknown\n{\n"
                 "  struct Nested { int b; };\n  int a;\n};\n",
                 true, "::IUnknown::Nested", ""},
        GuidCase{"CrtUuidDeclOfATypedef",
                 "#define __CRT_UUID_DECL(type, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8)\n"
                 "typedef struct tagFoo { int a; } Foo;\n"
                 "__CRT_UUID_DECL(Foo, 0x12345678, 0x9abc, 0xdef0, 1, 2, 3, 4, 5, 6, 7, 8)\n",
                 false, "::tagFoo", Sample},
        GuidCase{"NoUuid", "struct __declspec(novtable) S { int a; };\n", true, "::S", ""}),
    [](const testing::TestParamInfo<GuidCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace Vantrel::Parser
