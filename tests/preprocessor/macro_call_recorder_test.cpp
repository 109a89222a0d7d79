// The recorder of watched macro calls: each call of a watched name with its arguments as the call
// substituted them, found where it stands however it is reached (directly, through a wrapper,
// over several rows), and the preprocessed text the same as without a recorder.
#include "PreprocessRun.h"
#include "parser/preprocessor/MacroCallRecorder.h"

#include <gtest/gtest.h>

namespace PreprocessorTest
{
namespace
{

using CppPreprocessor2::MacroCall;
using CppPreprocessor2::MacroCallRecorder;

struct Recorded
{
    PreprocessorTest::Run run;
    std::vector<MacroCall> calls;
};

Recorded PreprocessRecording(const std::string& root, std::vector<std::u16string> names)
{
    Recorded recorded;
    MacroCallRecorder recorder(std::move(names));
    CppPreprocessor2::StringPreprocessorResultStream stream(recorded.run.lines, recorded.run.text);
    CppPreprocessor2::CppPreprocessor::Preprocess(u"c:\\root", u"Root.h", Platform::Utf8ToUtf16(root), {},
                                                  stream, nullptr, nullptr, &recorder);
    recorded.calls = recorder.Calls();
    return recorded;
}

// The text of the output line `row` from `column` on.
std::string At(const Recorded& recorded, const MacroCall& call)
{
    const std::vector<std::string> lines = recorded.run.Lines();
    return call.row < lines.size() ? lines[call.row].substr(call.column) : "";
}

std::vector<std::string> Arguments(const MacroCall& call)
{
    std::vector<std::string> arguments;
    for (const std::u16string& argument : call.arguments)
    {
        arguments.push_back(Platform::Utf16ToUtf8(argument));
    }
    return arguments;
}

struct RecorderCase
{
    const char* name;
    const char* root;
    // The one call recorded: its arguments, and the output from where it stands.
    std::vector<std::string> arguments;
    std::string at;
};

class MacroCallRecorderTest : public testing::TestWithParam<RecorderCase>
{
};

TEST_P(MacroCallRecorderTest, RecordsTheCallWhereItStands)
{
    const RecorderCase& c = GetParam();
    const Recorded recorded = PreprocessRecording(c.root, {u"WATCHED"});
    ASSERT_EQ(recorded.calls.size(), 1u);
    EXPECT_EQ(Platform::Utf16ToUtf8(recorded.calls[0].name), "WATCHED");
    EXPECT_EQ(Arguments(recorded.calls[0]), c.arguments);
    EXPECT_EQ(At(recorded, recorded.calls[0]), c.at);
    // Recording changes nothing of the text.
    EXPECT_EQ(recorded.run.text, Preprocess(c.root).text);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, MacroCallRecorderTest,
    testing::Values(
        RecorderCase{
            "Direct", "#define WATCHED(a, b) int a = b\n  WATCHED(x, 1);\n", {"x", "1"}, "int x = 1;"},
        RecorderCase{"AfterText", "#define WATCHED(a) a\nint y; WATCHED(z);\n", {"z"}, "z;"},
        RecorderCase{"ArgumentsExpanded",
                     "#define L(x) x##L\n#define WATCHED(a, b) int a\nWATCHED(v, L(0x10));\n",
                     {"v", "0x10L"},
                     "int v;"},
        RecorderCase{
            "ThroughAWrapper",
            "#define WATCHED(a, b, c) int a\n#define WRAP(n) WATCHED(n, 0xc0, 0x46)\nstatic WRAP(w);\n",
            {"w", "0xc0", "0x46"},
            "int w;"},
        RecorderCase{
            "OverSeveralRows", "#define WATCHED(a, b) int a\nWATCHED(m,\n  2);\n", {"m", "2"}, "int m;"},
        RecorderCase{
            "ExpandingToNothing", "#define WATCHED(s)\nstruct WATCHED(\"id\") S;\n", {"\"id\""}, " S;"}),
    [](const testing::TestParamInfo<RecorderCase>& info) { return std::string(info.param.name); });

TEST(MacroCallRecorder, RecordsOnlyWatchedNamesInRowsAndKeepsTheirOrder)
{
    const Recorded recorded = PreprocessRecording("#define A(x) x\n#define B(x) x\n#define C(x) x\n"
                                                  "#if A(1)\n#endif\n"
                                                  "A(1) B(2) C(3)\nC(4)\n",
                                                  {u"A", u"C"});
    ASSERT_EQ(recorded.calls.size(), 3u);
    EXPECT_EQ(Arguments(recorded.calls[0]), std::vector<std::string>{"1"});
    EXPECT_EQ(Arguments(recorded.calls[1]), std::vector<std::string>{"3"});
    EXPECT_EQ(Arguments(recorded.calls[2]), std::vector<std::string>{"4"});
    EXPECT_EQ(recorded.calls[0].row, recorded.calls[1].row);
    EXPECT_EQ(recorded.calls[2].row, recorded.calls[1].row + 1);
    EXPECT_EQ(At(recorded, recorded.calls[1]), "3");
}

// A run that keeps going skips a row whose expansion fails, and forgets the calls it recorded there.
TEST(MacroCallRecorder, ForgetsTheCallsOfARowSkippedAfterAnError)
{
    MacroCallRecorder recorder({u"A"});
    PreprocessorTest::Run run;
    CppPreprocessor2::StringPreprocessorResultStream stream(run.lines, run.text);
    std::vector<CppPreprocessor2::PreprocessorReport> reports;
    CppPreprocessor2::CppPreprocessor::Preprocess(u"c:\\root", u"Root.h",
                                                  u"#define A(x) x\n#define B(x, y) x\nA(1) B(2)\nA(3)\n", {},
                                                  stream, &reports, nullptr, &recorder, true);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].error);
    EXPECT_EQ(reports[0].location.line, 3);
    ASSERT_EQ(recorder.Calls().size(), 1u);
    EXPECT_EQ(Arguments(recorder.Calls()[0]), std::vector<std::string>{"3"});
    EXPECT_EQ(run.Lines(), (std::vector<std::string>{"", "", "", "3", ""}));
}

} // namespace
} // namespace PreprocessorTest
