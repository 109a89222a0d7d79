// The row loop over an in-memory root text: what every kind of row becomes, one output line per
// row, and where errors are reported.
#include "parser/preprocessor/Includes.h"
#include "parser/preprocessor/Pragmas.h"
#include "parser/preprocessor/PreprocessorException.h"
#include "preprocessor/PreprocessRun.h"

#include <gtest/gtest.h>

namespace CppPreprocessor2
{
namespace
{

using Lines = std::vector<std::string>;

TEST(Preprocess, EveryRowBecomesOneLine)
{
    struct Case
    {
        std::string root;
        Lines lines;
    };
    // Directives and skipped rows leave an empty line, so the rows after them keep their place. A
    // final line feed opens one more empty row, while an empty root has no rows at all. An include
    // with a bare name gives an empty line, not an error, and a missing header inside `#if 0` is
    // not looked for.
    const Case cases[] = {
        {"", {}},
        {"int a;", {"int a;"}},
        {"int a;\n", {"int a;", ""}},
        {"#define SIZE 10\nint v[SIZE];", {"const int SIZE = 10;", "int v[10];"}},
        {"#if 0\nint a;\n#else\nint b;\n#endif", {"", "", "", "int b;", ""}},
        {"#pragma once\n#pragma warning(disable: 4)\n#pragma pack(push, 8)",
         {"", "", "#pragma pack(push, 8)"}},
        {"#define N 4\n  #  pragma pack(N)", {"const int N = 4;", "#  pragma pack(4)"}},
        {"#error stop\n#line 7\n#", {"", "", ""}},
        {"#define F(x) x\n#undef F\nF(1)", {"", "", "F(1)"}},
        {"#include NAME\nint a;", {"", "int a;"}},
        {"#if 0\n#include \"missing.h\"\n#endif", {"", "", ""}},
        {"a /* x\ny */ b", {"a", "b"}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(PreprocessorTest::Preprocess(c.root).Lines(), c.lines) << c.root;
    }
}

// The error that preprocessing `files` (the first is the root) raises.
CppPreprocessor2Exception ErrorOf(const std::string& root)
{
    try
    {
        PreprocessorTest::Preprocess(root);
    }
    catch (const CppPreprocessor2Exception& error)
    {
        return error;
    }
    // This text equals none of the expected messages, so a run that wrongly succeeds fails the
    // comparison.
    return CppPreprocessor2Exception(u"no error");
}

TEST(Preprocess, ErrorsCarryTheRootFileAndLine)
{
    struct Case
    {
        std::string root;
        std::u16string message;
        std::uint32_t line;
    };
    const Case cases[] = {
        {"a\n#if 1\nb", u"Couldn't find matching #endif for #if/#ifdef/#ifndef", 2},
        {"#if 1\n#if 0\n#endif\n", u"Couldn't find matching #endif for #if/#ifdef/#ifndef", 1},
        {"a\nb\n#endif", u"Unmatched #endif", 3},
        {"x\n#include \"no/such.h\"", u"Couldn't find file no\\such.h", 2},
        {"\n\nx /* open", u"Mismatched comment block", 3},
    };
    for (const Case& c : cases)
    {
        const CppPreprocessor2Exception error = ErrorOf(c.root);
        EXPECT_EQ(error.What(), c.message) << c.root;
        EXPECT_EQ(error.FileName(), u"root.h") << c.root;
        EXPECT_EQ(error.LineNumber(), c.line) << c.root;
    }
}

TEST(Preprocess, IncludesThroughAnInjectedLoader)
{
    FileLoaderMock headers;
    headers.Add(u"\\mem\\A.h", u"#define A 7\nint a[A];");
    // There is no `\mem\inc\a.h`, so this include has to be found in `\mem`, the directory given
    // to Preprocess. The case differs from the stored name as well.
    headers.Add(u"\\mem\\inc\\b.h", u"#include \"a.h\"\nint b;");
    const std::vector<std::u16string> paths{u"\\mem\\inc"};
    std::u16string result;
    FileLineCollection lines;
    StringPreprocessorResultStream stream(lines, result);
    CppPreprocessor::Preprocess(u"\\mem", u"root.h", u"#include <b.h>", paths, stream, headers);
    // An included file's lines come before the empty line of its `#include` row. So the first
    // empty line stands for the include in b.h and the last one for the include in the root.
    EXPECT_EQ(result, u"const int A = 7;\r\nint a[7];\r\n\r\nint b;\r\n\r\n");
    EXPECT_EQ(lines.GetContainingFileForIndex(0), u"\\mem\\a.h");
    EXPECT_EQ(lines.GetContainingFileForIndex(static_cast<std::uint32_t>(result.find(u"int b"))),
              u"\\mem\\inc\\b.h");
}

TEST(Preprocess, FailedRunLeavesTextAndLineMapEmpty)
{
    std::u16string result;
    FileLineCollection lines;
    StringPreprocessorResultStream stream(lines, result);
    const std::u16string root = u"int a;\nint b;\n#endif";
    EXPECT_THROW(CppPreprocessor::Preprocess(u"c:\\", u"r.h", root, {}, stream), CppPreprocessor2Exception);
    // Two good rows precede the failing `#endif`, so output passed on row by row would show up
    // here.
    EXPECT_TRUE(result.empty());
    EXPECT_TRUE(lines.Lines().empty());
}

TEST(IncludeParser, RecognisesBothFormsOnly)
{
    struct Case
    {
        std::u16string row;
        std::u16string path;
    };
    // A row that is not recognised leaves the path empty, which is why the result of TryParse is
    // not looked at. Blanks inside the angle brackets are dropped, and `#include_next` must not
    // pass as `#include` with something behind it.
    const Case cases[] = {
        {u"#include \"a/b.h\"", u"a/b.h"}, {u"#  include <  sys.h >", u"sys.h"},
        {u"#include\"x.h\"", u"x.h"},      {u"#include_next <x.h>", u""},
        {u"#include NAME", u""},           {u"#import \"x.h\"", u""},
        {u"include \"x.h\"", u""},
    };
    for (const Case& c : cases)
    {
        IncludeParser parser;
        Parsing::TryParse(parser, Parsing::StringRange(c.row));
        EXPECT_EQ(parser.path.View(), c.path) << Platform::Utf16ToUtf8(c.row);
    }
}

TEST(Pragmas, OnceAndPackAreWordsAfterPragma)
{
    struct Case
    {
        std::u16string row;
        bool once;
        bool pack;
    };
    // `pack` counts with or without a bracket after it, but the word has to end there, so `packed`
    // is refused. A comment may follow `once`.
    const Case cases[] = {
        {u"#pragma once", true, false},      {u"# pragma  once // why", true, false},
        {u"#pragma onceonly", false, false}, {u"#pragma pack(push, 1)", false, true},
        {u"#pragma pack", false, true},      {u"#pragma packed", false, false},
        {u"#pragmapack", false, false},      {u"int pragma;", false, false},
    };
    for (const Case& c : cases)
    {
        const Parsing::StringRange row(c.row);
        EXPECT_EQ(IsPragmaOnce(row), c.once) << Platform::Utf16ToUtf8(c.row);
        EXPECT_EQ(IsPragmaPack(row), c.pack) << Platform::Utf16ToUtf8(c.row);
    }
}

} // namespace
} // namespace CppPreprocessor2
