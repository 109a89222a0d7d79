// The macros of mingw-w64 `windows.h` read as C with the MSVC symbols of each target, decided
// against the tree of the same parse and stated to clang-14: the value of every Integer and
// Character macro (`_Static_assert((NAME) == (VALUE))`, exact for unsigned and 64-bit values, a
// pointer compared as the integer of its address), of every Floating one (the exact hexadecimal
// value) and of every String and WideString one (its length and code units, compared with
// `__builtin_memcmp` and `__builtin_wmemcmp`), and the type of each (a typedef of our type
// redefined as `__typeof__(NAME)`, which the compiler refuses, naming both, unless they are the
// same type). Every fact the compiler refuses must be listed, with its reason, in
// data/windows_macro_exceptions_<target>.txt; a new disagreement fails, and so does a listed one
// that now agrees. VANTREL_UPDATE_MACRO_EXCEPTIONS=1 rewrites the lists from what the run finds
// (keeping their opening comments), to be reviewed and committed. The encoding pairs of a few
// well-known names are checked with and without UNICODE.
#include "WindowsMacros.h"
#include "parser/platform/Text.h"
#include "support/TemporaryDirectory.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>

namespace VantrelTest
{
namespace
{

using Vantrel::Parser::LayoutTarget;
using Vantrel::Parser::MacroClassifier;
using Vantrel::Parser::MacroFacts;
using Vantrel::Parser::MacroInteger;
using Vantrel::Parser::MacroKind;

const char* const UpdateVariable = "VANTREL_UPDATE_MACRO_EXCEPTIONS";
constexpr std::size_t Chunks = 4;

std::string Utf8(std::u16string_view text)
{
    return Platform::Utf16ToUtf8(text);
}

std::string TargetName(LayoutTarget target)
{
    return target == LayoutTarget::Win64 ? "x64" : "x86";
}

std::string KindName(MacroKind kind)
{
    static const std::array<const char*, 8> names = {"Integer",  "String", "WideString", "Character",
                                                     "Floating", "Alias",  "NotAValue",  "FunctionLike"};
    return names[static_cast<std::size_t>(kind)];
}

// `value` as a C constant of its own signedness, exact whatever the other operand's type.
std::string ValueText(const MacroInteger& value)
{
    if (const auto* held = std::get_if<std::int64_t>(&value))
    {
        return *held == INT64_MIN ? "(-9223372036854775807LL - 1)" : std::to_string(*held) + "LL";
    }
    return std::to_string(std::get<std::uint64_t>(value)) + "ULL";
}

std::string ValueReason(const MacroInteger& value)
{
    return std::visit([](auto held) { return std::to_string(held); }, value);
}

// One statement to the compiler and the key of its entry in the list.
struct Fact
{
    std::string key;
    std::string statement;
    std::string ours;
};

// "extern char NAME_I[CONDITION ? 1 : -1];": the compiler folds the condition as far as it can,
// also what is no integer constant expression (an address, a floating or string comparison); a
// negative size, or a failure to fold (a variable length), is the disagreement.
std::string FoldedCheck(const std::string& condition, std::size_t index)
{
    return "extern char vantrel_value_" + std::to_string(index) + "[" + condition + " ? 1 : -1];";
}

// "typedef TYPE T_I; typedef __typeof__(NAME) T_I;", which the compiler refuses unless both are
// the same type.
// `dimension` is the bracket of an array type ("[5]").
Fact TypeFact(const std::string& name, const std::string& type, std::size_t index,
              const std::string& dimension = {})
{
    const std::string alias = "vantrel_type_" + std::to_string(index);
    return Fact{name + " type",
                "typedef " + type + " " + alias + dimension + "; typedef __typeof__(" + name + ") " + alias +
                    ";",
                "ours '" + type + dimension + "'"};
}

// `units` as a C literal of escapes alone, so that no escape can run into the next character.
std::string EscapedLiteral(std::u16string_view units, bool wide)
{
    std::string literal = wide ? "L\"" : "\"";
    for (const char16_t unit : units)
    {
        std::array<char, 8> escape{};
        std::snprintf(escape.data(), escape.size(), wide ? "\\x%04x" : "\\x%02x",
                      static_cast<unsigned>(unit));
        literal += escape.data();
    }
    return literal + "\"";
}

// The value and the type of the Integer, Character, Floating, String or WideString macro `name`.
std::vector<Fact> FactsOf(const std::string& name, const MacroFacts& facts, std::size_t index)
{
    std::vector<Fact> result;
    if (facts.kind == MacroKind::String || facts.kind == MacroKind::WideString)
    {
        const bool wide = facts.kind == MacroKind::WideString;
        const std::string ours = EscapedLiteral(facts.string, wide);
        const std::string compare =
            wide ? "__builtin_wmemcmp(" + name + ", " + ours + ", sizeof(" + ours + ") / 2)"
                 : "__builtin_memcmp(" + name + ", " + ours + ", sizeof(" + ours + "))";
        result.push_back(
            Fact{name + " value",
                 FoldedCheck("sizeof(" + name + ") == sizeof(" + ours + ") && " + compare + " == 0", index),
                 "ours " + ours});
        result.push_back(TypeFact(name, wide ? "unsigned short" : "char", index,
                                  "[" + std::to_string(facts.string.size() + 1) + "]"));
        return result;
    }
    const std::string type = Utf8(facts.constantType);
    if (facts.kind == MacroKind::Floating)
    {
        std::array<char, 64> value{};
        std::snprintf(value.data(), value.size(), "%a", *facts.floating);
        const std::string suffix = type == "float" ? "f" : (type == "long double" ? "L" : "");
        result.push_back(Fact{name + " value",
                              FoldedCheck("(" + name + ") == " + value.data() + suffix, index),
                              "ours " + std::string(value.data())});
        result.push_back(TypeFact(name, type, index));
        return result;
    }
    // An unsigned value, and a pointer's address (zero-extended by the conversion), as an unsigned
    // long long; the compiler folds an address only outside integer constant expressions.
    const bool isUnsigned = std::holds_alternative<std::uint64_t>(*facts.integer);
    const std::string equal = (isUnsigned ? "(unsigned long long)(" + name + ")" : "(" + name + ")") +
                              " == " + ValueText(*facts.integer);
    result.push_back(Fact{name + " value",
                          isUnsigned ? FoldedCheck(equal, index) : "_Static_assert(" + equal + ", \"\");",
                          "ours " + ValueReason(*facts.integer)});
    result.push_back(TypeFact(name, type, index));
    return result;
}

// Compiles one chunk whose first statement is fact `first`; the first error of each refused fact.
std::map<std::size_t, std::string> CompileChunk(const std::string& command,
                                                const std::filesystem::path& input,
                                                const std::filesystem::path& errors, std::size_t first)
{
    RunCommand(command);
    static const std::regex place(R"(^(.+?):(\d+):\d+: (error|fatal error): (.*)$)");
    std::map<std::size_t, std::string> refused;
    std::ifstream in(errors);
    std::string line;
    while (std::getline(in, line))
    {
        std::smatch match;
        // Line 1 is the include. The headers' own errors (their `#error` for an architecture the
        // compiler does not announce under -undef) belong to no fact.
        if (std::regex_match(line, match, place) && match[1].str() == input.string())
        {
            if (const std::size_t number = std::stoul(match[2].str()); number > 1)
            {
                refused.emplace(first + number - 2, match[4].str());
            }
        }
    }
    return refused;
}

// The statements of `facts` in chunks compiled side by side; the first error of each refused one.
std::map<std::size_t, std::string> Refused(const std::vector<Fact>& facts, const WindowsMacros& macros,
                                           LayoutTarget target)
{
    TemporaryDirectory directory("vantrel-macro-oracle");
    std::vector<std::future<std::map<std::size_t, std::string>>> runs;
    const std::size_t size = (facts.size() + Chunks - 1) / Chunks;
    for (std::size_t chunk = 0; chunk * size < facts.size(); ++chunk)
    {
        const std::filesystem::path input = directory.HostPath("check" + std::to_string(chunk) + ".c");
        const std::filesystem::path errors = directory.HostPath("errors" + std::to_string(chunk) + ".txt");
        const std::size_t first = chunk * size;
        const std::size_t last = std::min(facts.size(), first + size);
        {
            std::ofstream out(input);
            out << "#include <windows.h>\n";
            for (std::size_t i = first; i < last; ++i)
            {
                out << facts[i].statement << "\n";
            }
        }
        std::string command = "clang-14 --target=" + TargetTriple(target) +
                              " -x c -fsyntax-only -ferror-limit=0 -Wno-everything";
        for (const std::string& argument : macros.compilerArguments)
        {
            command += " '" + argument + "'";
        }
        command += " " + input.string() + " > /dev/null 2> " + errors.string();
        runs.push_back(std::async(std::launch::async, CompileChunk, command, input, errors, first));
    }
    std::map<std::size_t, std::string> refused;
    for (auto& run : runs)
    {
        refused.merge(run.get());
    }
    return refused;
}

// "ours 'A', compiler 'B'" from the compiler's typedef redefinition message; others as they are.
std::string CompilerView(const std::string& message)
{
    static const std::regex redefinition(
        R"(typedef redefinition with different types \('(.*?)'(?: \(aka '(.*?)'\))? vs '(.*?)'(?: \(aka '(.*?)'\))?\))");
    std::smatch match;
    if (std::regex_search(message, match, redefinition))
    {
        return "compiler '" + (match[2].matched ? match[2] : match[1]).str() + "'";
    }
    if (message.rfind("static_assert failed", 0) == 0 ||
        message.find("variable length array") != std::string::npos)
    {
        return "compiler's value differs";
    }
    return "compiler: " + message;
}

std::filesystem::path ListPath(LayoutTarget target)
{
    return std::filesystem::path(VANTREL_SOURCE_DIR) / "tests/macrokinds/data" /
           ("windows_macro_exceptions_" + TargetName(target) + ".txt");
}

// The entries of a list by key ("NAME value", "NAME type"); its opening comment lines.
std::map<std::string, std::string> ReadList(const std::filesystem::path& path,
                                            std::vector<std::string>& comments)
{
    std::map<std::string, std::string> entries;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
    {
        if (line.empty() || line[0] == '#')
        {
            if (entries.empty())
            {
                comments.push_back(line);
            }
            continue;
        }
        const std::size_t reason = line.find("  # ");
        entries.emplace(line.substr(0, reason), reason == std::string::npos ? "" : line.substr(reason + 4));
    }
    return entries;
}

class WindowsMacrosTest : public testing::TestWithParam<LayoutTarget>
{
protected:
    void SetUp() override
    {
        if (!WindowsMacrosAvailable())
        {
            GTEST_SKIP() << "clang-14 or the mingw-w64 headers are not installed";
        }
    }
};

TEST_P(WindowsMacrosTest, EveryValueAndTypeAgreesWithTheCompilerOrIsListed)
{
    const LayoutTarget target = GetParam();
    const std::unique_ptr<WindowsMacros> macros = ReadWindowsMacros(WindowsReading{target, false});
    const MacroClassifier classifier(*macros->root);
    std::map<MacroKind, std::size_t> counts;
    std::map<std::string, std::size_t> reasons;
    std::vector<Fact> facts;
    for (std::size_t i = 0; i < macros->sources.size(); ++i)
    {
        const MacroFacts decided = classifier.Classify(macros->sources[i]);
        ++counts[decided.kind];
        if (decided.kind == MacroKind::NotAValue)
        {
            const std::string reason = Utf8(decided.reason);
            ++reasons[reason.substr(0, reason.find(':'))];
        }
        if (decided.kind != MacroKind::Alias && decided.kind != MacroKind::NotAValue &&
            decided.kind != MacroKind::FunctionLike)
        {
            for (Fact& fact : FactsOf(Utf8(macros->names[i]), decided, i))
            {
                facts.push_back(std::move(fact));
            }
        }
    }
    std::cout << TargetName(target) << ": " << macros->sources.size() << " macros;";
    for (const auto& [kind, count] : counts)
    {
        std::cout << " " << KindName(kind) << " " << count;
    }
    std::cout << "\n" << TargetName(target) << " reasons:";
    for (const auto& [reason, count] : reasons)
    {
        std::cout << " '" << reason << "' " << count << ";";
    }
    std::cout << "\n";
    EXPECT_GT(counts[MacroKind::Integer], 10000u);
    // A few of the values a broken evaluation would lose first.
    const std::uint64_t allOnes = target == LayoutTarget::Win64 ? UINT64_MAX : UINT32_MAX;
    const std::tuple<const char16_t*, MacroInteger, const char16_t*> known[] = {
        {u"WM_PAINT", MacroInteger(std::int64_t(15)), u"int"},
        {u"INVALID_HANDLE_VALUE", MacroInteger(allOnes), u"HANDLE"},
        {u"E_OUTOFMEMORY", MacroInteger(std::int64_t(-2147024882)), u"HRESULT"},
        {u"MAXDWORD", MacroInteger(std::uint64_t(UINT32_MAX)), u"unsigned int"},
    };
    for (const auto& [name, value, type] : known)
    {
        SCOPED_TRACE(Utf8(name));
        const auto found = std::ranges::find(macros->names, std::u16string(name));
        ASSERT_NE(found, macros->names.end());
        const MacroFacts decided = classifier.Classify(macros->sources[found - macros->names.begin()]);
        EXPECT_EQ(decided.kind, MacroKind::Integer);
        EXPECT_EQ(decided.integer, value);
        EXPECT_EQ(decided.constantType, type);
    }

    const std::map<std::size_t, std::string> refused = Refused(facts, *macros, target);
    std::map<std::string, std::string> found;
    for (const auto& [index, message] : refused)
    {
        found.emplace(facts[index].key, facts[index].ours + ", " + CompilerView(message));
    }
    std::cout << TargetName(target) << ": " << facts.size() << " facts stated, " << found.size()
              << " refused\n";
    const std::filesystem::path listPath = ListPath(target);
    std::vector<std::string> comments;
    const std::map<std::string, std::string> listed = ReadList(listPath, comments);
    if (std::getenv(UpdateVariable) != nullptr)
    {
        std::filesystem::create_directories(listPath.parent_path());
        std::ofstream out(listPath);
        for (const std::string& comment : comments)
        {
            out << comment << "\n";
        }
        for (const auto& [key, reason] : found)
        {
            out << key << "  # " << reason << "\n";
        }
        std::cout << "rewrote " << listPath.string() << " with " << found.size() << " entries\n";
        return;
    }
    std::string unlisted;
    for (const auto& [key, reason] : found)
    {
        if (listed.count(key) == 0)
        {
            unlisted += "\n" + key + "  # " + reason;
        }
    }
    std::string stale;
    for (const auto& [key, reason] : listed)
    {
        if (found.count(key) == 0)
        {
            stale += "\n" + key;
        }
    }
    EXPECT_TRUE(unlisted.empty()) << "facts the compiler refuses that " << listPath.string()
                                  << " does not list (mend them, or list them with " << UpdateVariable
                                  << "=1):" << unlisted;
    EXPECT_TRUE(stale.empty()) << "listed facts that now agree; take them out of " << listPath.string()
                               << " (" << UpdateVariable << "=1 does):" << stale;
}

INSTANTIATE_TEST_SUITE_P(Targets, WindowsMacrosTest,
                         testing::Values(LayoutTarget::Win32, LayoutTarget::Win64),
                         [](const testing::TestParamInfo<LayoutTarget>& info)
                         { return TargetName(info.param); });

class WindowsEncodingPairsTest : public testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        if (!WindowsMacrosAvailable())
        {
            GTEST_SKIP() << "clang-14 or the mingw-w64 headers are not installed";
        }
    }
};

TEST_P(WindowsEncodingPairsTest, WellKnownNamesHaveTheirPairs)
{
    const bool unicode = GetParam();
    const std::unique_ptr<WindowsMacros> macros =
        ReadWindowsMacros(WindowsReading{LayoutTarget::Win32, unicode});
    const MacroClassifier classifier(*macros->root);
    std::vector<MacroFacts> facts;
    for (const Vantrel::Parser::MacroSource& source : macros->sources)
    {
        facts.push_back(classifier.Classify(source));
        if (source.name == u"CreateFile")
        {
            ASSERT_EQ(facts.back().kind, MacroKind::Alias);
            EXPECT_EQ(facts.back().aliasTarget->Name(), unicode ? u"CreateFileW" : u"CreateFileA");
        }
    }
    const std::vector<Vantrel::Parser::EncodingPairFacts> pairs =
        classifier.EncodingPairs(macros->sources, facts);
    std::map<std::u16string, const Vantrel::Parser::EncodingPairFacts*> byName;
    for (const Vantrel::Parser::EncodingPairFacts& pair : pairs)
    {
        EXPECT_TRUE(byName.emplace(pair.name, &pair).second) << Utf8(pair.name);
    }
    EXPECT_TRUE(std::is_sorted(pairs.begin(), pairs.end(),
                               [](const auto& left, const auto& right) { return left.name < right.name; }));
    for (const char16_t* name :
         {u"CreateFile", u"MessageBox", u"WNDCLASS", u"LPWNDCLASS", u"SendMessage", u"GetModuleHandle"})
    {
        SCOPED_TRACE(Utf8(name));
        const auto found = byName.find(name);
        ASSERT_NE(found, byName.end());
        EXPECT_EQ(found->second->ansi->Name(), std::u16string(name) + u"A");
        EXPECT_EQ(found->second->wide->Name(), std::u16string(name) + u"W");
        EXPECT_EQ(found->second->ansi->Kind(), found->second->wide->Kind());
    }
    std::cout << (unicode ? "UNICODE: " : "ANSI: ") << pairs.size() << " encoding pairs\n";
    EXPECT_GT(pairs.size(), 1000u);
}

INSTANTIATE_TEST_SUITE_P(Encodings, WindowsEncodingPairsTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info)
                         { return std::string(info.param ? "Unicode" : "Ansi"); });

} // namespace
} // namespace VantrelTest
