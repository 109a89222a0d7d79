// The front end's preprocessing stage: the root text, header resolution, progress and timing
// reports, error conversion and the preprocessed-output file.
#include "parser/frontend/Pipeline.h"
#include "parser/frontend/RootText.h"
#include "parser/platform/Files.h"
#include "parser/platform/Text.h"
#include "support/RecordingProgress.h"
#include "support/TemporaryDirectory.h"
#include "vantrel/parser/Check.h"
#include "vantrel/parser/FileParser.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>

namespace Vantrel::Parser
{
namespace
{

std::string N(const std::u16string& text)
{
    return Platform::Utf16ToUtf8(text);
}

using VantrelTest::RecordingProgress;

// A directory of headers; the working directory is restored after each test that changes it.
class HeaderTree : public ::testing::Test
{
protected:
    // The working directory belongs to the whole process, so a test that changes it would affect
    // the tests after it. TearDown runs before the members are destroyed, so the process has left
    // mDirectory by then.
    void SetUp() override { mPreviousDirectory = std::filesystem::current_path(); }
    void TearDown() override { std::filesystem::current_path(mPreviousDirectory); }

    void Write(const std::string& relative, const std::string& text) { mDirectory.Write(relative, text); }
    std::u16string Path(const std::string& relative = {}) const { return mDirectory.Path(relative); }
    std::string Read(const std::string& relative) const { return mDirectory.Read(relative); }

    VantrelTest::TemporaryDirectory mDirectory{"vantrel-frontend"};
    std::filesystem::path mPreviousDirectory;
};

TEST_F(HeaderTree, RootTextDefinesSymbolsAndIncludesResolvedHeaders)
{
    Write("one/a.h", "");
    Write("two/b.h", "");
    // a.h can be found only through the working directory and b.h only through the include
    // directory, so the text below shows both searches at work.
    std::filesystem::current_path(mDirectory.HostPath("one"));
    FileParser parser;
    parser.AddIncludePath(Path("two"));
    parser.AddSymbol(u"X", u"5");
    parser.AddSymbol(u"EMPTY", u"");

    const RootText root = ComposeRootText(parser, {u"a.h", u"b.h"});
    // Symbols come before the headers so that these see them, in the order they were added. Each
    // line ends with \r\n, an empty value leaves a space after the name, and the headers appear
    // with their full paths.
    EXPECT_EQ(N(root.text), "#define X 5\r\n#define EMPTY \r\n#include \"" + N(Path("one/a.h")) +
                                "\"\r\n#include \"" + N(Path("two/b.h")) + "\"\r\n");
    // The root text has no file of its own. Its made-up name is placed in the directory where b.h
    // lies, and stands bare when there are no headers.
    EXPECT_EQ(root.filePath, Path("two") + u"\\__myfile__x_.h");

    const RootText none = ComposeRootText(parser, {});
    EXPECT_EQ(none.text, u"#define X 5\r\n#define EMPTY \r\n");
    EXPECT_EQ(none.filePath, u"__myfile__x_.h");
    parser.ClearSymbols();
    EXPECT_EQ(ComposeRootText(parser, {}).text, u"");
    EXPECT_EQ(parser.AdditionalIncludeDirectories().size(), 1u);
}

TEST_F(HeaderTree, FindFilePathSearchesWorkingThenIncludeDirectories)
{
    // a.h exists in work and inc1, and b.h in inc1 and inc2, so the result of each lookup shows
    // which directory was searched first.
    Write("work/a.h", "");
    Write("inc1/a.h", "");
    Write("inc1/b.h", "");
    Write("inc2/b.h", "");
    Write("inc2/c.h", "");
    std::filesystem::current_path(mDirectory.HostPath("work"));
    FileParser parser;
    parser.AddIncludePath(Path("inc1"));
    parser.AddIncludePath(Path("inc2"));
    struct Case
    {
        std::u16string path;
        std::u16string found;
    };
    // C.H matches c.h on disk but keeps the spelling asked for, and ".." is resolved away. The
    // network path and "z:none.h" come back unchanged although no such file was written.
    const Case cases[] = {
        {u"a.h", Path("work/a.h")},
        {u"b.h", Path("inc1/b.h")},
        {u"C.H", Path("inc2") + u"\\C.H"},
        {u"..\\inc2\\c.h", Path("inc2/c.h")},
        {u"\\\\server\\share\\none.h", u"\\\\server\\share\\none.h"},
        {u"z:none.h", u"z:none.h"},
        {Path("inc1/a.h"), Path("inc1/a.h")},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(parser.FindFilePath(c.path), c.found) << N(c.path);
    }
    // A directory with a header's name does not count as a header. "z:" is refused too, unlike
    // "z:none.h" above, which has a name after the drive.
    std::filesystem::create_directories(mDirectory.HostPath("work/dir.h"));
    for (const std::u16string missing : {u"none.h", u"z:", u"dir.h"})
    {
        try
        {
            parser.FindFilePath(missing);
            ADD_FAILURE() << N(missing);
        }
        catch (const ParserException& error)
        {
            EXPECT_EQ(error.Message(), u"Unable to find file " + missing);
            EXPECT_EQ(error.LineNumber(), 0);
            EXPECT_EQ(error.FilePath(), u"");
        }
    }
}

TEST_F(HeaderTree, HeaderFoundThroughARelativeIncludeDirectoryPreprocesses)
{
    Write("inc/api.h", "#define N 1\nint a[N];\n");
    std::filesystem::current_path(mDirectory.Root());
    FileParser parser;
    // The include directory is relative to the working directory, yet the path found is a full
    // one.
    parser.AddIncludePath(u"inc");
    EXPECT_EQ(parser.FindFilePath(u"api.h"), Path("inc/api.h"));
    // rfind with position 0 tests how the text starts and ignores the rest. The macro turns into a
    // constant on its own line, and N in the array bound is replaced by 1.
    EXPECT_EQ(N(parser.Preprocess({u"api.h"}).Text()).rfind("const int N = 1;\r\nint a[1];\r\n", 0), 0u);
}

TEST_F(HeaderTree, RootTextRefusesWhatItCannotHold)
{
    // Each would break the root text's lines: a quote ends the #include name early, a line break
    // starts a line of its own (`-D 'A=1\n#define B 2'` would define B).
    const std::u16string quoted = mDirectory.Write("a\"b.h", "int a;\n");
    const std::u16string broken = mDirectory.Write("a\nb.h", "int b;\n");
    Write("fine.h", "int c;\n");
    struct Case
    {
        std::u16string name;
        std::u16string value;
        std::u16string header;
        std::u16string message;
    };
    // A lone \r counts as a line break. In the fourth case the symbol's quotes are valid, so the
    // message must be about the header.
    const Case cases[] = {
        {u"A", u"1\n#define B 2", Path("fine.h"), u"Invalid symbol A: its value contains a line break"},
        {u"A", u"1\r", Path("fine.h"), u"Invalid symbol A: its value contains a line break"},
        {u"A\nB", u"1", Path("fine.h"), u"Invalid symbol A\nB: its name contains a line break"},
        {u"A", u"\"text\"", quoted, u"Invalid header path " + quoted + u": it contains a double quote"},
        {u"A", u"1", broken, u"Invalid header path " + broken + u": it contains a line break"},
    };
    for (const Case& c : cases)
    {
        FileParser parser;
        parser.AddSymbol(c.name, c.value);
        // Preprocess and CheckHeaders must refuse with the same message and no location.
        // std::function gives the two lambdas one type, which the braced list needs.
        for (const auto& run : {std::function<void()>([&] { parser.Preprocess({c.header}); }),
                                std::function<void()>([&] { CheckHeaders(parser, {c.header}); })})
        {
            try
            {
                run();
                ADD_FAILURE() << N(c.message);
            }
            catch (const ParserException& error)
            {
                EXPECT_EQ(error.Message(), c.message);
                EXPECT_EQ(error.LineNumber(), 0);
                EXPECT_EQ(error.FilePath(), u"");
            }
        }
    }
    // The checks a host may run before it adds a symbol or asks for a header.
    EXPECT_THROW(FileParser::CheckSymbol(u"A", u"1\n"), ParserException);
    EXPECT_THROW(FileParser::CheckHeaderPath(u"a\"b.h"), ParserException);
    // Quotes are fine in a value, since a #define ends at the line break; in a header path they
    // would end the #include name.
    EXPECT_NO_THROW(FileParser::CheckSymbol(u"NAME", u"\"a value\" with (quotes)"));
    EXPECT_NO_THROW(FileParser::CheckHeaderPath(Path("fine.h")));
}

TEST_F(HeaderTree, PreprocessReportsStagesAndWritesTheOutputFile)
{
    Write("Alpha.h", "#define SIZE 12\n\n\n\n\n\n\n\n\n\n\ntypedef int T[SIZE];");
    RecordingProgress progress;
    FileParser parser(&progress);
    parser.SetOutputPreprocessorFile(Path("out.txt"));
    const PreprocessedText text = parser.Preprocess({Path("Alpha.h")});
    EXPECT_EQ(progress.calls,
              (std::vector<std::string>{"progress Loading headers and preprocessing...",
                                        "timing Finished:", "progress Writing preprocessed file...",
                                        "timing Finished writing preprocessed file:"}));
    EXPECT_EQ(text.LineCount(), 14u);
    const std::string written = Read("out.txt");
    EXPECT_EQ(written.substr(0, written.find('\n')), "alpha.h(1) : const int SIZE = 12;");
    EXPECT_NE(written.find("\nalpha.h(12) : typedef int T[12];\n__myfile__x_.h(1) : \n"), std::string::npos);
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 14);

    std::ostringstream streamed;
    text.Write(streamed);
    EXPECT_EQ(streamed.str(), written);
}

TEST_F(HeaderTree, OutputFileThatCannotBeCreatedIsSkipped)
{
    Write("a.h", "int a;");
    RecordingProgress progress;
    FileParser parser(&progress);
    parser.SetOutputPreprocessorFile(Path("no/such/dir/out.txt"));
    EXPECT_EQ(N(parser.Preprocess({Path("a.h")}).Text()), "int a;\r\n\r\n\r\n");
    // All four reports come even though no file could be made: the writing stage starts and ends
    // as usual, and the text is still returned.
    EXPECT_EQ(progress.calls.size(), 4u);
    EXPECT_FALSE(std::filesystem::exists(mDirectory.HostPath("no")));
}

// Made but not written whole (a full disk), the file would pass for the whole text: an error.
TEST_F(HeaderTree, OutputFileThatCannotBeWrittenWholeIsAnError)
{
    Write("a.h", "int a;");
    FileParser parser;
    // On Linux this device can be opened, but writes to it fail for lack of space. That separates
    // a failed write, which is an error, from a file that cannot be created, which is skipped.
    parser.SetOutputPreprocessorFile(u"\\dev\\full");
    try
    {
        parser.Preprocess({Path("a.h")});
        ADD_FAILURE() << "no error";
    }
    catch (const ParserException& error)
    {
        EXPECT_EQ(error.Message(), u"Unable to write file \\dev\\full: No space left on device");
        EXPECT_EQ(error.FilePath(), u"");
        EXPECT_EQ(error.LineNumber(), 0);
    }
}

TEST_F(HeaderTree, PreprocessorErrorBecomesParserExceptionWithHeaderAndLine)
{
    Write("Sub/Inner.h", "int a;\n\n#if 1\n");
    Write("outer.h", "#include \"sub/inner.h\"");
    RecordingProgress progress;
    FileParser parser(&progress);
    try
    {
        parser.Preprocess({Path("outer.h")});
        ADD_FAILURE() << "no error";
    }
    catch (const ParserException& error)
    {
        EXPECT_EQ(error.Message(), u"Couldn't find matching #endif for #if/#ifdef/#ifndef");
        // FilePath holds the path in lower case, while HostFilePath and what() use the spelling on
        // disk, although the #include wrote "sub/inner.h".
        EXPECT_EQ(error.FilePath(), Platform::AsciiLower(Path("sub/inner.h")));
        EXPECT_EQ(error.LineNumber(), 3);
        EXPECT_TRUE(error.HostFilePath().ends_with("/Sub/Inner.h")) << error.HostFilePath();
        EXPECT_EQ(error.what(),
                  error.HostFilePath() + "(3): Couldn't find matching #endif for #if/#ifdef/#ifndef");
    }
    // The failed stage leaves its start without a timing.
    EXPECT_EQ(progress.calls, (std::vector<std::string>{"progress Loading headers and preprocessing..."}));
}

TEST(Preprocess, SymbolsAloneWithoutSinkOrHeaders)
{
    FileParser parser;
    parser.AddSymbol(u"WIDTH", u"80");
    parser.AddSymbol(u"NAME", u"\"text\"");
    parser.AddSymbol(u"EMPTY", u"");
    const PreprocessedText text = parser.Preprocess({});
    // A symbol with a numeric value becomes a constant. The text value and the empty one leave
    // blank lines, so the line numbers still fit the root text.
    EXPECT_EQ(text.Text(), u"const int WIDTH = 80;\r\n\r\n\r\n\r\n");
    EXPECT_EQ(text.FileForIndex(0), u"__myfile__x_.h");
    // The first line has 21 characters and a two-character break, so the second starts at index
    // 23. Index 24 is the \n that ends it, and 25 starts the third.
    EXPECT_EQ(text.LineForIndex(24), 2u);
    EXPECT_EQ(text.LineForIndex(25), 3u);
    EXPECT_EQ(FileParser().Preprocess({}).Text(), u"");
}

TEST(WritePreprocessedRows, OneRowPerLineWithFileNameAndLine)
{
    CppPreprocessor2::FileLineCollection lines;
    // The last argument is the index where the line starts: "typedef int T;" has 14 characters,
    // and 14 + 2 = 16 starts the blank line, which ends at 18.
    lines.Add(u"c:\\dir\\alpha.h", 12, 0);
    lines.Add(u"c:beta.h", 3, 16);
    lines.Add(u"gamma.h", 1, 18);
    std::ostringstream out;
    // A file name starts after the last separator or after a bare drive, as in "c:beta.h". Each
    // \r\n becomes \n, and the accented letter is written as two UTF-8 bytes.
    WritePreprocessedRows(out, u"typedef int T;\r\n\r\nint \u00e9;\r\n", lines);
    EXPECT_EQ(out.str(), "alpha.h(12) : typedef int T;\nbeta.h(3) : \ngamma.h(1) : int \xC3\xA9;\n");

    std::ostringstream empty;
    WritePreprocessedRows(empty, u"", CppPreprocessor2::FileLineCollection());
    EXPECT_EQ(empty.str(), "");
}

} // namespace
} // namespace Vantrel::Parser
