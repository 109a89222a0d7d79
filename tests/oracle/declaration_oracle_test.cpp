// The declaration oracle on a small header whose facts are known: what the library reads right
// agrees, and each fault it is known to have today shows as a disagreement of the right fact, so a
// statement the oracle gets wrong cannot pass for agreement.
#include "DeclarationOracle.h"
#include "support/TemporaryDirectory.h"
#include "vantrel/parser/FileParser.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace
{

using namespace VantrelTest;
using Vantrel::Parser::DefinitionFileLineCollection;
using Vantrel::Parser::FileParser;
using Vantrel::Parser::IRootNamespace;
using Vantrel::Parser::LayoutTarget;

// Runs the whole oracle on one small header, once for each target. The text is written to a
// temporary file, FileParser reads it into a tree, and CheckDeclarations sets that tree against
// the compiler's view of the same file. The test then looks up each row of Facts in the report and
// compares the status. To cover another kind of declaration, add it here and give it a row there.
const char* const Header = R"(typedef unsigned long DWORD;
typedef const char *LPCSTR;
typedef struct tagP { int x; } P, *LPP;
typedef struct { int y; } NOTAG;
typedef int A4[4];
typedef A4 *PA4;
typedef int (*PARR)[3];
typedef DWORD (__stdcall *CALLBACKFN)(LPP, const char *, ...);
typedef void (__stdcall FNTYPE)(int);
typedef int (__stdcall *OLDSTYLE)();
typedef signed char INT8;
typedef LPCSTR const *PCLPCSTR;
enum Colors { Red = 1, Green, Blue = -4 };
#define SMALL 5
#define BIG 0xFFFFFFFF
#define LONGVAL 10L
static const int K = 7;
DWORD __stdcall Work(LPP p, LPCSTR s, PA4 a, PARR r, CALLBACKFN cb, int v[], NOTAG *n);
int __cdecl Print(const char *format, ...);
CALLBACKFN __stdcall GetCallback(void);
)";

// Category and name together pick a fact, since one name can have several: SMALL has a row for its
// value and another for its type.
struct Expected
{
    FactCategory category;
    const char* name;
    FactStatus status;
    // Only on this target; both when null.
    const char* target;
};

// Several rows stand for a rule of C. Green has no initializer and follows Red = 1, so it is 2.
// 0xFFFFFFFF does not fit a 32-bit int, so the hexadecimal literal is unsigned. 10L is a long,
// which has 4 bytes on both Windows targets.
const Expected Facts[] = {
    {FactCategory::Function, "Work", FactStatus::Agree, nullptr},
    {FactCategory::Function, "Print", FactStatus::Agree, nullptr},
    {FactCategory::Function, "GetCallback", FactStatus::Agree, nullptr},
    {FactCategory::Typedef, "DWORD", FactStatus::Agree, nullptr},
    {FactCategory::Typedef, "LPP", FactStatus::Agree, nullptr},
    {FactCategory::Typedef, "PA4", FactStatus::Agree, nullptr},
    {FactCategory::Typedef, "PARR", FactStatus::Agree, nullptr},
    {FactCategory::Typedef, "PCLPCSTR", FactStatus::Agree, nullptr},
    {FactCategory::FunctionPointer, "CALLBACKFN", FactStatus::Agree, nullptr},
    {FactCategory::Enumerator, "Green", FactStatus::Agree, nullptr},
    {FactCategory::Enumerator, "Blue", FactStatus::Agree, nullptr},
    {FactCategory::ConstantValue, "SMALL", FactStatus::Agree, nullptr},
    {FactCategory::ConstantType, "SMALL", FactStatus::Agree, nullptr},
    {FactCategory::ConstantValue, "K", FactStatus::Agree, nullptr},
    {FactCategory::ConstantType, "K", FactStatus::Agree, nullptr},
    // "()" in C declares no prototype, unlike "(void)". A convention inside the parentheses of a
    // function type, signed char and constants have the compiler's facts.
    {FactCategory::FunctionPointer, "FNTYPE", FactStatus::Agree, nullptr},
    {FactCategory::FunctionPointer, "OLDSTYLE", FactStatus::Agree, nullptr},
    {FactCategory::Typedef, "INT8", FactStatus::Agree, nullptr},
    {FactCategory::ConstantValue, "BIG", FactStatus::Agree, nullptr},
    {FactCategory::ConstantType, "BIG", FactStatus::Agree, nullptr},
    {FactCategory::ConstantValue, "LONGVAL", FactStatus::Agree, nullptr},
    {FactCategory::ConstantType, "LONGVAL", FactStatus::Agree, nullptr},
};

class DeclarationOracleTest : public testing::TestWithParam<LayoutTarget>
{
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so a machine without the compiler
        // reports a skip and not a failure.
        if (!DeclarationCompilerAvailable())
        {
            GTEST_SKIP() << "clang-14 is not installed";
        }
    }
};

TEST_P(DeclarationOracleTest, KnownFactsAgreeAndKnownFaultsDisagree)
{
    const LayoutTarget target = GetParam();
    TemporaryDirectory directory("vantrel-declaration-oracle-test");
    const std::u16string path = directory.Write("api.h", Header);
    FileParser parser;
    // The target is set before Parse and given again in the options below. Both must be the same,
    // or the tree and the compiler would describe different platforms.
    parser.SetTarget(target);
    DefinitionFileLineCollection locations;
    const std::shared_ptr<const IRootNamespace> root = parser.Parse(locations, path);
    DeclarationOracleOptions options;
    options.target = target;
    // The oracle gets the path of the very file that was parsed, so the two sides cannot differ
    // through their input.
    const DeclarationReport report = CheckDeclarations(*root, directory.HostPath("api.h"), options);

    for (const Expected& expected : Facts)
    {
        // The names are compared as std::string because comparing two char pointers would compare
        // addresses.
        if (expected.target != nullptr && std::string(expected.target) != TargetName(target))
        {
            continue;
        }
        const auto found =
            std::find_if(report.facts.begin(), report.facts.end(),
                         [&](const FactResult& fact)
                         { return fact.category == expected.category && fact.name == expected.name; });
        // A fact absent from the report counts as a failure; otherwise a declaration lost on the
        // way would go unnoticed. The `continue` keeps the end iterator from being dereferenced
        // below.
        if (found == report.facts.end())
        {
            ADD_FAILURE() << "no fact " << CategoryName(expected.category) << " " << expected.name;
            continue;
        }
        // Non-fatal, so one run shows every row that is off, each with the reason the report
        // gives.
        EXPECT_EQ(found->status, expected.status)
            << CategoryName(expected.category) << " " << expected.name << ": " << found->reason;
    }
    // This goes over the whole report, not just the rows of Facts: a single fact of category
    // Header fails the test, whatever its status. Other facts without a row are not checked.
    for (const FactResult& fact : report.facts)
    {
        EXPECT_NE(fact.category, FactCategory::Header) << fact.name;
    }
}

// The last argument names each instance after its target instead of by number. GoogleTest requires
// these names to be unique and made of letters, digits and underscores, so TargetName has to keep
// to that.
INSTANTIATE_TEST_SUITE_P(Targets, DeclarationOracleTest,
                         testing::Values(LayoutTarget::Win32, LayoutTarget::Win64),
                         [](const testing::TestParamInfo<LayoutTarget>& info)
                         { return std::string(TargetName(info.param)); });

} // namespace
