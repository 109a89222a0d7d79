// Keep-going parses: every declaration that does not parse or load is skipped and reported in text
// order with its header and line, a declaration that names a skipped one is skipped in turn, no
// half-loaded definition stays in the tree, and the result is the same with one job and with
// several; `#error` in an active branch is a warning whether or not the parse keeps going. Of the
// preprocessor's errors, an include it cannot find or read, a failed conditional directive and a
// bad macro call are skipped and reported; the limits still end the run.
#include "parser/frontend/TopLevelSplitter.h"
#include "parser/platform/Text.h"
#include "support/TemporaryDirectory.h"
#include "vantrel/parser/Check.h"
#include "vantrel/parser/Diagnostic.h"
#include "vantrel/parser/FileParser.h"
#include "vantrel/parser/ParserException.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Parser
{
namespace
{

// The qualified names of every definition under `scope`, with the kind's number, one per line.
void Outline(const IScope& scope, const std::string& prefix, std::string& outline)
{
    for (const std::shared_ptr<const IDefinition>& definition : scope.Definitions())
    {
        const std::string name = prefix + "::" + Platform::Utf16ToUtf8(definition->Name());
        outline += std::to_string(static_cast<int>(definition->Kind())) + " " + name + "\n";
        std::shared_ptr<const IScope> members;
        if (const auto* space = dynamic_cast<const INamespace*>(definition.get()))
        {
            members = space->Members();
        }
        else if (const auto* record = dynamic_cast<const IClassStructBase*>(definition.get()))
        {
            members = record->Members();
        }
        if (members != nullptr)
        {
            Outline(*members, name, outline);
        }
    }
}

// A diagnostic as "file(line): error|warning: message", the file without its directory.
std::string Describe(const Diagnostic& diagnostic)
{
    const std::u16string& path = diagnostic.header;
    return Platform::Utf16ToUtf8(path.substr(path.find_last_of(u'\\') + 1)) + "(" +
           std::to_string(diagnostic.line) +
           (diagnostic.severity == DiagnosticSeverity::Error ? "): error: " : "): warning: ") +
           Platform::Utf16ToUtf8(diagnostic.message);
}

std::vector<std::string> Describe(const std::vector<Diagnostic>& diagnostics)
{
    std::vector<std::string> described;
    for (const Diagnostic& diagnostic : diagnostics)
    {
        described.push_back(Describe(diagnostic));
    }
    return described;
}

// What a keep-going parse and check of one root header gave.
struct KeptGoing
{
    std::vector<std::string> diagnostics;
    std::string outline;
    std::vector<std::string> checkDiagnostics;
    std::size_t definitionsChecked = 0;

    bool operator==(const KeptGoing& other) const = default;
};

struct SkipCase
{
    const char* text;
    // Where the parse failed.
    const char* failure;
    // The text from where the parse goes on.
    const char* rest;
};

TEST(SkipFailedDeclaration, GoesOnAfterTheFailedDeclaration)
{
    const SkipCase cases[] = {
        {"int a b; int c;", "b;", "int c;"},
        // A body and the declarators after it go with the declaration.
        {"struct S { int a; @ } s, *p; int c;", "@", "int c;"},
        // Brackets left open do not hide the end; literals hide what they hold.
        {"int a[; int c;", "[", "int c;"},
        {"char s[] = \"; }\" @; int c;", "@", "int c;"},
        // A namespace ends at its brace, whatever follows.
        {"namespace N { int @; }\nint c;", "@", "int c;"},
        // A brace that closes nothing closes the block the declaration stands in.
        {"int @; } int c;", "@", "} int c;"},
        {"} int c;", "}", "int c;"},
        {"int @", "@", ""},
    };
    for (const SkipCase& c : cases)
    {
        const std::u16string text = Platform::Utf8ToUtf16(c.text);
        const char16_t* const end = text.data() + text.size();
        const char16_t* failure = text.data() + std::string_view(c.text).find(c.failure);
        EXPECT_EQ(std::u16string(SkipFailedDeclaration(text.data(), failure, end), end),
                  Platform::Utf8ToUtf16(c.rest))
            << c.text;
    }
}

TEST(EnterExternCBlock, StepsIntoTheBlockOnly)
{
    const struct
    {
        const char* text;
        const char* inside; // null for no block
    } cases[] = {
        {"extern \"C\" {\n  int a; }", "int a; }"},
        {"extern\t\"C\"{}", "}"},
        {"extern \"C++\" { int a; }", nullptr},
        {"extern \"C\" int f(void);", nullptr},
        {"externs \"C\" { }", nullptr},
    };
    for (const auto& c : cases)
    {
        const std::u16string text = Platform::Utf8ToUtf16(c.text);
        const char16_t* const end = text.data() + text.size();
        const char16_t* inside = EnterExternCBlock(text.data(), end);
        if (c.inside == nullptr)
        {
            EXPECT_EQ(inside, nullptr) << c.text;
        }
        else
        {
            ASSERT_NE(inside, nullptr) << c.text;
            EXPECT_EQ(std::u16string(inside, end), Platform::Utf8ToUtf16(c.inside)) << c.text;
        }
    }
}

// Headers long enough for several runs of the parse over threads: `pad.h` and `other.h` hold 3000
// declarations each, so that the bad declarations around them fall into different runs.
class KeepGoingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pad;
        for (int i = 0; i < 3000; ++i)
        {
            pad += "int pad" + std::to_string(i) + ";\n";
        }
        mDirectory.Write("pad.h", "#pragma once\n" + pad);
        std::string other;
        for (int i = 0; i < 3000; ++i)
        {
            other += "int other" + std::to_string(i) + ";\n";
        }
        mDirectory.Write("other.h", other);
    }

    KeptGoing Run(const std::string& root, unsigned jobs)
    {
        mDirectory.Write("root.h", root);
        FileParser parser;
        parser.SetJobs(jobs);
        parser.SetKeepGoing(true);
        KeptGoing result;
        DefinitionFileLineCollection lines;
        const std::shared_ptr<const IRootNamespace> tree = parser.Parse(lines, mDirectory.Path("root.h"));
        result.diagnostics = Describe(parser.Diagnostics());
        Outline(*tree->Members(), "", result.outline);
        std::vector<Diagnostic> checked;
        result.definitionsChecked =
            CheckHeaders(parser, {mDirectory.Path("root.h")}, nullptr, &checked).definitionsLoaded;
        result.checkDiagnostics = Describe(checked);
        return result;
    }

    // The result with one job, which must also be that with four and with eight.
    KeptGoing SameWithOneAndMoreJobs(const std::string& root)
    {
        const KeptGoing one = Run(root, 1);
        EXPECT_EQ(Run(root, 4), one);
        EXPECT_EQ(Run(root, 8), one);
        EXPECT_EQ(one.checkDiagnostics, one.diagnostics);
        return one;
    }

    VantrelTest::TemporaryDirectory mDirectory{"vantrel-keep-going"};
};

TEST_F(KeepGoingTest, SkipsEveryBadDeclarationAndReportsItInTextOrder)
{
    const KeptGoing result = SameWithOneAndMoreJobs("int good1;\n"                                        // 1
                                                    "int @@@ syntax;\n"                                   // 2
                                                    "#include \"pad.h\"\n"                                // 3
                                                    "Unknown unknownType;\n"                              // 4
                                                    "typedef struct Half { int a; Missing m; } HALF;\n"   // 5
                                                    "#error stop here\n"                                  // 6
                                                    "HALF* namesSkipped;\n"                               // 7
                                                    "struct Holder { int b; struct Half* p; HALF h; };\n" // 8
                                                    "namespace N { int x; Missing y; int z; }\n"          // 9
                                                    "extern \"C\" { int f(int); Missing g(void); }\n" // 10
                                                    "int middle[;\n"                                  // 11
                                                    "struct Half* forwardOnly;\n"                     // 12
                                                    "int good2;\n");                                  // 13
    EXPECT_EQ(result.diagnostics, (std::vector<std::string>{
                                      "root.h(6): warning: #error stop here",
                                      "root.h(2): error: Unable to parse line",
                                      "root.h(4): error: Unknown type - ::Unknown",
                                      "root.h(5): error: Unknown type - ::Half::Missing",
                                      "root.h(7): error: Unknown type - ::HALF",
                                      "root.h(8): error: Unknown type - ::Holder::HALF",
                                      "root.h(9): error: Unknown type - ::N::Missing",
                                      "root.h(10): error: Unknown type - ::Missing",
                                      "root.h(11): error: Unable to parse line",
                                  }));
    // What is left: the good declarations, the padding, and Half only as the forward declaration
    // that line 12 makes, nothing of the skipped blocks. Line 11 fails at its "[" (`int middle`,
    // which parses alone, goes with it), and the bracket left open does not hide what follows.
    EXPECT_NE(result.outline.find(" ::good1\n"), std::string::npos);
    EXPECT_NE(result.outline.find(" ::pad2999\n"), std::string::npos);
    EXPECT_NE(result.outline.find(" ::good2\n"), std::string::npos);
    EXPECT_NE(result.outline.find(" ::forwardOnly\n"), std::string::npos);
    // The bad member of the block and of the namespace is skipped alone.
    for (const char* kept : {"::f", "::N::x", "::N::z"})
    {
        EXPECT_NE(result.outline.find(std::string(" ") + kept + "\n"), std::string::npos) << kept;
    }
    for (const char* gone : {"::syntax", "::unknownType", "::HALF", "::Half::a", "::namesSkipped", "::Holder",
                             "::N::y", "::g", "::middle"})
    {
        EXPECT_EQ(result.outline.find(std::string(" ") + gone + "\n"), std::string::npos) << gone;
    }
}

TEST_F(KeepGoingTest, AHalfLoadedDefinitionLeavesNothingBehind)
{
    // The struct is registered and completes its forward declaration before its member fails.
    const KeptGoing result =
        SameWithOneAndMoreJobs("struct F;\n#include \"pad.h\"\n"
                               "struct F { int a; Missing m; };\n"
                               "struct F* p;\n"
                               "typedef struct F G;\n"
                               "extern \"C\" { struct E { int e; Missing m; }; int kept; }\n");
    EXPECT_EQ(result.diagnostics,
              (std::vector<std::string>{"root.h(3): error: Unknown type - ::F::Missing",
                                        "root.h(6): error: Unknown type - ::E::Missing"}));
    EXPECT_EQ(result.outline.find("::E"), std::string::npos) << result.outline;
    EXPECT_NE(result.outline.find(" ::kept\n"), std::string::npos);
    EXPECT_NE(result.outline.find(" ::F\n"), std::string::npos);
    EXPECT_EQ(result.outline.find("::F::a"), std::string::npos) << result.outline;
    EXPECT_NE(result.outline.find(" ::p\n"), std::string::npos);
    EXPECT_NE(result.outline.find(" ::G\n"), std::string::npos);
}

// Before the mend `int broken` of `int broken(;` parsed as a declaration of its own and stayed.
TEST_F(KeepGoingTest, AFailedDeclarationLeavesNothingOfWhatParsedBeforeItsFailure)
{
    const KeptGoing result = SameWithOneAndMoreJobs("int broken(;\n"                                  // 1
                                                    "#include \"pad.h\"\n"                            // 2
                                                    "extern \"C\" { int e; int g = 2, h(; int k; }\n" // 3
                                                    "int a = 1, b[, c;\n"                             // 4
                                                    "int kept;\n");                                   // 5
    EXPECT_EQ(result.diagnostics, (std::vector<std::string>{"root.h(1): error: Unable to parse line",
                                                            "root.h(3): error: Unable to parse line",
                                                            "root.h(4): error: Unable to parse line"}));
    for (const char* gone : {"::broken", "::g", "::h", "::a", "::b", "::c"})
    {
        EXPECT_EQ(result.outline.find(std::string(" ") + gone + "\n"), std::string::npos) << gone;
    }
    for (const char* kept : {"::pad0", "::e", "::k", "::kept"})
    {
        EXPECT_NE(result.outline.find(std::string(" ") + kept + "\n"), std::string::npos) << kept;
    }
}

// Before the mend a bad member of a namespace skipped the whole namespace.
TEST_F(KeepGoingTest, ExternCBlocksAndNamespacesKeepTheirGoodMembers)
{
    const KeptGoing result = SameWithOneAndMoreJobs("extern \"C\" { int h1; int @ h2;\n"        // 1
                                                    "int h3; Missing h4; }\n"                   // 2
                                                    "namespace P { int q1; int @ q2; int q3;\n" // 3
                                                    "namespace Q { int r1; Missing r2; }\n"     // 4
                                                    "#include \"other.h\"\n"                    // 5
                                                    "}\n"                                       // 6
                                                    "int after;\n"                              // 7
                                                    "extern \"C\" {\n"                          // 8
                                                    "#include \"pad.h\"\n"                      // 9
                                                    "struct K { int k; } @;\n"                  // 10
                                                    "namespace { int u1; int u2(; }\n"          // 11
                                                    "}\n"                                       // 12
                                                    "int last;\n");                             // 13
    EXPECT_EQ(
        result.diagnostics,
        (std::vector<std::string>{
            "root.h(1): error: Unable to parse line", "root.h(2): error: Unknown type - ::Missing",
            "root.h(3): error: Unable to parse line", "root.h(4): error: Unknown type - ::P::Q::Missing",
            "root.h(10): error: Unable to parse line", "root.h(11): error: Unable to parse line"}));
    for (const char* kept : {"::h1", "::h3", "::P::q1", "::P::q3", "::P::Q::r1", "::P::other2999", "::after",
                             "::pad0", "::::u1", "::last"})
    {
        EXPECT_NE(result.outline.find(std::string(" ") + kept + "\n"), std::string::npos) << kept;
    }
    for (const char* gone : {"::h2", "::h4", "::P::q2", "::P::Q::r2", "::q1", "::other2999", "::::u2"})
    {
        EXPECT_EQ(result.outline.find(std::string(" ") + gone + "\n"), std::string::npos) << gone;
    }
}

TEST_F(KeepGoingTest, ATextWithoutErrorsLoadsAsWithoutKeepGoing)
{
    const std::string root = "#include \"pad.h\"\nstruct S { int s; } s;\n";
    const KeptGoing kept = SameWithOneAndMoreJobs(root);
    EXPECT_TRUE(kept.diagnostics.empty());
    FileParser parser;
    DefinitionFileLineCollection lines;
    std::string outline;
    Outline(*parser.Parse(lines, mDirectory.Path("root.h"))->Members(), "", outline);
    EXPECT_EQ(kept.outline, outline);
    EXPECT_TRUE(parser.Diagnostics().empty());
}

TEST_F(KeepGoingTest, WithoutKeepGoingTheFirstErrorEndsTheParseAfterTheWarnings)
{
    mDirectory.Write("root.h", "#error first\nint a;\nint @ b;\n#error second\nMissing c;\n");
    FileParser parser;
    DefinitionFileLineCollection lines;
    EXPECT_THROW(parser.Parse(lines, mDirectory.Path("root.h")), ParserException);
    EXPECT_EQ(
        Describe(parser.Diagnostics()),
        (std::vector<std::string>{"root.h(1): warning: #error first", "root.h(4): warning: #error second",
                                  "root.h(3): error: Unable to parse line"}));
    std::vector<Diagnostic> checked;
    EXPECT_THROW(CheckHeaders(parser, {mDirectory.Path("root.h")}, nullptr, &checked), ParserException);
    EXPECT_EQ(Describe(checked), Describe(parser.Diagnostics()));
}

// An include the run cannot find or read (a directory by that name) is reported at its row and
// skipped; what stands around it is read. mingw-w64's malloc.h names mm_malloc.h, which it lacks.
TEST_F(KeepGoingTest, AnIncludeThatCannotBeFoundOrReadIsReportedAndSkipped)
{
    mDirectory.Write("adir/keep.h", "int unused;\n");
    const KeptGoing result = SameWithOneAndMoreJobs("int before;\n"              // 1
                                                    "#include \"mm_malloc.h\"\n" // 2
                                                    "#include \"pad.h\"\n"       // 3
                                                    "#include <adir>\n"          // 4
                                                    "int after;\n"               // 5
                                                    "Missing unknownType;\n");   // 6
    EXPECT_EQ(result.diagnostics, (std::vector<std::string>{
                                      "root.h(2): error: Couldn't find file mm_malloc.h",
                                      "root.h(4): error: Couldn't read file adir: is a directory",
                                      "root.h(6): error: Unknown type - ::Missing",
                                  }));
    for (const char* kept : {"::before", "::pad2999", "::after"})
    {
        EXPECT_NE(result.outline.find(std::string(" ") + kept + "\n"), std::string::npos) << kept;
    }
    // The tree is that of the header without the skipped rows.
    mDirectory.Write("root.h", "int before;\n\n#include \"pad.h\"\n\nint after;\n");
    FileParser parser;
    DefinitionFileLineCollection lines;
    std::string outline;
    Outline(*parser.Parse(lines, mDirectory.Path("root.h"))->Members(), "", outline);
    EXPECT_EQ(result.outline, outline);
}

// Without keep-going the first such include ends the run, with the same report.
TEST_F(KeepGoingTest, WithoutKeepGoingAMissingIncludeEndsTheRun)
{
    mDirectory.Write("inc.h", "int a;\n#include \"mm_malloc.h\"\nint b;\n");
    mDirectory.Write("root.h", "#error first\n#include \"inc.h\"\nint c;\n");
    FileParser parser;
    DefinitionFileLineCollection lines;
    try
    {
        parser.Parse(lines, mDirectory.Path("root.h"));
        ADD_FAILURE() << "the parse went on";
    }
    catch (const ParserException& error)
    {
        EXPECT_EQ(error.LineNumber(), 2);
        EXPECT_EQ(error.Message(), u"Couldn't find file mm_malloc.h");
    }
    EXPECT_EQ(Describe(parser.Diagnostics()),
              (std::vector<std::string>{"root.h(1): warning: #error first",
                                        "inc.h(2): error: Couldn't find file mm_malloc.h"}));
}

// A preprocessor row that fails is reported and skipped: an `#if` that does not evaluate counts as
// false, an unmatched `#endif` or `#else` is dropped, a bad macro call takes its row with it, and
// the blocks a header leaves open end with it. Without keep-going the first of them ends the run.
TEST_F(KeepGoingTest, PreprocessorRowErrorsAreReportedAndSkipped)
{
    mDirectory.Write("open.h", "#if 1\nint inOpen;\n");
    const std::string root = "int first;\n"                           // 1
                             "#if 1 +\n"                              // 2
                             "int hidden;\n"                          // 3
                             "#else\n"                                // 4
                             "int shown;\n"                           // 5
                             "#endif\n"                               // 6
                             "#endif\n"                               // 7
                             "#else\n"                                // 8
                             "#include \"open.h\"\n"                  // 9
                             "#define PAIR(a, b) a b\n"               // 10
                             "PAIR(int, called) PAIR(int) badCall;\n" // 11
                             "#if PAIR(1)\n"                          // 12
                             "int inBadIf;\n"                         // 13
                             "#endif\n"                               // 14
                             "#include \"pad.h\"\n"                   // 15
                             "PAIR(int, last);\n";                    // 16
    const KeptGoing result = SameWithOneAndMoreJobs(root);
    ASSERT_EQ(result.diagnostics.size(), 6u);
    EXPECT_EQ(result.diagnostics[0].rfind("root.h(2): error: Error in #if expression - ", 0), 0u)
        << result.diagnostics[0];
    EXPECT_EQ(std::vector<std::string>(result.diagnostics.begin() + 1, result.diagnostics.end()),
              (std::vector<std::string>{
                  "root.h(7): error: Unmatched #endif", "root.h(8): error: Unmatched #elseif/#else/#elif",
                  "open.h(1): error: Couldn't find matching #endif for #if/#ifdef/#ifndef",
                  "root.h(11): error: Incorrect number of #define parameters for symbol 'PAIR'",
                  "root.h(12): error: Incorrect number of #define parameters for symbol 'PAIR'"}));
    for (const char* kept : {"::first", "::shown", "::inOpen", "::pad0", "::last"})
    {
        EXPECT_NE(result.outline.find(std::string(" ") + kept + "\n"), std::string::npos) << kept;
    }
    for (const char* gone : {"::hidden", "::called", "::badCall", "::inBadIf"})
    {
        EXPECT_EQ(result.outline.find(std::string(" ") + gone + "\n"), std::string::npos) << gone;
    }
    FileParser parser;
    DefinitionFileLineCollection lines;
    EXPECT_THROW(parser.Parse(lines, mDirectory.Path("root.h")), ParserException);
    EXPECT_EQ(Describe(parser.Diagnostics()), (std::vector<std::string>{result.diagnostics[0]}));
}

// The limits still end a run that keeps going: a header that includes itself without a guard stops
// at the include depth, with no tree.
TEST_F(KeepGoingTest, TheLimitsStillEndTheRun)
{
    mDirectory.Write("root.h", "int @ a;\n#include \"root.h\"\n");
    FileParser parser;
    parser.SetKeepGoing(true);
    DefinitionFileLineCollection lines;
    EXPECT_THROW(parser.Parse(lines, mDirectory.Path("root.h")), ParserException);
    const std::vector<std::string> diagnostics = Describe(parser.Diagnostics());
    ASSERT_EQ(diagnostics.size(), 1u);
    EXPECT_EQ(diagnostics[0].rfind("root.h(2): error: Includes nested deeper than 200 levels at file ", 0),
              0u)
        << diagnostics[0];
}

TEST_F(KeepGoingTest, ErrorDirectivesInActiveBranchesAreWarnings)
{
    mDirectory.Write("inc.h", "#  error   from the include  \n");
    mDirectory.Write("root.h", "#if 0\n#error inactive\n#else\n#error\n#endif\n"
                               "#ifdef NOT_DEFINED\n#error not defined\n#endif\n"
                               "#include \"inc.h\"\n#errorlike\nint a;\n");
    FileParser parser;
    const PreprocessedText preprocessed = parser.Preprocess({mDirectory.Path("root.h")});
    EXPECT_EQ(Describe(parser.Diagnostics()),
              (std::vector<std::string>{"root.h(4): warning: #error",
                                        "inc.h(1): warning: #error from the include"}));
    // The rows stay as a directive row always was: empty.
    EXPECT_EQ(Platform::Utf16ToUtf8(preprocessed.Text()).find("error"), std::string::npos);
    DefinitionFileLineCollection lines;
    parser.Parse(lines, mDirectory.Path("root.h"));
    EXPECT_EQ(parser.Diagnostics().size(), 2u);
}

} // namespace
} // namespace Vantrel::Parser
