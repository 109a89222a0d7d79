// Includes over a fixture tree on disk: search order, `#pragma once`, include guards, names that
// differ in case or spelling, nesting limits and error locations in included files.
#include "parser/platform/Files.h"
#include "parser/preprocessor/PreprocessorException.h"
#include "preprocessor/PreprocessRun.h"
#include "support/TemporaryDirectory.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace CppPreprocessor2
{
namespace
{

using Lines = std::vector<std::string>;

// A declaration that names the file it stands in: `int proj_sub_b_h;`.
std::string Declaration(std::string file)
{
    // Both separators become underscores so that the path is one valid identifier. Candidates that
    // differ only in their folder still give different rows, which is how a test sees which file
    // was opened.
    std::replace(file.begin(), file.end(), '/', '_');
    std::replace(file.begin(), file.end(), '.', '_');
    return "int " + file + ";";
}

class IncludeTree : public ::testing::Test
{
protected:
    void Write(const std::string& relative, const std::string& text) { mTree.Write(relative, text); }
    // The library path of `relative` (with `/`) under the tree.
    std::u16string Path(const std::string& relative = {}) const { return mTree.Path(relative); }
    std::string LowerPath(const std::string& relative) const
    {
        // The runs report included files by their lower-cased full path, so an expected name such
        // as `proj/sub/Err.H` has to be lowered before it is compared.
        return Platform::Utf16ToUtf8(Platform::AsciiLower(Path(relative)));
    }

    // Preprocesses `root` in the tree's `start` directory with `paths` as include directories.
    PreprocessorTest::Run Preprocess(const std::string& root, const std::string& start = "proj",
                                     const std::vector<std::string>& paths = {"inc"})
    {
        std::vector<std::u16string> directories;
        for (const std::string& path : paths)
        {
            // The order of `paths` is kept, since the position of a directory can decide which
            // file is found.
            directories.push_back(Path(path));
        }
        return PreprocessorTest::Preprocess(root, Path(start), directories);
    }

    CppPreprocessor2Exception ErrorOf(const std::string& root)
    {
        // The error is returned by value so that a test can check message, file and line together.
        // If nothing is thrown, the text "no error" makes the message comparison fail. Exceptions
        // of other types go on to the test framework.
        try
        {
            Preprocess(root);
        }
        catch (const CppPreprocessor2Exception& error)
        {
            return error;
        }
        return CppPreprocessor2Exception(u"no error");
    }

    VantrelTest::TemporaryDirectory mTree{"vantrel-includes"};
};

TEST_F(IncludeTree, SearchesIncluderThenStartThenIncludeDirectories)
{
    struct Case
    {
        std::vector<std::string> candidates;
        std::string found;
    };
    // Each case leaves out the winner of the case before it, so the next place in the search order
    // has to supply `b.h`: the includer's folder, then the start directory, then the include
    // directory.
    const Case cases[] = {
        {{"proj/sub/b.h", "proj/b.h", "inc/b.h"}, "proj/sub/b.h"},
        {{"proj/b.h", "inc/b.h"}, "proj/b.h"},
        {{"inc/b.h"}, "inc/b.h"},
    };
    for (const Case& c : cases)
    {
        // Each case starts from an empty tree; writing makes the folders again.
        std::filesystem::remove_all(mTree.Root());
        // The quoted and the angle form stand in the same header because both are expected to
        // follow the same search order here.
        Write("proj/sub/a.h", "#include \"b.h\"\n#include <b.h>");
        for (const std::string& candidate : c.candidates)
        {
            Write(candidate, Declaration(candidate));
        }
        const PreprocessorTest::Run run = Preprocess("#include \"sub/a.h\"");
        const std::string expected = Declaration(c.found);
        // `b.h` has no guard, so it gives its row twice. Each copy is followed by the emptied
        // include row of `a.h`, and the fifth row is the emptied include row of the root.
        EXPECT_EQ(run.Lines(), (Lines{expected, "", expected, "", ""})) << c.found;
        // Index 0 is the first character of the output. It comes from `b.h`, so its containing
        // file is the one that won the search.
        EXPECT_EQ(Platform::Utf16ToUtf8(run.lines.GetContainingFileForIndex(0)), LowerPath(c.found));
    }
}

TEST_F(IncludeTree, IncludedLinesComeBeforeTheIncludeLine)
{
    Write("proj/a.h", "int a1;\nint a2;");
    const PreprocessorTest::Run run = Preprocess("int r1;\n#include \"a.h\"\nint r3;");
    EXPECT_EQ(run.Lines(), (Lines{"int r1;", "int a1;", "int a2;", "", "int r3;"}));
    const std::u16string names[] = {u"root.h", Platform::AsciiLower(Path("proj/a.h")),
                                    Platform::AsciiLower(Path("proj/a.h")), u"root.h", u"root.h"};
    const std::uint32_t lineNumbers[] = {1, 1, 2, 2, 3};
    for (std::size_t i = 0; i < run.lines.Lines().size(); ++i)
    {
        const std::uint32_t index = run.lines.Lines()[i].startIndex;
        EXPECT_EQ(run.lines.GetContainingFileForIndex(index), names[i]) << i;
        EXPECT_EQ(run.lines.GetContainingFileLineNumberForIndex(index), lineNumbers[i]) << i;
    }
}

TEST_F(IncludeTree, PragmaOnceAndGuardsAcrossSpellings)
{
    Write("proj/Once.h", "#pragma once\nint once;");
    Write("proj/guard.h", "#ifndef GUARD\n#define GUARD\nint guarded;\n#endif");
    // No `proj/sub` folder is written in this test, so `sub/../Once.h` has to resolve without that
    // folder being there.
    const PreprocessorTest::Run run = Preprocess("#include \"once.h\"\n#include \"./ONCE.H\"\n"
                                                 "#include \"sub/../Once.h\"\n#include \"guard.h\"\n"
                                                 "#include <GUARD.h>");
    // The first include gives three rows, and the two repeats of `Once.h` give only their own
    // emptied row. A guarded header is still read again: its second include adds four empty rows
    // and the include row, 15 in all.
    EXPECT_EQ(run.Lines(),
              (Lines{"", "int once;", "", "", "", "", "", "int guarded;", "", "", "", "", "", "", ""}));
}

TEST_F(IncludeTree, MacrosDefinedInAHeaderReachLaterFiles)
{
    Write("inc/defs.h", "#define WIDTH 80\n#define MAKE(n) int n;");
    Write("inc/use.h", "MAKE(x) int w[WIDTH];");
    const PreprocessorTest::Run run = Preprocess("#include <defs.h>\n#include <use.h>");
    EXPECT_EQ(run.Lines(), (Lines{"const int WIDTH = 80;", "", "", "int x; int w[80];", ""}));
}

TEST_F(IncludeTree, ErrorInAnIncludedFileReportsThatFileAndLine)
{
    Write("proj/sub/Err.H", "int a;\n\n\n\n\n\n#endif");
    Write("proj/Outer.h", "#include \"sub/err.h\"");
    const CppPreprocessor2Exception error = ErrorOf("\n#include \"OUTER.h\"");
    EXPECT_EQ(error.What(), u"Unmatched #endif");
    EXPECT_EQ(Platform::Utf16ToUtf8(error.FileName()), LowerPath("proj/sub/Err.H"));
    EXPECT_EQ(error.LineNumber(), 7u);
}

// A NUL byte would end the declaration parser's text there and silently drop the rest of the
// header set.
TEST_F(IncludeTree, NullCharacterInAnIncludedFileReportsThatFileAndLine)
{
    Write("proj/Nul.h", std::string("int a;\nint b;\nint c\0d;\nint e;", 28));
    const CppPreprocessor2Exception error = ErrorOf("#include \"nul.h\"");
    EXPECT_EQ(error.What(), u"Unexpected null character");
    EXPECT_EQ(Platform::Utf16ToUtf8(error.FileName()), LowerPath("proj/Nul.h"));
    EXPECT_EQ(error.LineNumber(), 3u);
}

TEST_F(IncludeTree, MissingIncludeReportsTheIncluderLine)
{
    Write("proj/A.h", "int a;\n#include \"gone/Missing.h\"");
    const CppPreprocessor2Exception error = ErrorOf("#include \"a.h\"");
    // The message keeps the case of the name as written but shows `/` as a backslash.
    EXPECT_EQ(error.What(), u"Couldn't find file gone\\Missing.h");
    EXPECT_EQ(Platform::Utf16ToUtf8(error.FileName()), LowerPath("proj/A.h"));
    EXPECT_EQ(error.LineNumber(), 2u);
}

// Something found where a header was looked for that is no header is reported as what it is, with
// the path as the include wrote it, unless a later directory of the search has the header.
TEST_F(IncludeTree, AnIncludeThatFindsNoFileSaysWhatItFound)
{
    std::filesystem::create_directories(mTree.HostPath("proj/sub/adir"));
    std::filesystem::create_directories(mTree.HostPath("proj/shadow.h"));
    Write("inc/shadow.h", "int shadow;");
    struct Case
    {
        std::string include;
        std::u16string message;
    };
    const Case cases[] = {
        {"#include \"sub/adir\"", u"Couldn't read file sub/adir: is a directory"},
        {"#include </dev/null>", u"Couldn't read file /dev/null: is not a regular file"},
        {"#include \"/proc/self/mem\"",
         u"Couldn't read file /proc/self/mem: cannot read: Input/output error"},
        {"#include \"sub/none.h\"", u"Couldn't find file sub\\none.h"},
    };
    for (const Case& c : cases)
    {
        const CppPreprocessor2Exception error = ErrorOf(c.include);
        EXPECT_EQ(error.What(), c.message) << c.include;
        EXPECT_EQ(error.LineNumber(), 1u) << c.include;
    }
    EXPECT_EQ(Preprocess("#include \"shadow.h\"").text.find(u"int shadow;"), 0u);
}

TEST_F(IncludeTree, ConditionalBlocksDoNotSpanFiles)
{
    Write("proj/open.h", "int a;\n#if 1\nint b;");
    // The `#endif` in the root must not close the `#if` of `open.h`. The error names the line of
    // the unclosed `#if`, not the end of the file.
    const CppPreprocessor2Exception error = ErrorOf("#include \"open.h\"\n#endif");
    EXPECT_EQ(error.What(), u"Couldn't find matching #endif for #if/#ifdef/#ifndef");
    EXPECT_EQ(Platform::Utf16ToUtf8(error.FileName()), LowerPath("proj/open.h"));
    EXPECT_EQ(error.LineNumber(), 2u);
}

TEST_F(IncludeTree, EndlessSelfInclusionStopsWithAnError)
{
    Write("proj/self.h", "int s;\n#include \"self.h\"");
    const CppPreprocessor2Exception error = ErrorOf("#include \"self.h\"");
    EXPECT_EQ(error.What(),
              u"Includes nested deeper than 200 levels at file " + Platform::AsciiLower(Path("proj/self.h")));
    EXPECT_EQ(Platform::Utf16ToUtf8(error.FileName()), LowerPath("proj/self.h"));
    EXPECT_EQ(error.LineNumber(), 2u);
}

// A header that includes itself re-expands its macros at every level; its rows earn the run's
// budget only the first time, so the loop stops at the floor of the budget, where it once went on
// to the include limit with 200 times the budget of one reading.
TEST_F(IncludeTree, SelfInclusionThatReExpandsDoublingMacrosStopsAtTheRunsBudget)
{
    std::string header = "#ifndef D0\n";
    for (int level = 0; level < 6; ++level)
    {
        header += "#define D" + std::to_string(level) + "(a) D" + std::to_string(level + 1) + "(a) D" +
                  std::to_string(level + 1) + "(a)\n";
    }
    header += "#define D6(a) a\n#endif\n";
    std::string calls;
    for (int call = 0; call < 40; ++call)
    {
        calls += "D0(x) ";
    }
    for (int row = 0; row < 16; ++row)
    {
        header += calls + "\n";
    }
    Write("proj/doubling.h", header + "#include \"doubling.h\"");
    const CppPreprocessor2Exception error = ErrorOf("#include \"doubling.h\"");
    EXPECT_EQ(error.What(), u"Macro expansion of symbol 'D6' takes the run past 16777216 expansions");
    EXPECT_EQ(Platform::Utf16ToUtf8(error.FileName()), LowerPath("proj/doubling.h"));
}

TEST_F(IncludeTree, DeepButFiniteNestingWorks)
{
    // `n0.h` to `n149.h` each include the next one, which stays below the limit of 200 levels.
    for (int level = 0; level < 150; ++level)
    {
        Write("proj/n" + std::to_string(level) + ".h", "#include \"n" + std::to_string(level + 1) + ".h\"");
    }
    Write("proj/n150.h", "int deepest;");
    const PreprocessorTest::Run run = Preprocess("#include \"n0.h\"");
    EXPECT_EQ(run.Lines().front(), "int deepest;");
    // One declaration, 150 emptied include rows from `n0.h` to `n149.h` and the emptied row of the
    // root make 152.
    EXPECT_EQ(run.Lines().size(), 152u);
}

} // namespace
} // namespace CppPreprocessor2
