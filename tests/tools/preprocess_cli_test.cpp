// `vantrel preprocess` on the bundled sample headers and on small trees: the row format, -o, -D,
// --progress and the way errors are reported.
#include "support/TemporaryDirectory.h"
#include "tools/CliRunner.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace
{

// Each test runs `vantrel preprocess` through `CliTest::Run` and judges it by its exit code, by
// what it printed on each stream and by the files it left. The sample headers are read in place
// from the source tree. The other fixture tests write small headers into a temporary directory,
// run the command from its root and read results back from there, so relative paths in the
// arguments and in the expected messages start at that root.
const std::string Examples = std::string(VANTREL_SOURCE_DIR) + "/examples";

// The preprocessor reports paths with ASCII letters lowercased.
std::string Lower(std::string text)
{
    for (char& c : text)
    {
        // Only the 26 ASCII capitals move: 'Q' is 16 past 'A' and becomes 'q', 16 past 'a'. Any
        // other byte, such as part of a UTF-8 sequence in a path, stays as it is whatever the
        // locale.
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return text;
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// A directory of headers that `vantrel preprocess` runs in.
class PreprocessCli : public ::testing::Test
{
protected:
    void Write(const std::string& name, const std::string& text) { mDirectory.Write(name, text); }
    std::string Read(const std::string& name) const { return mDirectory.Read(name); }
    CliTest::Result Run(const std::string& arguments) const
    {
        return CliTest::Run(arguments, mDirectory.Root().string());
    }

    // GoogleTest builds a new fixture object for each test, so no test sees headers or output
    // files of another.
    VantrelTest::TemporaryDirectory mDirectory{"vantrel-preprocess-cli"};
};

// Rows are looked for one by one as substrings, so their order and the rows in between are not
// checked. Where that matters the entry holds a newline: `status.h(13) : \n` matches only an empty
// row, and the two `sample.h` rows joined in one entry must be neighbours.
TEST_F(PreprocessCli, SampleHeadersGiveOneRowPerSourceLine)
{
    const CliTest::Result result = CliTest::Run("preprocess --msvc -I include sample.h", Examples);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const char* const rows[] = {
        "sample_types.h(7) : const int SAMPLE_TRUE = 1;",
        "shapes.h(7) : const int MAX_VERTICES = 16;",
        "shapes.h(8) : const int NAME_LENGTH = (MAX_VERTICES * 2);",
        "shapes.h(17) : #pragma pack(push, 1)",
        "shapes.h(20) : SampleByte kind;",
        "shapes.h(25) : #pragma pack(pop)",
        "status.h(11) : SAMPLE_BAD_SHAPE = 100,",
        "status.h(13) : \n",
        "sample.h(20) : SampleStatus __stdcall sample_area (const Shape* shape, double* area);",
        "sample.h(22) : SampleStatus __stdcall sample_describe (const Shape* shape, char* text, int size);\n"
        "sample.h(23) : \n",
        "__myfile__x_.h(1) : const int _MSC_VER = 1900;",
    };
    for (const char* row : rows)
    {
        EXPECT_TRUE(Contains(result.out, row)) << row << "\n" << result.out;
    }
    EXPECT_TRUE(result.err.empty()) << result.err;
}

TEST_F(PreprocessCli, OutputFileSymbolsAndProgress)
{
    Write("dir/Alpha.h", "int before;\n#if LEVEL > 2\nint high;\n#endif\ntypedef int T;");
    // `-D FLAG` without a value must define FLAG as 1, just as the second expected row shows.
    const CliTest::Result result = Run("preprocess --progress -D LEVEL=3 -D FLAG -o out.txt dir/Alpha.h");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "");
    // The root text's symbol lines come first; the header's lines stand before its #include line.
    EXPECT_EQ(Read("out.txt"),
              "__myfile__x_.h(1) : const int LEVEL = 3;\n__myfile__x_.h(2) : const int FLAG = 1;\n"
              "alpha.h(1) : int before;\nalpha.h(2) : \nalpha.h(3) : int high;\nalpha.h(4) : \n"
              "alpha.h(5) : typedef int T;\n__myfile__x_.h(3) : \n__myfile__x_.h(4) : \n");
    // Progress belongs on the error stream, so that it can't mix with rows. Only the fixed words
    // of each report are matched.
    for (const char* report : {"Loading headers and preprocessing...\n", "Finished: ",
                               "Writing preprocessed file...\n", "Finished writing preprocessed file: "})
    {
        EXPECT_TRUE(Contains(result.err, report)) << report << "\n" << result.err;
    }
}

TEST_F(PreprocessCli, ErrorsNameTheHeaderAndLine)
{
    Write("Inc/Broken.H", "int a;\n\n\n\n\n\n#endif\n");
    Write("main.h", "#include \"broken.h\"\n");
    struct Case
    {
        std::string arguments;
        std::string message;
    };
    const Case cases[] = {
        {"preprocess -I Inc main.h", "inc/broken.h(7): error: Unmatched #endif"},
        {"preprocess main.h",
         Lower(mDirectory.Root().string()) + "/main.h(1): error: Couldn't find file broken.h"},
        {"preprocess nope.h", "vantrel: error: Unable to find file nope.h"},
        {"preprocess -o no/such/dir/out.txt main.h", "vantrel: error: cannot write 'no/such/dir/out.txt'"},
    };
    for (const Case& c : cases)
    {
        const CliTest::Result result = Run(c.arguments);
        EXPECT_EQ(result.exitCode, 1) << c.arguments;
        EXPECT_TRUE(Contains(result.err, c.message)) << c.arguments << "\n" << result.err;
    }
}

// One run fails while preprocessing, the other because its header does not exist. Neither may
// create the output file, and a failure must not empty or replace one that already exists.
TEST_F(PreprocessCli, AFailedRunLeavesTheOutputFileAsItWas)
{
    Write("broken.h", "int a;\n#endif\n");
    Write("kept.txt", "rows of an earlier run\n");
    for (const char* arguments : {"preprocess -o out.txt broken.h", "preprocess -o out.txt nope.h"})
    {
        const CliTest::Result result = Run(arguments);
        EXPECT_EQ(result.exitCode, 1) << arguments;
        EXPECT_FALSE(std::filesystem::exists(mDirectory.HostPath("out.txt"))) << arguments;
    }
    EXPECT_EQ(Run("preprocess -o kept.txt broken.h").exitCode, 1);
    EXPECT_EQ(Read("kept.txt"), "rows of an earlier run\n");
}

TEST_F(PreprocessCli, RefusesToWriteOverAnInputHeader)
{
    const std::string header = "#define N 1\nint a[N];\n";
    Write("inc/api.h", header);
    Write("other.h", "int b;\n");
    // The target of a relative link is resolved from the directory that holds the link, here the
    // root, so `link.h` leads to `inc/api.h`.
    std::filesystem::create_symlink("inc/api.h", mDirectory.HostPath("link.h"));
    // The same file however it is spelled: as found through -I, with ./ and .., through a link.
    const char* const cases[] = {
        "preprocess -o inc/api.h inc/api.h",
        "preprocess -I inc -o inc/api.h other.h api.h",
        "preprocess -o ./inc/../inc/api.h inc/api.h",
        "preprocess -o link.h inc/api.h",
        "preprocess -o inc/api.h link.h",
    };
    for (const char* arguments : cases)
    {
        const CliTest::Result result = Run(arguments);
        // Exit code 2 marks this as wrong use of the command line, not as a failure of the header,
        // which would give 1.
        EXPECT_EQ(result.exitCode, 2) << arguments;
        EXPECT_TRUE(Contains(result.err, "is the input header")) << arguments << "\n" << result.err;
        // The header is read back after every case, since a refusal that came after the file was
        // opened for writing would already have emptied it.
        EXPECT_EQ(Read("inc/api.h"), header) << arguments;
    }
    EXPECT_EQ(Run("preprocess -I inc -o out.h api.h").exitCode, 0);
    EXPECT_TRUE(Contains(Read("out.h"), "api.h(2) : int a[1];"));
}

TEST(PreprocessCliUsage, NeedsAHeader)
{
    const CliTest::Result result = CliTest::Run("preprocess");
    EXPECT_EQ(result.exitCode, 2);
}

} // namespace
