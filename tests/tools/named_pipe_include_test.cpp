// `vantrel preprocess` and `vantrel check` on a header that includes a named pipe: the pipe is no
// header, so the include fails and says so, where opening it used to wait for a writer forever.
#include "tests/support/TemporaryDirectory.h"
#include "tools/CliRunner.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace
{

using CliTest::Quote;

// Long enough for a loaded machine; a hang takes longer.
constexpr int TimeoutSeconds = 30;

TEST(NamedPipeInclude, IsNoRegularFile)
{
    const VantrelTest::TemporaryDirectory directory;
    const std::string header = directory.HostPath("main.h").string();
    directory.Write("main.h", "#include \"fifo.h\"\nint x;\n");
    ASSERT_EQ(::mkfifo(directory.HostPath("fifo.h").c_str(), 0600), 0);
    // Locations name files in lowercase.
    std::string location = header;
    std::transform(location.begin(), location.end(), location.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    for (const std::string command : {"preprocess ", "check "})
    {
        const CliTest::Result result = CliTest::Run(command + Quote(header), {}, TimeoutSeconds);
        EXPECT_EQ(result.exitCode, 1) << command << result.err;
        EXPECT_EQ(result.err, location + "(1): error: Couldn't read file fifo.h: is not a regular file\n")
            << command;
    }
}

// Named on the command line, the pipe is no header either.
TEST(NamedPipeInclude, AsTheHeaderIsNoRegularFile)
{
    const VantrelTest::TemporaryDirectory directory;
    const std::string fifo = directory.HostPath("fifo.h").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const CliTest::Result result = CliTest::Run("check " + Quote(fifo), {}, TimeoutSeconds);
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(result.exitCode, 124) << "timed out";
    EXPECT_EQ(result.err, fifo + ": error: is not a regular file\n");
}

} // namespace
