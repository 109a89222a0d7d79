// `vantrel exports` on hostile files: a 1.5 KB library exporting a name that blows up the
// demangler lists it at once, a table that lists a slow name over and over undecorates it once,
// and a named pipe in place of a library is an open error, not a hang.
#include "tests/dllimport/ForgedImage.h"
#include "tests/dllimport/TestDlls.h"
#include "tests/support/TemporaryDirectory.h"
#include "tools/CliRunner.h"

#include <algorithm>
#include <chrono>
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

// A table whose 1,000 name pointers all point at one decorated name lists it 1,000 times, each
// with its function name and declaration.
TEST(ExportsHostileCli, ANameListedOverAndOverIsListedEachTime)
{
    const VantrelTest::TemporaryDirectory directory;
    const std::string name = VantrelTest::NestedTemplateBackReferences(4, 7);
    const VantrelTest::Bytes image = VantrelTest::RepeatedNameImage(name, 1000);
    directory.Write("repeated.dll", std::string(image.begin(), image.end()));
    const CliTest::Result declaration = CliTest::Run("undecorate --declaration " + Quote(name));
    ASSERT_EQ(declaration.exitCode, 0) << declaration.err;
    std::string expected;
    for (int i = 0; i < 1000; ++i)
    {
        expected += name + "\tx\t" + declaration.out;
    }
    const CliTest::Result result = CliTest::Run(
        "exports --declarations " + Quote(directory.HostPath("repeated.dll").string()), {}, TimeoutSeconds);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(result.out == expected) << result.out.size() << " bytes";
    EXPECT_EQ(result.err, "");
}

// The least of three runs of `vantrel exports --declarations` over the library at `path`, in seconds.
double ExportSeconds(const std::string& path)
{
    double least = 0;
    for (int run = 0; run < 3; ++run)
    {
        const auto start = std::chrono::steady_clock::now();
        const CliTest::Result result =
            CliTest::Run("exports --declarations " + Quote(path) + " >/dev/null", {}, TimeoutSeconds);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(result.exitCode, 0) << result.err;
        least = run == 0 ? seconds : std::min(least, seconds);
    }
    return least;
}

// A slow name (it renders 280 KB in the demangler) listed by all 50,000 name pointers of a 300 KB
// file: undecorated once, not twice per pointer, its listing costs what the same table of a plain
// name of the same length costs, which skips the demangler, with 80 MB more of declarations.
TEST(ExportsHostileCli, ASlowNameListedOverAndOverIsUndecoratedOnce)
{
    const VantrelTest::TemporaryDirectory directory;
    const std::string slow = VantrelTest::NestedTemplateBackReferences(4, 7);
    const VantrelTest::Bytes slowImage = VantrelTest::RepeatedNameImage(slow, 50000);
    const VantrelTest::Bytes plainImage =
        VantrelTest::RepeatedNameImage(std::string(slow.size(), 'x'), 50000);
    directory.Write("slow.dll", std::string(slowImage.begin(), slowImage.end()));
    directory.Write("plain.dll", std::string(plainImage.begin(), plainImage.end()));
    const double slowSeconds = ExportSeconds(directory.HostPath("slow.dll").string());
    const double plainSeconds = ExportSeconds(directory.HostPath("plain.dll").string());
    EXPECT_LT(slowSeconds, 3 * plainSeconds + 0.1) << "plain name: " << plainSeconds << " s";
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
