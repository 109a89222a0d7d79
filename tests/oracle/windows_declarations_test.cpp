// The declarations of mingw-w64 `windows.h` read as C, on both Windows targets, stated to clang-14
// fact by fact: each function's type (parameters, variadic, return type, and on x86 the calling
// convention), each typedef and function-pointer typedef with every typedef resolved, each
// enumerator's value, and each integer constant's value and type. The library parses the headers
// with the MSVC symbols of the target; the compiler compiles them with exactly those symbols
// (-undef drops its own). Every fact that does not agree must be listed, with its reason, in
// data/windows_exceptions_<target>.txt; a new disagreement fails, and so does a listed one that
// now agrees, so the list shrinks as the library is mended. Running the test with
// VANTREL_UPDATE_ORACLE_EXCEPTIONS=1 rewrites the list files from what it finds (keeping their
// opening comments), to be reviewed and committed.
#include "DeclarationOracle.h"
#include "ExceptionList.h"
#include "parser/platform/Files.h"
#include "parser/platform/Text.h"
#include "vantrel/parser/FileParser.h"
#include "vantrel/parser/MsvcSymbols.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>

namespace
{

using namespace VantrelTest;
using Vantrel::Parser::DefinitionFileLineCollection;
using Vantrel::Parser::FileParser;
using Vantrel::Parser::IRootNamespace;
using Vantrel::Parser::LayoutTarget;

const char* const MingwInclude = "/usr/share/mingw-w64/include";
const char* const UpdateVariable = "VANTREL_UPDATE_ORACLE_EXCEPTIONS";

struct Reading
{
    const char* name;
    LayoutTarget target;
};

std::filesystem::path ListPath(LayoutTarget target)
{
    return std::filesystem::path(VANTREL_SOURCE_DIR) / "tests/oracle/data" /
           (std::string("windows_exceptions_") + TargetName(target) + ".txt");
}

const FactResult* FindFact(const DeclarationReport& report, FactCategory category, const std::string& name)
{
    for (const FactResult& fact : report.facts)
    {
        if (fact.category == category && fact.name == name)
        {
            return &fact;
        }
    }
    return nullptr;
}

class WindowsDeclarationsTest : public testing::TestWithParam<Reading>
{
protected:
    void SetUp() override
    {
        if (!DeclarationCompilerAvailable())
        {
            GTEST_SKIP() << "clang-14 is not installed";
        }
        if (!std::filesystem::exists(std::filesystem::path(MingwInclude) / "windows.h"))
        {
            GTEST_SKIP() << "mingw-w64 headers are not installed";
        }
    }
};

TEST_P(WindowsDeclarationsTest, EveryFactAgreesWithTheCompilerOrIsListed)
{
    const LayoutTarget target = GetParam().target;
    const std::string stubs = std::string(VANTREL_SOURCE_DIR) + "/bench/stubs";
    FileParser parser;
    parser.AddIncludePath(Platform::FromHostPath(stubs));
    parser.SetTarget(target);
    for (const auto& [name, value] : Vantrel::Parser::MsvcPresetSymbols(target))
    {
        parser.AddSymbol(name, value);
    }
    DeclarationOracleOptions options;
    options.target = target;
    options.arguments = {"-undef", std::string("-I") + MingwInclude, "-I" + stubs};
    for (const FileParser::DefineSymbol& symbol : parser.DefineSymbols())
    {
        options.arguments.push_back("-D" + Platform::Utf16ToUtf8(symbol.Name) + "=" +
                                    Platform::Utf16ToUtf8(symbol.Value));
    }
    const std::filesystem::path windows = std::filesystem::path(MingwInclude) / "windows.h";
    DefinitionFileLineCollection locations;
    const std::shared_ptr<const IRootNamespace> root =
        parser.Parse(locations, Platform::FromHostPath(windows.string()));

    const DeclarationReport report = CheckDeclarations(*root, windows, options);
    std::cout << DescribeCounts(report, target);
    const std::vector<ListedFact> found = ListFacts(report, target);
    const std::filesystem::path listPath = ListPath(target);
    if (HoldToList(found, listPath, UpdateVariable, "facts"))
    {
        return;
    }

    // The oracle itself works: the facts a broken statement would lose first agree.
    std::size_t functions = 0;
    for (const FactResult& fact : report.facts)
    {
        functions +=
            fact.category == FactCategory::Function && fact.status != FactStatus::CannotState ? 1 : 0;
    }
    EXPECT_GT(functions, 3000u);
    const std::pair<FactCategory, const char*> agreeing[] = {
        {FactCategory::Function, "CreateFileW"},    {FactCategory::Function, "wsprintfA"},
        {FactCategory::FunctionPointer, "WNDPROC"}, {FactCategory::Typedef, "DWORD"},
        {FactCategory::Typedef, "LPCSTR"},          {FactCategory::Enumerator, "SidTypeUser"},
        {FactCategory::ConstantValue, "WM_PAINT"},  {FactCategory::ConstantType, "WM_PAINT"},
    };
    for (const auto& [category, name] : agreeing)
    {
        const FactResult* fact = FindFact(report, category, name);
        ASSERT_NE(fact, nullptr) << CategoryName(category) << " " << name;
        EXPECT_EQ(fact->status, FactStatus::Agree)
            << CategoryName(category) << " " << name << ": " << fact->reason;
    }
}

INSTANTIATE_TEST_SUITE_P(Readings, WindowsDeclarationsTest,
                         testing::Values(Reading{"Win32C", LayoutTarget::Win32},
                                         Reading{"Win64C", LayoutTarget::Win64}),
                         [](const testing::TestParamInfo<Reading>& info)
                         { return std::string(info.param.name); });

} // namespace
