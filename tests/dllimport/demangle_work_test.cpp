// The pre-check before the demangler: names built to blow the demangler up come back unchanged (or
// as their qualified name alone, where that is small), the bound it computes holds over what the
// demangler writes, it refuses what the demangler cannot read wherever it knows the names referred
// back to and leaves the verdict to the demangler where it does not, and no real name (every
// export of template-heavy libraries built here for both targets) is refused or undecorated
// otherwise than by the demangler alone.
#include "dllimport/platform/DemangleWork.h"
#include "dllimport/platform/Undecorate.h"
#include "parser/platform/Text.h"
#include "tests/dllimport/DemanglerAlone.h"
#include "tests/dllimport/TestDlls.h"
#include "vantrel/dllimport/DllSymbolImporter.h"
#include "vantrel/dllimport/FunctionNameUndecorator.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <llvm/Demangle/MicrosoftDemangle.h>
#include <optional>
#include <string>
#include <vector>

namespace
{

using Platform::EstimateDemangleWork;
using Platform::MaxDemangleWork;
using Vantrel::DllImport::FunctionNameUndecorator;
using VantrelTest::NestedTemplateBackReferences;
using VantrelTest::ScopeBackReferences;

// The length of the whole declaration the demangler writes, or nothing when it cannot read the name.
std::optional<std::size_t> DemangledLength(const std::string& name)
{
    llvm::ms_demangle::Demangler demangler;
    llvm::itanium_demangle::StringView view(name.data(), name.data() + name.size());
    const llvm::ms_demangle::SymbolNode* symbol = demangler.parse(view);
    if (demangler.Error || symbol == nullptr)
    {
        return std::nullopt;
    }
    return symbol->toString().size();
}

// The hostile names, each a template or a local scope or an argument around a blow-up, with the
// qualified name that the name-only undecoration gives: empty where the name itself blows up.
struct HostileName
{
    const char* label;
    std::string name;
    std::string qualifiedName;
};

std::vector<HostileName> HostileNames()
{
    // The blow-up of the 286-byte name as the type of a parameter.
    const std::string type = NestedTemplateBackReferences(10, 8).substr(5);
    const std::string function = "?f@@YAX" + type.substr(0, type.size() - 1) + "@Z";
    return {
        {"ten references, eight levels", NestedTemplateBackReferences(10, 8), "x"},
        {"ten references, nine levels", NestedTemplateBackReferences(10, 9), "x"},
        {"ten references, as deep as 4096 bytes allow", NestedTemplateBackReferences(10, 120), "x"},
        {"two references, as deep as 4096 bytes allow", NestedTemplateBackReferences(2, 400), "x"},
        {"function parameters", VantrelTest::NestedParameterBackReferences(), "f"},
        {"inside a local scope", "?y@?1?" + function + "@4HA", ""},
        {"behind a member pointer argument", "??$g@$1" + function + "@@YAXXZ", ""},
        {"the scope of the name, eight levels", ScopeBackReferences(8), ""},
        {"the scope of the name, nine levels", ScopeBackReferences(9), ""},
    };
}

TEST(DemangleWork, HostileNamesFitTheLengthThatIsUndecorated)
{
    EXPECT_EQ(NestedTemplateBackReferences(10, 8).size(), 286u);
    EXPECT_EQ(NestedTemplateBackReferences(10, 9).size(), 320u);
    EXPECT_EQ(ScopeBackReferences(8).size(), 285u);
    EXPECT_EQ(ScopeBackReferences(9).size(), 319u);
    for (const HostileName& hostile : HostileNames())
    {
        EXPECT_LE(hostile.name.size(), Platform::MaxDecoratedNameLength) << hostile.label;
    }
}

// The declaration comes back unchanged; the name alone is the qualified name where that is small,
// and otherwise the name unchanged, which the function name keeps whole: it is never empty.
TEST(DemangleWork, NamesThatBlowUpTheDemanglerComeBackUnchanged)
{
    for (const HostileName& hostile : HostileNames())
    {
        const Platform::DemangleWork work = EstimateDemangleWork(hostile.name, MaxDemangleWork);
        EXPECT_TRUE(work.followed) << hostile.label;
        EXPECT_GT(work.characters, MaxDemangleWork) << hostile.label;
        const std::string unchanged = hostile.name.substr(0, 2047);
        EXPECT_EQ(VantrelTest::Undecorate(hostile.name, Platform::UNDNAME_COMPLETE), unchanged)
            << hostile.label;
        EXPECT_EQ(VantrelTest::Undecorate(hostile.name, Platform::UNDNAME_NAME_ONLY),
                  hostile.qualifiedName.empty() ? unchanged : hostile.qualifiedName)
            << hostile.label;
        const std::u16string wide = Platform::AnsiToWide(hostile.name);
        EXPECT_EQ(FunctionNameUndecorator::UndecorateToDeclaration(wide), wide.substr(0, 2047))
            << hostile.label;
        EXPECT_EQ(FunctionNameUndecorator::UndecorateToName(wide),
                  hostile.qualifiedName.empty() ? wide.substr(0, 2047)
                                                : Platform::AnsiToWide(hostile.qualifiedName))
            << hostile.label;
    }
}

// The name alone of a name too large to undecorate is its qualified name as the demangler gives
// it for the symbol: with its scopes, templates and structors.
TEST(DemangleWork, TheNameAloneOfANameTooLargeIsItsQualifiedName)
{
    const std::string type = NestedTemplateBackReferences(10, 8).substr(5);
    const std::string parameter = type.substr(0, type.size() - 1);
    const struct
    {
        std::string name;
        const char* qualifiedName;
    } cases[] = {
        {"?x@?$B@H@ns@@2" + type, "ns::B<int>::x"},
        {"?f@C@ns@@QAEX" + parameter + "@Z", "ns::C::f"},
        {"??0C@ns@@QAE@" + parameter + "@Z", "ns::C::C"},
        {"??$f@H@ns@@YAX" + parameter + "@Z", "ns::f<int>"},
    };
    for (const auto& hostile : cases)
    {
        ASSERT_GT(EstimateDemangleWork(hostile.name, MaxDemangleWork).characters, MaxDemangleWork)
            << hostile.name;
        EXPECT_EQ(VantrelTest::Undecorate(hostile.name, Platform::UNDNAME_NAME_ONLY), hostile.qualifiedName);
        EXPECT_EQ(VantrelTest::Undecorate(hostile.name, Platform::UNDNAME_COMPLETE),
                  hostile.name.substr(0, 2047));
    }
}

TEST(DemangleWork, ALibraryExportingAHostileNameListsIt)
{
    const std::string& path = VantrelTest::BuiltImage(VantrelTest::HostileLibrary());
    const std::vector<Vantrel::DllImport::DllExportedSymbol> symbols =
        Vantrel::DllImport::DllSymbolImporter::ImportSymbols(Platform::Utf8ToUtf16(path));
    ASSERT_EQ(symbols.size(), 1u);
    EXPECT_EQ(symbols[0].SymbolName(), Platform::AnsiToWide(NestedTemplateBackReferences(10, 8)));
    EXPECT_EQ(symbols[0].FunctionName(), u"x");
}

// Blow-ups small enough for the demangler, and names whose remembered templates render alike.
TEST(DemangleWork, BoundsWhatTheDemanglerWrites)
{
    std::vector<std::string> names;
    for (int levels = 0; levels <= 3; ++levels)
    {
        names.push_back(NestedTemplateBackReferences(10, levels));
        names.push_back(NestedTemplateBackReferences(3, 2 * levels));
    }
    // A<int> spelled twice takes one slot of the table: V2 is the large B after it.
    const std::string large = NestedTemplateBackReferences(10, 2);
    names.push_back("?f@@YAXV?$A@H@@V?$A@$$CAH@@V?$B@" + large.substr(5, large.size() - 6) +
                    "@@V2@V2@V2@V2@@Z");
    names.push_back("?f@@YAXV?$A@HH@@V?$A@$$CAH$$CAH@@V1@@Z");
    // Constructor templates spelled alike render their own classes, A<int> and B<int>.
    names.push_back("??$g@$1??$?0H@A@@QAE@H@Z$1??$?0H@B@@QAE@H@Z@@YAXXZ");
    names.push_back("?f@@YAXP6AXH@ZP6AX0000@ZP6AX1111@ZP6AX2222@Z@Z");
    for (const std::string& name : names)
    {
        const Platform::DemangleWork work = EstimateDemangleWork(name, MaxDemangleWork);
        const std::optional<std::size_t> length = DemangledLength(name);
        ASSERT_TRUE(work.followed) << name;
        ASSERT_LE(work.characters, MaxDemangleWork) << name;
        if (length)
        {
            EXPECT_GE(work.characters, *length) << name;
        }
    }
}

TEST(DemangleWork, StopsCountingPastTheLimit)
{
    const std::string name = NestedTemplateBackReferences(10, 3);
    const Platform::DemangleWork whole = EstimateDemangleWork(name, MaxDemangleWork);
    ASSERT_GT(whole.characters, 1000u);
    const Platform::DemangleWork cut = EstimateDemangleWork(name, 1000);
    EXPECT_TRUE(cut.followed);
    EXPECT_EQ(cut.characters, 1001u);
}

// Past the limit the walk still reads the name to its end: a name too large that the demangler
// would reject is not followed, and its name alone is not given either.
TEST(DemangleWork, PastTheLimitFollowsOnlyWhatTheDemanglerReads)
{
    const std::string name = NestedTemplateBackReferences(10, 3);
    const std::string names[] = {
        name,
        name.substr(0, name.size() - 1) + "_",
        name.substr(0, name.size() - 3) + "A",
        name + "@",
        "?f@@YAX" + name.substr(5, name.size() - 6) + "_@Z",
    };
    for (const std::string& candidate : names)
    {
        const Platform::DemangleWork cut = EstimateDemangleWork(candidate, 1000);
        EXPECT_EQ(cut.characters, 1001u) << candidate;
        EXPECT_EQ(cut.followed, DemangledLength(candidate).has_value()) << candidate;
    }
    const std::string large = NestedTemplateBackReferences(10, 8);
    const std::string rejected = large.substr(0, large.size() - 1) + "_";
    EXPECT_EQ(VantrelTest::Undecorate(rejected, Platform::UNDNAME_NAME_ONLY), rejected);
    EXPECT_EQ(VantrelTest::Undecorate(large, Platform::UNDNAME_NAME_ONLY), "x");
}

// Where the pre-check knows every name referred back to, it follows a name only where the demangler
// reads it.
TEST(DemangleWork, RefusesWhatTheDemanglerCannotRead)
{
    const char* const names[] = {
        "?",
        "?x",
        "?x@@",
        "?x@@3",
        "?x@@3HA",
        "?x@@3H",
        "?f@@YAXV1@@Z",
        "?f@@YAX0@Z",
        "?f@@YAXH0@Z",
        "?f@@YAXPAH0@Z",
        ".H",
        ".Hx",
        "??@abc",
        "??@abc@",
        "??_C@_0",
        "??_C@_05CJBACGMB@hello?$AA@",
        "??_7A@@6B@",
        "??_A",
        "?f@@_AXXZ",
        "?f@@YAXHZ",
        "?f@@YAXHZZ",
        "??$f@$0A@@@YAXXZ",
        "??$f@$0@@@YAXXZ",
        "??0A@@QAE@XZ",
        "??0@@QAE@XZ",
        "??BA@@QAEHXZ",
        "??BA@@3HA",
        "?x@?1??f@@YAXXZ@4HA",
        // A simple name with an angle bracket is no template of another name: the table holds
        // six names, and slot 6 is empty.
        "?e@?$a@@<@G@o@t@G@6@9",
        "?e@?$a@@a<@a<>@a<H>@2@3@4@5@6@3HA",
        "?e@?$a@@a<@a<>@a<H>@2@3@4@5@3HA",
    };
    for (const char* name : names)
    {
        const Platform::DemangleWork work = EstimateDemangleWork(name, MaxDemangleWork);
        EXPECT_TRUE(work.exact) << name;
        EXPECT_EQ(work.followed, DemangledLength(name).has_value()) << name;
    }
}

// Where two remembered names might render alike, the pre-check cannot tell whether a later slot is
// filled: it follows the reference within its bound, and the demangler's verdict is the result.
TEST(DemangleWork, WhereNamesMightRenderAlikeTheDemanglerDecides)
{
    const struct
    {
        const char* name;
        const char* declaration;
    } cases[] = {
        // A<int> spelled twice takes one slot, as a<> does as a template and as a simple name:
        // slot 2 is empty.
        {"?f@@YAXV?$A@H@@V?$A@$$CAH@@V2@@Z", nullptr},
        {"?f@@YAXV?$A@H@@V?$A@D@@V2@@Z", "void __cdecl f(class A<int>, class A<char>, class A<char>)"},
        {"?e@?$a@@a<>@2@3HA", nullptr},
        {"?e@?$a@@a<H>@2@3HA", "int a<H>::a<H>::a<>::e"},
    };
    for (const auto& hostile : cases)
    {
        const Platform::DemangleWork work = EstimateDemangleWork(hostile.name, MaxDemangleWork);
        EXPECT_TRUE(work.followed) << hostile.name;
        EXPECT_FALSE(work.exact) << hostile.name;
        EXPECT_LE(work.characters, MaxDemangleWork) << hostile.name;
        EXPECT_EQ(DemangledLength(hostile.name).has_value(), hostile.declaration != nullptr) << hostile.name;
        const std::string declaration = hostile.declaration != nullptr ? hostile.declaration : hostile.name;
        EXPECT_EQ(VantrelTest::Undecorate(hostile.name, Platform::UNDNAME_COMPLETE), declaration);
    }
}

// Every export of the template-heavy library for both targets and of the small C++ library: the
// pre-check follows each well within its bound, and the platform call gives what the demangler
// alone gives.
TEST(DemangleWork, RealNamesUndecorateAsByTheDemanglerAlone)
{
    std::vector<std::u16string> names;
    for (const bool is64Bit : {false, true})
    {
        for (const VantrelTest::LibrarySource* library :
             {&VantrelTest::TemplateLibrary(is64Bit), &VantrelTest::CppLibrary(is64Bit)})
        {
            for (const auto& symbol : Vantrel::DllImport::DllSymbolImporter::ImportSymbols(
                     Platform::Utf8ToUtf16(VantrelTest::BuiltImage(*library))))
            {
                names.push_back(symbol.SymbolName());
            }
        }
    }
    ASSERT_GT(names.size(), 3000u);
    std::uint64_t largest = 0;
    for (const std::u16string& wide : names)
    {
        const std::string name = Platform::WideToAnsi(wide);
        if (name.front() != '?' && name.front() != '.')
        {
            continue;
        }
        const Platform::DemangleWork work = EstimateDemangleWork(name, MaxDemangleWork);
        EXPECT_TRUE(work.followed) << name;
        largest = std::max(largest, work.characters);
        for (const std::uint32_t flags : {Platform::UNDNAME_NAME_ONLY, Platform::UNDNAME_COMPLETE})
        {
            EXPECT_EQ(VantrelTest::Undecorate(name, flags),
                      VantrelTest::UndecorateWithoutPreCheck(name, flags))
                << name;
        }
    }
    // The largest real names use a sixteenth of the bound.
    EXPECT_LT(largest, MaxDemangleWork / 16);
}

} // namespace
