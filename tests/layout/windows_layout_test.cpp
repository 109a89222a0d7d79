// Every named record of mingw-w64 `windows.h` laid out by the library and by clang-14, on both
// Windows targets, read as C and as C++. The library parses the headers with the MSVC symbols of
// the target (and `__cplusplus` for C++); the compiler compiles them with exactly those symbols:
// -undef drops its own (__clang__, __i386__, __SSE2__, _MSC_VER, ...), which would send the headers
// down other branches. The size, alignment and member offsets of each record, bit-fields and the
// members of nested records included, must agree; a failure names the first disagreement with the
// record, both values and the member.
#include "CompilerOracle.h"
#include "parser/platform/Files.h"
#include "parser/platform/Text.h"
#include "vantrel/parser/FileParser.h"
#include "vantrel/parser/MsvcSymbols.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

namespace
{

using namespace VantrelTest;
using Vantrel::Parser::DefinitionFileLineCollection;
using Vantrel::Parser::FileParser;
using Vantrel::Parser::IRootNamespace;
using Vantrel::Parser::LayoutTarget;

const char* const MingwInclude = "/usr/share/mingw-w64/include";

struct Reading
{
    const char* name;
    LayoutTarget target;
    SourceLanguage language;
};

// An error the compiler reports in the headers themselves, outside every record: by the header's
// file name and the start of the message. None keeps a record from being laid out (a record the
// compiler could not lay out would be missing from its dump and fail the test).
struct KnownError
{
    const char* header;
    const char* message;
};

const KnownError KnownErrors[] = {
    // An #error for a compiler that defines neither __i386__ nor __x86_64__, as MSVC does not. The
    // library's preprocessor passes #error by.
    {"winnt.h", "No supported target architecture."},
    // __MINGW_ATTRIB_NORETURN is __declspec(noreturn) under _MSC_VER, after a function's declarator,
    // which the compiler refuses and the parser takes.
    {"stdlib.h", "expected ';' after top level declarator"},
    // Win64: the body of an inline function uses a macro that malloc.h defines for __x86_64 only.
    {"malloc.h", "use of undeclared identifier '_ALLOCA_S_MARKER_SIZE'"},
    // C++: inline overloads call Interlocked functions that winnt.h declares for __i386__ and
    // __x86_64__ only.
    {"winbase.h", "use of undeclared identifier 'Interlocked"},
    {"winbase.h", "no matching function for call to 'Interlocked"},
};

// The lines of the compiler's errors ("path:line:column: error: message") that no KnownError names.
std::vector<std::string> UnknownErrors(const std::string& errors)
{
    std::vector<std::string> unknown;
    std::istringstream lines(errors);
    std::string line;
    while (std::getline(lines, line))
    {
        const std::size_t marker = line.find(": error: ");
        const std::string path = line.substr(0, line.find(':'));
        const std::string header = std::filesystem::path(path).filename().string();
        const bool known = marker != std::string::npos &&
                           std::any_of(std::begin(KnownErrors), std::end(KnownErrors),
                                       [&](const KnownError& error)
                                       {
                                           return header == error.header &&
                                                  line.compare(marker + 9, std::string(error.message).size(),
                                                               error.message) == 0;
                                       });
        if (!known)
        {
            unknown.push_back(line);
        }
    }
    return unknown;
}

std::string Listed(const std::vector<std::string>& names)
{
    std::string text;
    for (std::size_t i = 0; i < names.size() && i < 20; ++i)
    {
        text += "\n  " + names[i];
    }
    return text;
}

class WindowsHeadersLayoutTest : public testing::TestWithParam<Reading>
{
protected:
    void SetUp() override
    {
        if (!CompilerAvailable())
        {
            GTEST_SKIP() << "clang-14 is not installed";
        }
        if (!std::filesystem::exists(std::filesystem::path(MingwInclude) / "windows.h"))
        {
            GTEST_SKIP() << "mingw-w64 headers are not installed";
        }
    }
};

TEST_P(WindowsHeadersLayoutTest, EveryNamedRecordAgreesWithTheCompiler)
{
    const Reading& reading = GetParam();
    const std::string stubs = std::string(VANTREL_SOURCE_DIR) + "/bench/stubs";
    FileParser parser;
    parser.AddIncludePath(Platform::FromHostPath(stubs));
    parser.SetTarget(reading.target);
    for (const auto& [name, value] : Vantrel::Parser::MsvcPresetSymbols(reading.target))
    {
        parser.AddSymbol(name, value);
    }
    OracleOptions options;
    options.target = reading.target;
    options.language = reading.language;
    options.arguments = {"-undef", std::string("-I") + MingwInclude, "-I" + stubs};
    if (reading.language == SourceLanguage::Cpp)
    {
        // C++98: from 201103L on wincrypt.h gives an enum a base type (enum CertKeyType : DWORD),
        // which the parser does not read.
        parser.AddSymbol(u"__cplusplus", u"199711L");
        options.arguments.push_back("-std=c++98");
    }
    for (const FileParser::DefineSymbol& symbol : parser.DefineSymbols())
    {
        options.arguments.push_back("-D" + Platform::Utf16ToUtf8(symbol.Name) + "=" +
                                    Platform::Utf16ToUtf8(symbol.Value));
    }
    const std::filesystem::path windows = std::filesystem::path(MingwInclude) / "windows.h";
    DefinitionFileLineCollection locations;
    const std::shared_ptr<const IRootNamespace> root =
        parser.Parse(locations, Platform::FromHostPath(windows.string()));

    const OracleReport report = CheckRecordLayouts(*root, {windows}, options);
    RecordProperty("recordsChecked", static_cast<int>(report.recordsChecked));
    EXPECT_TRUE(report.disagreements.empty()) << Describe(report);
    EXPECT_TRUE(report.recordsNotNamed.empty())
        << "not found in the compiler's layouts:" << Listed(report.recordsNotNamed);
    EXPECT_TRUE(report.recordsNotDumped.empty())
        << "without a compiler layout:" << Listed(report.recordsNotDumped);
    EXPECT_EQ(UnknownErrors(report.compilerErrors), std::vector<std::string>());
    // The records that a wrong rule shifts first: declared alignment, the x64 context, flexible
    // arrays, a tagged member without a declarator, an interface.
    EXPECT_GT(report.recordsChecked, 2000u);
    for (const char* name : {"::_M128A", "::_XSAVE_FORMAT", "::_CONTEXT", "::_PACKEDEVENTINFO",
                             "::_MIDL_FORMAT_STRING", "::_userSTGMEDIUM", "::IUnknown", "::tagRECT"})
    {
        EXPECT_NE(std::find(report.checkedFullNames.begin(), report.checkedFullNames.end(), name),
                  report.checkedFullNames.end())
            << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Readings, WindowsHeadersLayoutTest,
                         testing::Values(Reading{"Win32C", LayoutTarget::Win32, SourceLanguage::C},
                                         Reading{"Win64C", LayoutTarget::Win64, SourceLanguage::C},
                                         Reading{"Win32Cpp", LayoutTarget::Win32, SourceLanguage::Cpp},
                                         Reading{"Win64Cpp", LayoutTarget::Win64, SourceLanguage::Cpp}),
                         [](const testing::TestParamInfo<Reading>& info)
                         { return std::string(info.param.name); });

} // namespace
