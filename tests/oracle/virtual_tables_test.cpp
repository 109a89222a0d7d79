// The virtual function tables of mingw-w64 windows.h, objbase.h and shlobj.h read with the MSVC
// symbols of x86, as C and as C++ (`__cplusplus` 199711L): IUnknown, IDispatch and IShellFolder have
// their slots in both; every interface has the same slots, by name and number, in C (the `...Vtbl`
// struct) as in C++ (MSVC's table of the derived struct), but for those listed with their reason
// in data/virtual_table_exceptions.txt; and every C++ table agrees with clang-14's, which lays out
// the table of one class derived from each record with -fdump-vtable-layouts. The compiler also
// confirms the small cases of the rules that the loader's tests use.
#include "VirtualTableOracle.h"
#include "parser/platform/Files.h"
#include "parser/platform/Text.h"
#include "support/VirtualTableCases.h"
#include "vantrel/parser/FileParser.h"
#include "vantrel/parser/MsvcSymbols.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <regex>

namespace
{

using namespace VantrelTest;
using Vantrel::Parser::DefinitionFileLineCollection;
using Vantrel::Parser::FileParser;
using Vantrel::Parser::IRootNamespace;
using Vantrel::Parser::LayoutTarget;

const char* const MingwInclude = "/usr/share/mingw-w64/include";
const std::vector<std::string> Headers = {"windows.h", "objbase.h", "shlobj.h"};

// A parse of the headers, with the symbols it was made with.
struct HeaderTree
{
    std::shared_ptr<const IRootNamespace> root;
    std::vector<std::string> symbols;
};

HeaderTree ParseHeaders(bool cpp)
{
    const std::string stubs = std::string(VANTREL_SOURCE_DIR) + "/bench/stubs";
    FileParser parser;
    parser.AddIncludePath(Platform::FromHostPath(MingwInclude));
    parser.AddIncludePath(Platform::FromHostPath(stubs));
    for (const auto& [name, value] : Vantrel::Parser::MsvcPresetSymbols(LayoutTarget::Win32))
    {
        parser.AddSymbol(name, value);
    }
    if (cpp)
    {
        parser.AddSymbol(u"__cplusplus", u"199711L");
    }
    HeaderTree tree;
    for (const FileParser::DefineSymbol& symbol : parser.DefineSymbols())
    {
        tree.symbols.push_back("-D" + Platform::Utf16ToUtf8(symbol.Name) + "=" +
                               Platform::Utf16ToUtf8(symbol.Value));
    }
    std::vector<std::u16string> paths;
    for (const std::string& header : Headers)
    {
        paths.push_back(Platform::FromHostPath((std::filesystem::path(MingwInclude) / header).string()));
    }
    DefinitionFileLineCollection locations;
    tree.root = parser.Parse(locations, paths);
    return tree;
}

// The listed interfaces by full name, with their reasons.
std::map<std::string, std::string> ReadExceptions()
{
    std::ifstream file(std::filesystem::path(VANTREL_SOURCE_DIR) /
                       "tests/oracle/data/virtual_table_exceptions.txt");
    std::map<std::string, std::string> listed;
    std::string line;
    while (std::getline(file, line))
    {
        if (line.empty() || line.front() == '#')
        {
            continue;
        }
        const std::size_t comment = line.find("  # ");
        listed.emplace(line.substr(0, comment), comment == std::string::npos ? "" : line.substr(comment + 4));
    }
    return listed;
}

class WindowsVirtualTables : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (std::filesystem::exists(std::filesystem::path(MingwInclude) / "shlobj.h"))
        {
            CTree = ParseHeaders(false);
            CppTree = ParseHeaders(true);
        }
    }
    static void TearDownTestSuite()
    {
        CTree = {};
        CppTree = {};
    }
    void SetUp() override
    {
        if (CTree.root == nullptr)
        {
            GTEST_SKIP() << "mingw-w64 headers are not installed";
        }
    }

    static HeaderTree CTree;
    static HeaderTree CppTree;
};

HeaderTree WindowsVirtualTables::CTree;
HeaderTree WindowsVirtualTables::CppTree;

SlotNames Slots(std::initializer_list<const char*> names)
{
    SlotNames slots;
    for (const char* name : names)
    {
        slots.push_back(SlotName{static_cast<std::int32_t>(slots.size()), name});
    }
    return slots;
}

TEST_F(WindowsVirtualTables, KnownInterfacesHaveTheirSlotsInCAndCpp)
{
    const SlotNames unknown = Slots({"QueryInterface", "AddRef", "Release"});
    SlotNames dispatch = unknown;
    for (const char* name : {"GetTypeInfoCount", "GetTypeInfo", "GetIDsOfNames", "Invoke"})
    {
        dispatch.push_back(SlotName{static_cast<std::int32_t>(dispatch.size()), name});
    }
    SlotNames folder = unknown;
    for (const char* name :
         {"ParseDisplayName", "EnumObjects", "BindToObject", "BindToStorage", "CompareIDs",
          "CreateViewObject", "GetAttributesOf", "GetUIObjectOf", "GetDisplayNameOf", "SetNameOf"})
    {
        folder.push_back(SlotName{static_cast<std::int32_t>(folder.size()), name});
    }
    const std::map<std::string, SlotNames> c = TreeTables(*CTree.root, false);
    const std::map<std::string, SlotNames> cpp = TreeTables(*CppTree.root, true);
    for (const auto& [name, slots] : {std::pair{"::IUnknown", unknown}, std::pair{"::IDispatch", dispatch},
                                      std::pair{"::IShellFolder", folder}})
    {
        ASSERT_TRUE(c.contains(name)) << name;
        ASSERT_TRUE(cpp.contains(name)) << name;
        EXPECT_EQ(c.at(name), slots) << name << " in C: " << Describe(c.at(name));
        EXPECT_EQ(cpp.at(name), slots) << name << " in C++: " << Describe(cpp.at(name));
    }
    // The C table is the `...Vtbl` struct; a C++ record has none.
    const auto unknownC = CTree.root->FindType("::IUnknown");
    const auto& recordC = dynamic_cast<const Vantrel::Parser::IClassStructBase&>(*unknownC);
    ASSERT_NE(recordC.VirtualTableRecord(), nullptr);
    EXPECT_EQ(recordC.VirtualTableRecord()->NameUtf8(), "IUnknownVtbl");
    EXPECT_EQ(recordC.VirtualSlots().front().member->NameUtf8(), "QueryInterface");
    const auto& recordCpp =
        dynamic_cast<const Vantrel::Parser::IClassStructBase&>(*CppTree.root->FindType("::IUnknown"));
    EXPECT_EQ(recordCpp.VirtualTableRecord(), nullptr);
    EXPECT_TRUE(recordCpp.VirtualSlots().front().method->IsPure());
}

TEST_F(WindowsVirtualTables, EveryInterfaceHasTheSameSlotsInCAndCppOrIsListed)
{
    const std::map<std::string, SlotNames> c = TreeTables(*CTree.root, false);
    const std::map<std::string, SlotNames> cpp = TreeTables(*CppTree.root, false);
    const std::map<std::string, std::string> listed = ReadExceptions();
    std::size_t agreeing = 0;
    std::vector<std::string> differing;
    for (const auto& [name, slots] : c)
    {
        const auto other = cpp.find(name);
        ASSERT_NE(other, cpp.end()) << name << " has a table in C only";
        if (other->second == slots)
        {
            ++agreeing;
            EXPECT_FALSE(listed.contains(name)) << name << " is listed but agrees now";
            continue;
        }
        differing.push_back(name);
        EXPECT_TRUE(listed.contains(name))
            << name << ": C " << Describe(slots) << "; C++ " << Describe(other->second);
    }
    for (const auto& [name, slots] : cpp)
    {
        EXPECT_TRUE(c.contains(name)) << name << " has a table in C++ only";
    }
    for (const auto& [name, reason] : listed)
    {
        EXPECT_TRUE(c.contains(name)) << name << " is listed but has no C table";
    }
    std::cout << "records with slots: " << c.size() << " in C, " << cpp.size() << " in C++; " << agreeing
              << " agree, " << differing.size() << " listed\n";
    EXPECT_GT(c.size(), 600u);
}

TEST_F(WindowsVirtualTables, EveryCppTableAgreesWithTheCompiler)
{
    if (!VirtualTableCompilerAvailable())
    {
        GTEST_SKIP() << "clang-14 is not installed";
    }
    // Without -undef's own symbols x86 has no __i386__, for which winnt.h stops; and the compiler
    // refuses three things of mingw-w64 in MSVC mode that the tables do not touch: `noreturn` and
    // `deprecated` declspecs after a declarator, a memory barrier with GCC's body, and __uuidof of
    // interfaces that MIDL_INTERFACE gives no uuid.
    const std::string prelude = "#include <_mingw.h>\n"
                                "#undef __MINGW_ATTRIB_NORETURN\n#define __MINGW_ATTRIB_NORETURN\n"
                                "#undef __MINGW_ATTRIB_DEPRECATED\n#define __MINGW_ATTRIB_DEPRECATED\n"
                                "#define __buildmemorybarrier() {}\n"
                                "#define __uuidof(type) (*(const IID*)0)\n";
    std::vector<std::string> arguments = {"-undef", std::string("-I") + MingwInclude,
                                          "-I" + std::string(VANTREL_SOURCE_DIR) + "/bench/stubs",
                                          "-D__i386__=1"};
    arguments.insert(arguments.end(), CppTree.symbols.begin(), CppTree.symbols.end());
    const std::vector<std::string> records = RecordsToProbe(*CppTree.root);
    const CompilerTables compiler = CompilerVirtualTables(records, Headers, prelude, arguments);
    ASSERT_EQ(compiler.errors, std::vector<std::string>());

    const std::map<std::string, SlotNames> ours = TreeTables(*CppTree.root, true);
    std::size_t agreeing = 0;
    for (const std::string& record : records)
    {
        const auto mine = ours.find(record);
        const auto theirs = compiler.tables.find(record.substr(2));
        const SlotNames none;
        const SlotNames& expected = theirs == compiler.tables.end() ? none : theirs->second;
        const SlotNames& actual = mine == ours.end() ? none : mine->second;
        EXPECT_EQ(actual, expected) << record << ": ours " << Describe(actual) << "; compiler "
                                    << Describe(expected);
        agreeing += actual == expected && !actual.empty() ? 1 : 0;
    }
    std::cout << records.size() << " records asked of the compiler; " << agreeing << " tables agree of "
              << ours.size() << "\n";
    EXPECT_EQ(agreeing, ours.size());
}

// The slots of the rule cases, which the loader's tests hold the tree to, are the compiler's: each
// case in a namespace of its own, all compiled at once.
TEST(VirtualTableCases, AreTheCompilersTables)
{
    if (!VirtualTableCompilerAvailable())
    {
        GTEST_SKIP() << "clang-14 is not installed";
    }
    std::string text;
    std::vector<std::string> records;
    for (std::size_t index = 0; index < VirtualTableCases.size(); ++index)
    {
        const std::string space = "rule_case_" + std::to_string(index);
        text += "namespace " + space + " { " + VirtualTableCases[index].text + " }\n";
        records.push_back(space + VirtualTableCases[index].record);
    }
    const CompilerTables compiler = CompilerVirtualTables(records, {}, text, {});
    ASSERT_EQ(compiler.errors, std::vector<std::string>());
    const std::regex method(R"((\w+)::(\w+)\()");
    for (std::size_t index = 0; index < VirtualTableCases.size(); ++index)
    {
        SlotNames expected;
        const std::string slots = VirtualTableCases[index].slots;
        for (auto it = std::sregex_iterator(slots.begin(), slots.end(), method); it != std::sregex_iterator();
             ++it)
        {
            expected.push_back(SlotName{static_cast<std::int32_t>(expected.size()), (*it)[2]});
        }
        const auto found = compiler.tables.find(records[index]);
        const SlotNames none;
        EXPECT_EQ(found == compiler.tables.end() ? none : found->second, expected)
            << VirtualTableCases[index].name << ": compiler "
            << Describe(found == compiler.tables.end() ? none : found->second);
    }
}

} // namespace
