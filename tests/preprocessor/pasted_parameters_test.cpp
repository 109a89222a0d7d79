// A parameter next to `##` is replaced by its argument as written, and only the pasted word is
// expanded, in the rescan; every other use of the parameter takes the argument expanded. Checked on
// a table of calls, each also run through clang-14 -E when it is installed, and on the A/W names that
// prsht.h pastes onto names that are macros themselves, against clang-14 -E over the real header.
#include "parser/platform/Files.h"
#include "preprocessor/PreprocessRun.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

const char* const MingwInclude = "/usr/share/mingw-w64/include";

bool HaveClang()
{
    static const bool have = std::system("clang-14 --version > /dev/null 2>&1") == 0;
    return have;
}

// The non-empty lines clang-14 -E gives for `text`, with no predefined macros.
std::vector<std::string> ClangLines(const std::string& text, const std::string& arguments = "")
{
    const std::string stem = testing::TempDir() + "pasted_" + std::to_string(getpid());
    std::ofstream(stem + ".c") << text;
    const std::string command =
        "clang-14 -E -P -undef -w " + arguments + " " + stem + ".c > " + stem + ".i 2> /dev/null";
    std::system(command.c_str());
    std::ifstream output(stem + ".i");
    std::vector<std::string> lines;
    for (std::string line; std::getline(output, line);)
    {
        if (line.find_first_not_of(" \t") != std::string::npos)
        {
            lines.push_back(line);
        }
    }
    std::remove((stem + ".c").c_str());
    std::remove((stem + ".i").c_str());
    return lines;
}

struct PasteCase
{
    std::vector<std::string> definitions;
    std::string use;
    std::string expected;
};

const std::vector<std::string> Cat = {"#define X Y", "#define CAT(a, b) a##b"};

std::vector<std::string> With(std::vector<std::string> definitions, const std::vector<std::string>& more)
{
    definitions.insert(definitions.end(), more.begin(), more.end());
    return definitions;
}

const PasteCase PasteCases[] = {
    {Cat, "CAT(X, 1)", "X1"},
    {Cat, "CAT(1, X)", "1X"},
    {Cat, "CAT( X ,  X )", "XX"},
    {With(Cat, {"#define CAT3(a, b, c) a ## b ## c"}), "CAT3(X, X, X)", "XXX"},
    {With(Cat, {"#define CAT3(a, b, c) a##b##c"}), "CAT3(1, X, 2)", "1X2"},
    // The same parameter expanded where it stands alone, as written where it is pasted.
    {{"#define T U", "#define F(a) a a##_t"}, "F(T)", "U T_t"},
    {{"#define T U", "#define F(a) a##_t a"}, "F(T)", "T_t U"},
    // The pasted word is rescanned.
    {With(Cat, {"#define X1 done"}), "CAT(X, 1)", "done"},
    // A call in between, whose parameter is not pasted, expands the argument first.
    {With(Cat, {"#define XCAT(a, b) CAT(a, b)"}), "XCAT(X, 1)", "Y1"},
    // prsht.h: an A/W name pasted onto a name that is itself defined as its A/W form.
    {{"#define AW(f) f##A", "#define AW_EXT(f, e) f##A##e", "#define PAGE AW(PAGE)",
      "#define PAGE_LATEST AW_EXT(PAGE, _LATEST)"},
     "PAGE PAGE_LATEST",
     "PAGEA PAGEA_LATEST"},
};

TEST(PastedParametersTest, TakeTheirArgumentsAsWritten)
{
    for (const PasteCase& c : PasteCases)
    {
        std::string root;
        for (const std::string& definition : c.definitions)
        {
            root += definition + "\n";
        }
        root += c.use;
        const std::vector<std::string> lines = PreprocessorTest::Preprocess(root).Lines();
        ASSERT_EQ(lines.size(), c.definitions.size() + 1) << c.use;
        EXPECT_EQ(lines.back(), c.expected) << c.use;
        if (HaveClang())
        {
            EXPECT_EQ(ClangLines(root), std::vector<std::string>{c.expected}) << "clang-14: " << c.use;
        }
    }
}

// Every name prsht.h defines through __MINGW_NAME_AW_EXT, used after the header, as the compiler
// reads it.
TEST(PastedParametersTest, PrshtNamesAgreeWithTheCompiler)
{
    const std::filesystem::path header = std::filesystem::path(MingwInclude) / "prsht.h";
    if (!std::filesystem::exists(header))
    {
        GTEST_SKIP() << "mingw-w64 headers are not installed";
    }
    std::ifstream in(header);
    std::stringstream text;
    text << in.rdbuf();
    const std::string source = text.str();
    static const std::regex definition(R"(#define (\w+) __MINGW_NAME_AW_EXT\()");
    std::vector<std::string> names;
    for (std::sregex_iterator i(source.begin(), source.end(), definition), end; i != end; ++i)
    {
        names.push_back((*i)[1].str());
    }
    ASSERT_GE(names.size(), 15u);

    // No line break after the last name, so that the last lines of the output are the names'.
    std::string root = "#include <prsht.h>";
    for (const std::string& name : names)
    {
        root += "\n" + name;
    }
    const std::vector<std::string> lines =
        PreprocessorTest::Preprocess(root, u"c:\\root", {Platform::FromHostPath(MingwInclude)}).Lines();
    ASSERT_GE(lines.size(), names.size());
    const std::vector<std::string> ours(lines.end() - static_cast<std::ptrdiff_t>(names.size()), lines.end());
    const auto latest = std::find(names.begin(), names.end(), "LPCPROPSHEETPAGE_LATEST");
    ASSERT_NE(latest, names.end());
    EXPECT_EQ(ours[static_cast<std::size_t>(latest - names.begin())], "LPCPROPSHEETPAGEA_LATEST");
    if (!HaveClang())
    {
        return;
    }
    const std::vector<std::string> theirs = ClangLines(root, std::string("-I ") + MingwInclude);
    ASSERT_GE(theirs.size(), names.size());
    EXPECT_EQ(ours, std::vector<std::string>(theirs.end() - static_cast<std::ptrdiff_t>(names.size()),
                                             theirs.end()));
}

} // namespace
