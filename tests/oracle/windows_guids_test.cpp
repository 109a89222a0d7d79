// Every GUID the library reads from mingw-w64 windows.h, objbase.h and shlobj.h, on both Windows
// targets, against clang-14's bytes for the same calls:
// - variables (read as C): the value of each DEFINE_GUID variable, read without INITGUID (the
//   expansion keeps only `extern const GUID NAME`) and with it, against the constants the compiler
//   makes of the same headers under INITGUID (with the headers that hold GUIDs included once more,
//   since shlobj.h reads shlguid.h only without INITGUID); and every GUID the compiler defines must
//   be one the library reports, so the counts agree too;
// - record uuids (read as C++): MIDL_INTERFACE, DECLSPEC_UUID and __CRT_UUID_DECL, against the
//   compiler's __uuidof of the same strings and its evaluation of the same numbers.
// Every disagreement must be listed, with its reason, in data/windows_guid_exceptions_<target>.txt;
// a new one fails, and so does a listed one that now agrees. VANTREL_UPDATE_ORACLE_EXCEPTIONS=1
// rewrites the lists (keeping their opening comments).
#include "DeclarationOracle.h"
#include "ExceptionList.h"
#include "GuidOracle.h"
#include "parser/platform/Files.h"
#include "parser/platform/Text.h"
#include "vantrel/parser/FileParser.h"
#include "vantrel/parser/MsvcSymbols.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <set>

namespace
{

using namespace VantrelTest;
using Vantrel::Parser::DefinitionFileLineCollection;
using Vantrel::Parser::FileParser;
using Vantrel::Parser::Guid;
using Vantrel::Parser::IClassStructBase;
using Vantrel::Parser::IRootNamespace;
using Vantrel::Parser::IScope;
using Vantrel::Parser::LayoutTarget;

const char* const MingwInclude = "/usr/share/mingw-w64/include";
const char* const UpdateVariable = "VANTREL_UPDATE_ORACLE_EXCEPTIONS";
const char* const Headers[] = {"windows.h", "objbase.h", "shlobj.h"};

// What one reading of the headers by the library gives.
struct LibraryGuids
{
    std::map<std::string, Guid> values;
    // The headers that hold them, as host paths.
    std::set<std::string> headers;
    // Typedef names to the name of the record they stand for.
    std::map<std::string, std::string> typedefRecords;
};

class Reader
{
public:
    explicit Reader(LayoutTarget target)
        : mTarget(target), mStubs(std::string(VANTREL_SOURCE_DIR) + "/bench/stubs")
    {
    }

    // The parser with the include directories and MSVC symbols of the target, and `extra` symbols.
    void SetUp(FileParser& parser, const std::vector<std::pair<std::u16string, std::u16string>>& extra) const
    {
        parser.AddIncludePath(Platform::FromHostPath(mStubs));
        parser.AddIncludePath(Platform::FromHostPath(MingwInclude));
        parser.SetTarget(mTarget);
        for (const auto& [name, value] : Vantrel::Parser::MsvcPresetSymbols(mTarget))
        {
            parser.AddSymbol(name, value);
        }
        for (const auto& [name, value] : extra)
        {
            parser.AddSymbol(name, value);
        }
    }

    // The compiler's options for the same symbols.
    DeclarationOracleOptions Options(const FileParser& parser) const
    {
        DeclarationOracleOptions options;
        options.target = mTarget;
        options.arguments = {"-undef", std::string("-I") + MingwInclude, "-I" + mStubs};
        for (const FileParser::DefineSymbol& symbol : parser.DefineSymbols())
        {
            if (symbol.Name != u"__cplusplus")
            {
                options.arguments.push_back("-D" + Platform::Utf16ToUtf8(symbol.Name) + "=" +
                                            Platform::Utf16ToUtf8(symbol.Value));
            }
        }
        return options;
    }

    std::shared_ptr<const IRootNamespace> Parse(FileParser& parser,
                                                DefinitionFileLineCollection& locations) const
    {
        std::vector<std::u16string> paths;
        for (const char* header : Headers)
        {
            paths.push_back(Platform::FromHostPath((std::filesystem::path(MingwInclude) / header).string()));
        }
        return parser.Parse(locations, paths);
    }

private:
    LayoutTarget mTarget;
    std::string mStubs;
};

// The source that includes the headers, after `prelude`.
std::string HeadersSource(const std::string& prelude)
{
    std::string source = prelude;
    for (const char* header : Headers)
    {
        source += std::string("#include <") + header + ">\n";
    }
    return source;
}

LibraryGuids VariableGuids(const IScope& scope, const DefinitionFileLineCollection& locations)
{
    LibraryGuids guids;
    for (const auto& variable : scope.Variables())
    {
        if (const std::optional<Guid> guid = variable->GuidValue())
        {
            guids.values.emplace(variable->NameUtf8(), *guid);
            guids.headers.insert(Platform::ToHostPath(locations.GetDefinitionFilePath(*variable)));
        }
    }
    return guids;
}

void CollectRecords(const IScope& scope, const std::string& prefix, LibraryGuids& guids)
{
    const auto add = [&](const IClassStructBase& record)
    {
        if (const std::optional<Guid> uuid = record.Uuid())
        {
            guids.values.emplace(prefix + record.NameUtf8(), *uuid);
        }
    };
    for (const auto& record : scope.Classes())
    {
        add(*record);
    }
    for (const auto& record : scope.Structs())
    {
        add(*record);
    }
    for (const auto& record : scope.Interfaces())
    {
        add(*record);
    }
    for (const auto& typedefinition : scope.Typedefs())
    {
        const auto target = typedefinition->Type()->Definition();
        if (typedefinition->PointersAndReferences().empty() &&
            dynamic_cast<const IClassStructBase*>(target.get()) != nullptr)
        {
            guids.typedefRecords.emplace(prefix + typedefinition->NameUtf8(), prefix + target->NameUtf8());
        }
    }
    for (const auto& space : scope.Namespaces())
    {
        CollectRecords(*space->Members(), prefix + space->NameUtf8() + "::", guids);
    }
}

// Compares the library's GUIDs of `kind` with the compiler's; `required`, the names the compiler
// has that the library must report too.
void Compare(const std::string& key, const LibraryGuids& ours, const CompilerGuids& theirs, bool required,
             std::vector<ListedFact>& found)
{
    for (const auto& [name, guid] : ours.values)
    {
        const auto match = theirs.values.find(name);
        if (match == theirs.values.end())
        {
            found.push_back({key + " " + name + " unknown", "ours " + guid.ToString() + ", compiler none"});
        }
        else if (match->second != guid)
        {
            found.push_back({key + " " + name + " disagrees",
                             "ours " + guid.ToString() + ", compiler " + match->second.ToString()});
        }
    }
    if (!required)
    {
        return;
    }
    for (const auto& [name, guid] : theirs.values)
    {
        if (ours.values.count(name) == 0)
        {
            found.push_back({key + " " + name + " unreported", "ours none, compiler " + guid.ToString()});
        }
    }
}

// The compiler's record uuids by the names of the records the library gives them: a mark names a
// typedef where the library names the record.
CompilerGuids ByRecordName(const CompilerGuids& theirs, const LibraryGuids& ours)
{
    CompilerGuids named;
    for (const auto& [name, guid] : theirs.values)
    {
        const auto record = ours.typedefRecords.find(name);
        named.values.emplace(
            record != ours.typedefRecords.end() && ours.values.count(name) == 0 ? record->second : name,
            guid);
    }
    return named;
}

std::filesystem::path ListPath(LayoutTarget target)
{
    return std::filesystem::path(VANTREL_SOURCE_DIR) / "tests/oracle/data" /
           (std::string("windows_guid_exceptions_") + TargetName(target) + ".txt");
}

class WindowsGuidsTest : public testing::TestWithParam<LayoutTarget>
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

TEST_P(WindowsGuidsTest, EveryGuidAgreesWithTheCompilerOrIsListed)
{
    const LayoutTarget target = GetParam();
    const std::string prefix = TargetName(target);
    const Reader reader(target);
    std::vector<ListedFact> found;

    // Variables, read as C without and with INITGUID.
    FileParser plainParser;
    reader.SetUp(plainParser, {});
    DefinitionFileLineCollection plainLocations;
    const auto plainRoot = reader.Parse(plainParser, plainLocations);
    const LibraryGuids plain = VariableGuids(*plainRoot->Members(), plainLocations);
    FileParser initParser;
    reader.SetUp(initParser, {{u"INITGUID", u"1"}});
    DefinitionFileLineCollection initLocations;
    const auto initRoot = reader.Parse(initParser, initLocations);
    const LibraryGuids initialised = VariableGuids(*initRoot->Members(), initLocations);

    std::string variableSource = HeadersSource("#define INITGUID\n");
    for (const std::string& header : plain.headers)
    {
        if (std::filesystem::exists(header))
        {
            variableSource += "#include \"" + header + "\"\n";
        }
    }
    const CompilerGuids compilerVariables =
        GuidDefinitions(PreprocessWithCompiler(variableSource, "c", reader.Options(plainParser)),
                        reader.Options(plainParser));
    Compare(prefix + " guid", plain, compilerVariables, true, found);
    Compare(prefix + " initguid", initialised, compilerVariables, false, found);
    for (const std::string& name : compilerVariables.redefined)
    {
        found.push_back({prefix + " guid " + name + " redefined", "the compiler's text defines it twice"});
    }

    // Record uuids, read as C++.
    FileParser recordParser;
    reader.SetUp(recordParser, {{u"__cplusplus", u"199711L"}});
    DefinitionFileLineCollection recordLocations;
    const auto recordRoot = reader.Parse(recordParser, recordLocations);
    LibraryGuids records;
    CollectRecords(*recordRoot->Members(), "", records);
    DeclarationOracleOptions recordOptions = reader.Options(recordParser);
    recordOptions.arguments.push_back("-std=c++98");
    const CompilerGuids compilerRecords =
        ByRecordName(RecordUuids(PreprocessWithCompiler(HeadersSource(UuidPrelude()), "c++", recordOptions),
                                 recordOptions),
                     records);
    Compare(prefix + " uuid", records, compilerRecords, true, found);

    std::cout << prefix << ": " << plain.values.size() << " GUID variables (" << initialised.values.size()
              << " with INITGUID), compiler " << compilerVariables.values.size() << "; "
              << records.values.size() << " record uuids, compiler " << compilerRecords.values.size() << "; "
              << found.size() << " disagreements\n";

    // The oracle itself works: the readings are not empty, and the best-known values agree.
    EXPECT_GT(plain.values.size(), 1000u);
    EXPECT_GT(compilerVariables.values.size(), 700u);
    EXPECT_GT(records.values.size(), 600u);
    const Guid unknown = *Guid::Parse("{00000000-0000-0000-C000-000000000046}");
    EXPECT_EQ(plain.values.at("IID_IUnknown"), unknown);
    EXPECT_EQ(compilerVariables.values.at("IID_IUnknown"), unknown);
    EXPECT_EQ(records.values.at("IUnknown"), unknown);
    EXPECT_EQ(compilerRecords.values.at("IUnknown"), unknown);

    std::sort(found.begin(), found.end(),
              [](const ListedFact& a, const ListedFact& b) { return a.key < b.key; });
    const std::filesystem::path listPath = ListPath(target);
    if (HoldToList(found, listPath, UpdateVariable, "GUIDs"))
    {
        return;
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, WindowsGuidsTest, testing::Values(LayoutTarget::Win32, LayoutTarget::Win64),
                         [](const testing::TestParamInfo<LayoutTarget>& info)
                         { return std::string(TargetName(info.param)); });

} // namespace
