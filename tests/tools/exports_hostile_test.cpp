// `vantrel exports` on hostile files: a 1.5 KB library exporting a name that blows up the
// demangler lists it at once.
#include "tests/dllimport/TestDlls.h"
#include "tools/CliRunner.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

using CliTest::Quote;

// Long enough for a loaded machine; a blow-up takes longer.
constexpr int TimeoutSeconds = 30;

TEST(ExportsHostileCli, ALibraryExportingANameThatBlowsUpIsListed)
{
    const std::string& path = VantrelTest::BuiltImage(VantrelTest::HostileLibrary());
    const std::string name = VantrelTest::NestedTemplateBackReferences(10, 8);
    const CliTest::Result result = CliTest::Run("exports --declarations " + Quote(path), {}, TimeoutSeconds);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, name + "\t\t" + name + "\n");
    EXPECT_EQ(result.err, "");
}

} // namespace
