// The recorder and object-like watched macros, the shape of parameter annotations (`_In_`): each
// expansion recorded without arguments where it stands, in the row itself, in the value of a macro
// that the row calls and over several rows; one inside a macro argument recorded as not exact; the
// preprocessed text the same as without a recorder.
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
    Run run;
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

// The output line of `call` from its column on.
std::string At(const Recorded& recorded, const MacroCall& call)
{
    const std::vector<std::string> lines = recorded.run.Lines();
    return call.row < lines.size() ? lines[call.row].substr(call.column) : "";
}

struct ObjectLikeCase
{
    const char* name;
    const char* root;
    // The output from where each recorded `_In_` or `_Out_` stands, in the order recorded.
    std::vector<std::string> at;
    // Whether the places are exact.
    bool exact;
};

class ObjectLikeRecordingTest : public testing::TestWithParam<ObjectLikeCase>
{
};

TEST_P(ObjectLikeRecordingTest, RecordsEachExpansionWhereItStands)
{
    const ObjectLikeCase& c = GetParam();
    const std::string root = std::string("#define _In_\n#define _Out_\n#define OTHER\n") + c.root;
    const Recorded recorded = PreprocessRecording(root, {u"_Out_", u"_In_"});
    ASSERT_EQ(recorded.calls.size(), c.at.size());
    for (std::size_t i = 0; i < c.at.size(); ++i)
    {
        EXPECT_TRUE(recorded.calls[i].arguments.empty());
        EXPECT_EQ(recorded.calls[i].exact, c.exact) << i;
        EXPECT_EQ(At(recorded, recorded.calls[i]), c.at[i]) << i;
    }
    // Recording changes nothing of the text.
    EXPECT_EQ(recorded.run.text, Preprocess(root).text);
}

INSTANTIATE_TEST_SUITE_P(
    Expansions, ObjectLikeRecordingTest,
    testing::Values(
        ObjectLikeCase{"InTheRow",
                       "int f(_In_ int a, OTHER _Out_ int* b);\n",
                       {" int a,   int* b);", " int* b);"},
                       true},
        // The row is trimmed after its expansion: the annotation stands at its start.
        ObjectLikeCase{"AtTheStartOfAnIndentedRow", "int f(\n    _In_ int a);\n", {"int a);"}, true},
        ObjectLikeCase{"AloneOnItsRow", "int f(\n    _In_\n    int a);\n", {""}, true},
        ObjectLikeCase{"InTheValueOfACalledMacro",
                       "#define DECL(n) int n(_In_ int a, _Out_ int* b)\nDECL(f);\n",
                       {" int a,  int* b);", " int* b);"},
                       true},
        ObjectLikeCase{"InAnObjectLikeValue", "#define ARGS (_In_ int a)\nint f ARGS;\n", {" int a);"}, true},
        ObjectLikeCase{"InACallOverSeveralRows",
                       "#define DECL(n, p) int n(_In_ p)\nDECL(f,\n  int a);\n",
                       {" int a);"},
                       true},
        // In an argument, the place is that of the call around it.
        ObjectLikeCase{"InAnArgument", "#define ID(x) x\nint ID(_In_ a);\n", {" a;"}, false}),
    [](const testing::TestParamInfo<ObjectLikeCase>& info) { return std::string(info.param.name); });

TEST(ObjectLikeRecording, RecordsOnlyWatchedNames)
{
    const Recorded recorded =
        PreprocessRecording("#define _In_\n#define OTHER\n#define _In_reads_(n)\nOTHER _In_ _In_reads_(2)\n",
                            {u"_In_reads_", u"_In_"});
    ASSERT_EQ(recorded.calls.size(), 2u);
    EXPECT_EQ(Platform::Utf16ToUtf8(recorded.calls[0].name), "_In_");
    EXPECT_EQ(Platform::Utf16ToUtf8(recorded.calls[1].name), "_In_reads_");
    ASSERT_EQ(recorded.calls[1].arguments.size(), 1u);
    EXPECT_EQ(Platform::Utf16ToUtf8(recorded.calls[1].arguments[0]), "2");
    EXPECT_TRUE(recorded.calls[1].exact);
}

} // namespace
} // namespace PreprocessorTest
