// `vantrel exports` on hostile files: a 1.5 KB library exporting a name that blows up the
// demangler lists it at once, and a named pipe in place of a library is an open error, not a hang.
#include "tests/dllimport/TestDlls.h"
#include "tests/support/TemporaryDirectory.h"
#include "tools/CliRunner.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace
{

using CliTest::Quote;

// Long enough for a loaded machine; a hang or a blow-up takes longer.
constexpr int TimeoutSeconds = 30;

TEST(ExportsHostileCli, ALibraryExportingANameThatBlowsUpIsListed)
{
    const std::string& path = VantrelTest::BuiltImage(VantrelTest::HostileLibrary());
    const std::string name = VantrelTest::NestedTemplateBackReferences(10, 8);
    const CliTest::Result result = CliTest::Run("exports --declarations " + Quote(path), {}, TimeoutSeconds);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The declaration comes back unchanged, the function name as the variable's name alone.
    EXPECT_EQ(result.out, name + "\tx\t" + name + "\n");
    EXPECT_EQ(result.err, "");
}

TEST(ExportsHostileCli, ANamedPipeIsNoLibrary)
{
    const VantrelTest::TemporaryDirectory directory;
    const std::string fifo = directory.HostPath("x.dll").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const CliTest::Result result = CliTest::Run(
        "exports " + Quote(VantrelTest::BuiltImage(VantrelTest::SortLibrary())) + " " + Quote(fifo), {},
        TimeoutSeconds);
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_EQ(result.err, fifo + ": error: Unable to load file\n");
    EXPECT_EQ(result.out, "");
}

} // namespace
