// `vantrel` on hostile inputs and outputs: standard output or an -o file that cannot be written
// (/dev/full, a full disk), an -o file that is a header the run reads, headers and includes that
// are directories, devices or unreadable, files with CR-only line ends, and a large header that
// uses a large macro very often.
#include "support/TemporaryDirectory.h"
#include "tests/dllimport/TestDlls.h"
#include "tools/CliRunner.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

using CliTest::Quote;

// What a shell runs before vantrel so that writing past 512 bytes fails as on a full disk, with
// EFBIG instead of the signal that would end the process.
const std::string DiskOfHalfAKilobyte = "trap '' XFSZ; ulimit -f 1";

// Changes the ASCII letters A to Z and leaves other bytes alone, so the result doesn't depend on
// the locale. Expected messages need it because a location inside a header is printed as a
// lowercased full path, while a name from the command line is printed as it was typed.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}

// GoogleTest builds a new fixture object for each test, so each has a directory of its own. Run
// makes that directory the working directory, so a relative name in a command line means the same
// file as in Write, Read and Host.
class HostileCli : public ::testing::Test
{
protected:
    void Write(const std::string& name, const std::string& text) { mDirectory.Write(name, text); }
    std::string Read(const std::string& name) const { return mDirectory.Read(name); }
    std::string Host(const std::string& name) const { return mDirectory.HostPath(name).string(); }
    CliTest::Result Run(const std::string& arguments, const std::string& setUp = {}) const
    {
        // The 60 is the limit in seconds for one run; setUp is shell text placed before vantrel,
        // such as DiskOfHalfAKilobyte.
        return CliTest::Run(arguments, mDirectory.Root().string(), 60, setUp);
    }
    // The names in the directory, so that a leftover temporary file shows.
    std::set<std::string> Names() const
    {
        std::set<std::string> names;
        // The iterator doesn't descend, so only the top level is listed. Its order is unspecified,
        // which is why the names go into a set before two listings are compared.
        for (const auto& entry : std::filesystem::directory_iterator(mDirectory.Root()))
        {
            names.insert(entry.path().filename().string());
        }
        return names;
    }
    // A header whose rows take several kilobytes.
    void WriteLargeHeader(const std::string& name)
    {
        std::string text;
        // The rows have 23 to 25 bytes, 9,890 in all, far past the 512 bytes that
        // DiskOfHalfAKilobyte allows.
        for (int i = 0; i < 400; ++i)
        {
            text += "int variable_number_" + std::to_string(i) + ";\n";
        }
        Write(name, text);
    }

    VantrelTest::TemporaryDirectory mDirectory{"vantrel-hostile-cli"};
};

// Every write to /dev/full fails with ENOSPC. Output as short as that of --version can sit in a
// stream's buffer until the end of the run, so an error that shows up as late as the last flush
// must still turn the exit code into 1.
TEST_F(HostileCli, StandardOutputThatCannotBeWrittenFailsTheRun)
{
    Write("a.h", "int a;\n");
    const std::string dll = Quote(VantrelTest::BuiltImage(VantrelTest::SortLibrary()));
    const std::string commands[] = {
        "preprocess a.h",         "check a.h", "parse a.h",    "parse --json a.h", "exports " + dll,
        "undecorate '?f@@YAXXZ'", "--help",    "parse --help", "--version",
    };
    for (const std::string& command : commands)
    {
        // The shell does the redirection, and it covers standard output alone, so the message on
        // standard error can still be compared.
        const CliTest::Result result = Run(command + " >/dev/full");
        EXPECT_EQ(result.exitCode, 1) << command;
        EXPECT_EQ(result.err, "vantrel: error: cannot write standard output: No space left on device\n")
            << command;
    }
}

TEST_F(HostileCli, AnOutputFileThatCannotBeWrittenWholeLeavesNothingBehind)
{
    WriteLargeHeader("big.h");
    Write("kept.txt", "an earlier run\n");
    // Taken after both inputs are written and before the first run. Comparing with it later
    // catches a partial new.txt as well as a temporary file under another name.
    const std::set<std::string> before = Names();
    struct Case
    {
        std::string arguments;
        std::string setUp;
        std::string message;
    };
    // The limited runs cover an output that doesn't exist yet and one that does, for preprocess
    // and parse. The last three need no limit, since the device and the directory refuse the
    // output themselves.
    const Case cases[] = {
        {"preprocess -o new.txt big.h", DiskOfHalfAKilobyte, "cannot write 'new.txt': File too large"},
        {"preprocess -o kept.txt big.h", DiskOfHalfAKilobyte, "cannot write 'kept.txt': File too large"},
        {"parse -o new.txt big.h", DiskOfHalfAKilobyte, "cannot write 'new.txt': File too large"},
        {"parse --json -o kept.txt big.h", DiskOfHalfAKilobyte, "cannot write 'kept.txt': File too large"},
        {"preprocess -o /dev/full big.h", {}, "cannot write '/dev/full': No space left on device"},
        {"parse -o /dev/full big.h", {}, "cannot write '/dev/full': No space left on device"},
        {"parse -o . big.h", {}, "cannot write '.': Is a directory"},
    };
    // The cases share one directory, so kept.txt has to survive all of them, including those that
    // write elsewhere.
    for (const Case& c : cases)
    {
        const CliTest::Result result = Run(c.arguments, c.setUp);
        EXPECT_EQ(result.exitCode, 1) << c.arguments;
        EXPECT_EQ(result.err, "vantrel: error: " + c.message + "\n") << c.arguments;
        EXPECT_EQ(Names(), before) << c.arguments;
        EXPECT_EQ(Read("kept.txt"), "an earlier run\n") << c.arguments;
    }
}

// Replacing the output by renaming a new file over it would turn the link into a plain file or
// give the target a new mode. The text has to arrive in the file behind the link, with its
// permissions as they were.
TEST_F(HostileCli, AnOutputFileKeepsItsModeAndItsLinks)
{
    Write("a.h", "int a;\n");
    Write("out/target.txt", "old\n");
    // 0640 differs from the 0644 that a new file gets under the common umask 022, so a recreated
    // target would be noticed.
    ASSERT_EQ(::chmod(Host("out/target.txt").c_str(), 0640), 0);
    // A relative link target is resolved from the directory that holds the link, here the root,
    // and not from the working directory of the process that follows it.
    std::filesystem::create_symlink("out/target.txt", mDirectory.HostPath("link.txt"));
    for (const char* command : {"preprocess -o link.txt a.h", "parse -o link.txt a.h"})
    {
        const CliTest::Result result = Run(command);
        ASSERT_EQ(result.exitCode, 0) << command << result.err;
        EXPECT_TRUE(std::filesystem::is_symlink(mDirectory.HostPath("link.txt"))) << command;
        // The old text has no "a.h", so finding it after the first run shows that new output came
        // through the link.
        EXPECT_NE(Read("out/target.txt").find("a.h"), std::string::npos) << command;
        struct stat info;
        ASSERT_EQ(::stat(Host("out/target.txt").c_str(), &info), 0);
        // The mask drops the file type bits and leaves the permissions.
        EXPECT_EQ(info.st_mode & 0777, 0640u) << command;
    }
}

// The refusal exits with 2, unlike the 1 of a write that fails, and it must come before the output
// is opened for writing, since truncating it would destroy the header.
TEST_F(HostileCli, AnOutputFileThatTheRunReadsIsRefusedBeforeAnythingIsWritten)
{
    const std::string header = "#define N 1\nint a[N];\n";
    Write("inc/api.h", header);
    Write("top.h", "#include \"api.h\"\nint b;\n");
    std::filesystem::create_symlink("inc/api.h", mDirectory.HostPath("link.h"));
    // Following links turns link.h into inc/api.h, but a hard link is a path in its own right.
    // That hard.h is the same header can be told from the identity of the file, not from its name.
    std::filesystem::create_hard_link(mDirectory.HostPath("inc/api.h"), mDirectory.HostPath("hard.h"));
    const std::set<std::string> before = Names();
    // Four spellings of a header that is reached through an include, then the header named on the
    // command line.
    const std::string outputs[] = {"inc/api.h", "link.h", "hard.h", "inc/../inc/api.h", "top.h"};
    for (const std::string command : {"parse", "parse --json", "preprocess"})
    {
        for (const std::string& output : outputs)
        {
            const std::string arguments = command + " -I inc -o " + output + " top.h";
            const CliTest::Result result = Run(arguments);
            EXPECT_EQ(result.exitCode, 2) << arguments;
            // Looks for the start of the message, whose remaining words are left open.
            EXPECT_NE(result.err.find("vantrel: error: the output file '" + output + "' is the input header"),
                      std::string::npos)
                << arguments << "\n"
                << result.err;
            // inc/api.h, link.h and hard.h share one content, so reading one of them covers all
            // three.
            EXPECT_EQ(Read("inc/api.h"), header) << arguments;
            EXPECT_EQ(Names(), before) << arguments;
        }
    }
    // Here input and output have the same spelling and no include takes part.
    EXPECT_EQ(Run("parse -o hard.h hard.h").exitCode, 2);
    EXPECT_EQ(Read("hard.h"), header);
}

TEST_F(HostileCli, HeadersThatAreNoFilesSayWhatTheyAreInTheUsersWords)
{
    std::filesystem::create_directories(mDirectory.HostPath("adir"));
    Write("main.h", "#include \"adir\"\n");
    // Reading /dev/zero would never reach an end, so the kind of file has to be checked before its
    // content is read.
    Write("device.h", "#include </dev/zero>\n");
    const std::string main = Lower(Host("main.h"));
    const std::string device = Lower(Host("device.h"));
    struct Case
    {
        std::string arguments;
        std::string message;
    };
    // A name from the command line comes back as typed, down to the slash in "./adir/"; an include
    // that fails is reported at the including line. /proc/self/mem passes for a regular file and
    // fails at the first read, so its message gives the system's error.
    const Case cases[] = {
        {"check adir", "adir: error: is a directory"},
        {"check ./adir/", "./adir/: error: is a directory"},
        {"check -I . adir", "adir: error: is a directory"},
        {"preprocess /dev/zero", "/dev/zero: error: is not a regular file"},
        {"parse /proc/self/mem", "/proc/self/mem: error: cannot read: Input/output error"},
        {"check main.h", main + "(1): error: Couldn't read file adir: is a directory"},
        {"check device.h", device + "(1): error: Couldn't read file /dev/zero: is not a regular file"},
        {"check sub/none.h", "vantrel: error: Unable to find file sub/none.h"},
    };
    for (const Case& c : cases)
    {
        const CliTest::Result result = Run(c.arguments);
        EXPECT_EQ(result.exitCode, 1) << c.arguments;
        EXPECT_EQ(result.err, c.message + "\n") << c.arguments;
        EXPECT_EQ(result.err.find("__myfile__x_.h"), std::string::npos) << c.arguments;
    }
}

// Files saved with old Mac line ends: every CR is a line end, and lines are numbered as a compiler
// numbers them.
TEST_F(HostileCli, CarriageReturnsAloneEndLines)
{
    Write("cr.h", "// x\rint hidden;\rint bad(;");
    Write("mixed.h", "int a;\r\rint b;\r\nint c;\n\rint d;");
    const CliTest::Result bad = Run("check cr.h");
    EXPECT_EQ(bad.exitCode, 1);
    // rfind with position 0 can match at the start alone, so this tests a prefix.
    EXPECT_EQ(bad.err.rfind(Lower(Host("cr.h")) + "(3): error: ", 0), 0u) << bad.err;
    const CliTest::Result rows = Run("preprocess mixed.h");
    ASSERT_EQ(rows.exitCode, 0) << rows.err;
    EXPECT_EQ(rows.out.rfind("mixed.h(1) : int a;\nmixed.h(2) : \nmixed.h(3) : int b;\nmixed.h(4) : int c;\n"
                             "mixed.h(5) : \nmixed.h(6) : int d;\n",
                             0),
              0u)
        << rows.out;
    const CliTest::Result tree = Run("parse mixed.h");
    ASSERT_EQ(tree.exitCode, 0) << tree.err;
    EXPECT_NE(tree.out.find("variable d  (mixed.h:6) : int"), std::string::npos) << tree.out;
}

// 1.3 MB whose 70,000 rows each call a 1 KB macro: 265 million characters of expansion on the way,
// past the run-wide floor, which a run this size is allowed; clang -E takes two seconds.
TEST_F(HostileCli, ALargeHeaderThatUsesALargeMacroOftenPasses)
{
    // One use and 255 more of four characters make 1,021 characters, 1,023 with the parentheses of
    // the macro body.
    std::string parameterUses = "a";
    for (int i = 1; i < 256; ++i)
    {
        parameterUses += " + a";
    }
    std::string text = "#define M(a) (" + parameterUses + ")\n";
    for (int i = 0; i < 70000; ++i)
    {
        text += "int v" + std::to_string(i) + " = M(1);\n";
    }
    Write("big.h", text);
    const CliTest::Result result = Run("preprocess -o big.txt big.h");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // A row holds the 1,023 characters of the expansion plus its location and declaration, so each
    // is longer than 1,024. A smaller file would mean that rows were lost or left unexpanded.
    // Asking for the size avoids loading over 70 MB.
    EXPECT_EQ(std::filesystem::file_size(mDirectory.HostPath("big.txt")) > 70000u * 1024u, true);
}

} // namespace
