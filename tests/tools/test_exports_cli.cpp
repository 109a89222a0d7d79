// `vantrel exports` and `vantrel undecorate` run as a user runs them, over libraries built by the
// test.
#include "tests/dllimport/TestDlls.h"
#include "tools/CliRunner.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>

namespace
{

using CliTest::Quote;

// The tests run `vantrel exports` and `vantrel undecorate` and compare exit codes and printed
// text, in most cases to the byte. The libraries come from `BuiltImage`, which turns a library
// description into the path of an image; that path is quoted for the command line and used
// unquoted in the expected output. The `exports` tests go from one library as text, through
// declarations and JSON, to several libraries and to files that can't be read. The `undecorate`
// tests need no library, since the names are given as operands.
const std::string& SortDll()
{
    return VantrelTest::BuiltImage(VantrelTest::SortLibrary());
}

// The order is not that of the byte values: `_beta` stands before `_StdAdd@8` though 'b' is 98 and
// 'S' is 83, and `alpha` before `Alpha`. The second column drops the calling convention's
// decoration: `@FastAdd@8` becomes `FastAdd`, while `_StdAdd@8` loses its `@8` but keeps the
// underscore.
TEST(ExportsCli, ListsNamesAndFunctionNamesInSymbolOrder)
{
    const CliTest::Result result =
        CliTest::Run("exports " + Quote(VantrelTest::BuiltImage(VantrelTest::CLibrary())));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out,
              "_beta\t_beta\n_StdAdd@8\t_StdAdd\nalpha\talpha\n@FastAdd@8\tFastAdd\nAlpha\tAlpha\n"
              "Shared\tShared\nSharedAlias\tSharedAlias\nTickCount\tTickCount\nZeta\tZeta\n");
    EXPECT_EQ(result.err, "");
}

// Two rows are enough here: a function with a return type and parameters, and a constructor, whose
// declaration has an access word but no return type. The newline at the end of each pattern makes
// sure the declaration is the last column.
TEST(ExportsCli, DeclarationsAddAThirdColumn)
{
    const CliTest::Result result =
        CliTest::Run("exports --declarations " + Quote(VantrelTest::BuiltImage(VantrelTest::CppLibrary())));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("?Scale@Shapes@@YAHPADG@Z\tShapes::Scale\tint __cdecl Shapes::Scale(char *, "
                              "unsigned short)\n"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("??0Circle@Shapes@@QAE@XZ\tShapes::Circle::Circle\tpublic: __thiscall "
                              "Shapes::Circle::Circle(void)\n"),
              std::string::npos)
        << result.out;
}

// The names that `vantrel` lists are held against those that a separate reader finds in the same
// image, so a name that is lost, doubled or cut short shows up.
TEST(ExportsCli, FirstColumnIsReadobjsListInSymbolOrder)
{
    const std::string& path = VantrelTest::BuiltImage(VantrelTest::CppLibrary(true));
    std::vector<std::string> expected = VantrelTest::ReadobjExportNames(path);
    const CliTest::Result result = CliTest::Run("exports " + Quote(path));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::vector<std::string> names;
    std::istringstream lines(result.out);
    std::string line;
    while (std::getline(lines, line))
    {
        // The symbol is all that stands before the first tab; the function name after it is not
        // compared.
        names.push_back(line.substr(0, line.find('\t')));
    }
    // Both lists are sorted the same way because the reader may use another order. This test
    // therefore proves which names are listed, not their sequence.
    std::sort(expected.begin(), expected.end());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, expected);
}

// A single library gives objects without a `dll` key. Each object but the last is followed by a
// comma, and `--declarations` adds a third key.
TEST(ExportsCli, JsonGivesAnArrayOfObjects)
{
    const CliTest::Result result = CliTest::Run("exports --json " + Quote(SortDll()));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "[\n"
                          "  {\"symbol\": \"_beta\", \"function\": \"_beta\"},\n"
                          "  {\"symbol\": \"alpha\", \"function\": \"alpha\"},\n"
                          "  {\"symbol\": \"Alpha\", \"function\": \"Alpha\"},\n"
                          "  {\"symbol\": \"Zeta\", \"function\": \"Zeta\"}\n"
                          "]\n");

    const CliTest::Result declarations = CliTest::Run(
        "exports --json --declarations " + Quote(VantrelTest::BuiltImage(VantrelTest::CppLibrary())));
    EXPECT_NE(
        declarations.out.find("{\"symbol\": \"?counter@@3HA\", \"function\": \"counter\", \"declaration\": "
                              "\"int counter\"}"),
        std::string::npos)
        << declarations.out;
}

// With more than one library every row has to tell where it comes from. Text output puts the path
// and a colon above each block and a blank line between blocks; JSON stays one array and gives
// each object a `dll` key.
TEST(ExportsCli, SeveralLibrariesAreListedOneAfterAnother)
{
    const std::string& c = VantrelTest::BuiltImage(VantrelTest::CLibrary());
    const CliTest::Result text = CliTest::Run("exports " + Quote(SortDll()) + " " + Quote(c));
    EXPECT_EQ(text.exitCode, 0) << text.err;
    // `rfind` with position 0 can match only at the start, so this checks a prefix: the whole
    // first block and the beginning of the second.
    EXPECT_EQ(text.out.rfind(SortDll() + ":\n_beta\t_beta\nalpha\talpha\nAlpha\tAlpha\nZeta\tZeta\n\n" + c +
                                 ":\n_beta\t_beta\n",
                             0),
              0u)
        << text.out;

    const CliTest::Result json = CliTest::Run("exports --json " + Quote(SortDll()) + " " + Quote(c));
    EXPECT_NE(json.out.find("  {\"dll\": \"" + SortDll() +
                            "\", \"symbol\": \"_beta\", \"function\": \"_beta\"},\n"),
              std::string::npos)
        << json.out;
    // The closing bracket in the pattern shows that the last symbol of the second library also
    // ends the array.
    EXPECT_NE(json.out.find("  {\"dll\": \"" + c + "\", \"symbol\": \"Zeta\", \"function\": \"Zeta\"}\n]\n"),
              std::string::npos)
        << json.out;
}

TEST(ExportsCli, UnreadableLibrariesAreInputErrors)
{
    const VantrelTest::TemporaryDirectory directory;
    const std::string empty = directory.HostPath("empty.dll").string();
    VantrelTest::WriteFile(empty, "");
    const std::string missing = directory.HostPath("missing.dll").string();
    const std::string executable = VantrelTest::BuiltImage(VantrelTest::ExecutableWithoutExports());
    // Each case gets one step further than the one before: no such path, a directory that can't be
    // loaded, an empty file that can't be mapped, and an image that loads but has no exports.
    const std::pair<std::string, std::string> cases[] = {
        {missing, missing + ": error: No such file\n"},
        {directory.Root().string(), directory.Root().string() + ": error: Unable to load file\n"},
        {empty, empty + ": error: Unable to map file\n"},
        {executable, executable + ": error: Couldn't find function section header\n"},
    };
    for (const auto& [path, message] : cases)
    {
        // The good library first: nothing is printed when a later one fails.
        const CliTest::Result result = CliTest::Run("exports " + Quote(SortDll()) + " " + Quote(path));
        EXPECT_EQ(result.exitCode, 1) << path;
        // The whole error text is compared, so the good library may not add a message of its own.
        EXPECT_EQ(result.err, message);
        EXPECT_EQ(result.out, "");
    }
}

// `--json` is a flag and takes no value, so it does not count as the missing operand.
TEST(ExportsCli, NeedsALibrary)
{
    const CliTest::Result result = CliTest::Run("exports --json");
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("'exports' needs DLL..."), std::string::npos) << result.err;
}

TEST(UndecorateCli, PrintsFunctionNamesOrDeclarations)
{
    // The list mixes C++ names, a stdcall name, a fastcall name and `?bad`, which can't be
    // undecorated.
    const std::string names = "'?foo@bar@@QAEHH@Z' _foo@8 @FastAdd@8 '?bad' '??0Circle@Shapes@@QAE@XZ'";
    const CliTest::Result result = CliTest::Run("undecorate " + names);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // Each name gives exactly one line, so output can be matched to input by position: `?bad` has
    // no function name and leaves an empty line.
    EXPECT_EQ(result.out, "bar::foo\n_foo\nFastAdd\n\nShapes::Circle::Circle\n");

    const CliTest::Result declarations = CliTest::Run("undecorate --declaration " + names);
    EXPECT_EQ(declarations.exitCode, 0) << declarations.err;
    // With declarations a name that yields none is printed unchanged, which holds for the C names
    // as well as for `?bad`.
    EXPECT_EQ(declarations.out, "public: int __thiscall bar::foo(int)\n_foo@8\n@FastAdd@8\n?bad\n"
                                "public: __thiscall Shapes::Circle::Circle(void)\n");
}

TEST(UndecorateCli, NeedsAName)
{
    EXPECT_EQ(CliTest::Run("undecorate").exitCode, 2);
}

} // namespace
