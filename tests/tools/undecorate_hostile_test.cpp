// `vantrel undecorate` on names built to blow up the demangler: each declaration comes back
// unchanged and each function name as the qualified name alone, or the name unchanged where that
// too blows up, at once, with the names around them undecorated as usual.
#include "tests/dllimport/TestDlls.h"
#include "tools/CliRunner.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

using CliTest::Quote;

// Long enough for a loaded machine, far too short for the gigabytes a blow-up takes.
constexpr int TimeoutSeconds = 30;

TEST(UndecorateHostileCli, NamesThatBlowUpComeBackUnchangedOrAsTheirName)
{
    const struct
    {
        std::string name;
        std::string functionName;
    } cases[] = {
        {VantrelTest::NestedTemplateBackReferences(10, 8), "x"},
        {VantrelTest::NestedTemplateBackReferences(10, 9), "x"},
        {VantrelTest::NestedParameterBackReferences(), "f"},
        // A qualified name too large to render is the name unchanged, never an empty line.
        {VantrelTest::ScopeBackReferences(8), VantrelTest::ScopeBackReferences(8)},
        {VantrelTest::ScopeBackReferences(9), VantrelTest::ScopeBackReferences(9)},
    };
    for (const auto& hostile : cases)
    {
        const std::string arguments = Quote("?foo@bar@@QAEHH@Z") + " " + Quote(hostile.name) + " _foo@8";
        const CliTest::Result declarations =
            CliTest::Run("undecorate --declaration " + arguments, {}, TimeoutSeconds);
        EXPECT_EQ(declarations.exitCode, 0) << declarations.err;
        EXPECT_EQ(declarations.out, "public: int __thiscall bar::foo(int)\n" + hostile.name + "\n_foo@8\n");

        const CliTest::Result functionNames = CliTest::Run("undecorate " + arguments, {}, TimeoutSeconds);
        EXPECT_EQ(functionNames.exitCode, 0) << functionNames.err;
        EXPECT_EQ(functionNames.out, "bar::foo\n" + hostile.functionName + "\n_foo\n");
    }
}

} // namespace
