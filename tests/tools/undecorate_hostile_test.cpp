// `vantrel undecorate` on names built to blow up the demangler: each comes back unchanged, at
// once, with the names around it undecorated as usual.
#include "tests/dllimport/TestDlls.h"
#include "tools/CliRunner.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

using CliTest::Quote;

// Long enough for a loaded machine, far too short for the gigabytes a blow-up takes.
constexpr int TimeoutSeconds = 30;

TEST(UndecorateHostileCli, NamesThatBlowUpComeBackUnchanged)
{
    const std::string names[] = {
        VantrelTest::NestedTemplateBackReferences(10, 8),
        VantrelTest::NestedTemplateBackReferences(10, 9),
        VantrelTest::NestedParameterBackReferences(),
    };
    for (const std::string& name : names)
    {
        const std::string arguments = Quote("?foo@bar@@QAEHH@Z") + " " + Quote(name) + " _foo@8";
        const CliTest::Result declarations =
            CliTest::Run("undecorate --declaration " + arguments, {}, TimeoutSeconds);
        EXPECT_EQ(declarations.exitCode, 0) << declarations.err;
        EXPECT_EQ(declarations.out, "public: int __thiscall bar::foo(int)\n" + name + "\n_foo@8\n");

        const CliTest::Result functionNames = CliTest::Run("undecorate " + arguments, {}, TimeoutSeconds);
        EXPECT_EQ(functionNames.exitCode, 0) << functionNames.err;
        EXPECT_EQ(functionNames.out, "bar::foo\n\n_foo\n");
    }
}

} // namespace
