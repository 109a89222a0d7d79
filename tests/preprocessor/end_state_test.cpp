// The macros at the end of a run: every macro defined then and only those, in the order of their
// definitions in force, with file and line, parameters and text as written, the expansion of an
// object-like name under the end table, and the `const int` rows whose definition is not in force.
#include "parser/preprocessor/Output.h"
#include "parser/preprocessor/Preprocessor.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace CppPreprocessor2
{
namespace
{

const std::u16string Header = u"#define INNER_A 1\n"
                              u"#define INNER_F(a, b) a + b\n";
const std::u16string Root = u"#include \"inner.h\"\n"
                            u"#define OBJECT 42\n"
                            u"#define CALL(x,  y) ((x) * (y))\n"
                            u"#define VARIADIC(fmt, ...) printf(fmt, __VA_ARGS__)\n"
                            u"#define EMPTY_LIST() 7\n"
                            u"#define GONE 1\n"
                            u"#undef GONE\n"
                            u"#define AGAIN 1\n"
                            u"#define BEFORE LATER + 1\n"
                            u"#define AGAIN 0x100000000\n"
                            u"#define ALIAS INNER_F\n"
                            u"#define LATER 5\n"
                            u"#define TEXT \"abc\"\n"
                            u"#define BROKEN LATE_F(1)\n"
                            u"#define DROPPED 3\n"
                            u"#define DROPPED TEXT\n"
                            u"#define LATE_F(a, b) a\n";

struct EndRun
{
    std::u16string text;
    MacroEndState state;

    const EndMacro* Find(std::u16string_view name) const
    {
        for (const EndMacro& macro : state.macros)
        {
            if (macro.name == name)
            {
                return &macro;
            }
        }
        return nullptr;
    }
    const EndConstant* FindConstant(std::u16string_view name) const
    {
        for (const EndConstant& constant : state.constants)
        {
            if (constant.name == name)
            {
                return &constant;
            }
        }
        return nullptr;
    }
};

EndRun RunHeaders(bool withState)
{
    FileLoaderMock headers;
    headers.Add(u"\\mem\\inner.h", Header);
    EndRun run;
    FileLineCollection lines;
    StringPreprocessorResultStream stream(lines, run.text);
    CppPreprocessor::Preprocess(u"\\mem", u"root.h", Root, {}, stream, headers, nullptr,
                                withState ? &run.state : nullptr);
    return run;
}

TEST(MacroEndState, EveryMacroDefinedAtTheEndInTheOrderOfItsDefinition)
{
    const EndRun run = RunHeaders(true);
    std::vector<std::u16string> names;
    for (const EndMacro& macro : run.state.macros)
    {
        names.push_back(macro.name);
    }
    const std::vector<std::u16string> expected{u"INNER_A",    u"INNER_F", u"OBJECT",  u"CALL",  u"VARIADIC",
                                               u"EMPTY_LIST", u"BEFORE",  u"AGAIN",   u"ALIAS", u"LATER",
                                               u"TEXT",       u"BROKEN",  u"DROPPED", u"LATE_F"};
    EXPECT_EQ(names, expected);
}

TEST(MacroEndState, PlacesParametersAndTextsAsWritten)
{
    const EndRun run = RunHeaders(true);
    struct Case
    {
        std::u16string name;
        std::u16string file;
        std::uint32_t line;
        bool functionLike;
        bool variadic;
        std::vector<std::u16string> parameters;
        std::u16string replacement;
    };
    const std::vector<Case> cases{
        {u"INNER_A", u"\\mem\\inner.h", 1, false, false, {}, u"1"},
        {u"INNER_F", u"\\mem\\inner.h", 2, true, false, {u"a", u"b"}, u"a + b"},
        {u"OBJECT", u"root.h", 2, false, false, {}, u"42"},
        {u"CALL", u"root.h", 3, true, false, {u"x", u"y"}, u"((x) * (y))"},
        {u"VARIADIC", u"root.h", 4, true, true, {u"fmt", u"..."}, u"printf(fmt, __VA_ARGS__)"},
        {u"EMPTY_LIST", u"root.h", 5, true, false, {}, u"7"},
        {u"AGAIN", u"root.h", 10, false, false, {}, u"0x100000000"},
        {u"DROPPED", u"root.h", 16, false, false, {}, u"TEXT"},
    };
    for (const Case& c : cases)
    {
        const EndMacro* macro = run.Find(c.name);
        ASSERT_NE(macro, nullptr);
        EXPECT_EQ(run.state.files.at(macro->file), c.file);
        EXPECT_EQ(macro->line, c.line);
        EXPECT_EQ(macro->functionLike, c.functionLike);
        EXPECT_EQ(macro->variadic, c.variadic);
        EXPECT_EQ(macro->parameters, c.parameters);
        EXPECT_EQ(macro->replacement, c.replacement);
    }
}

TEST(MacroEndState, ObjectLikeNamesExpandUnderTheEndTable)
{
    const EndRun run = RunHeaders(true);
    struct Case
    {
        std::u16string name;
        std::u16string expansion;
    };
    // BEFORE names LATER, defined after it: the end table has it.
    const std::vector<Case> cases{{u"OBJECT", u"42"},       {u"BEFORE", u"5 + 1"},
                                  {u"ALIAS", u"INNER_F"},   {u"TEXT", u"\"abc\""},
                                  {u"DROPPED", u"\"abc\""}, {u"AGAIN", u"0x100000000"}};
    for (const Case& c : cases)
    {
        const EndMacro* macro = run.Find(c.name);
        ASSERT_NE(macro, nullptr);
        EXPECT_EQ(macro->expansion, c.expansion);
        EXPECT_TRUE(macro->expansionFailure.empty());
    }
    // BROKEN calls LATE_F, defined after it, with too few arguments.
    const EndMacro* broken = run.Find(u"BROKEN");
    ASSERT_NE(broken, nullptr);
    EXPECT_TRUE(broken->expansion.empty());
    EXPECT_EQ(broken->expansionFailure, u"Incorrect number of #define parameters for symbol 'LATE_F'");
    EXPECT_TRUE(run.Find(u"CALL")->expansion.empty());
}

TEST(MacroEndState, ConstantsWhoseDefinitionIsNotInForce)
{
    const EndRun run = RunHeaders(true);
    ASSERT_EQ(run.state.constants.size(), 3U);
    const EndConstant* gone = run.FindConstant(u"GONE");
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(gone->line, 6U);
    EXPECT_FALSE(gone->value);
    const EndConstant* again = run.FindConstant(u"AGAIN");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->line, 8U);
    EXPECT_EQ(again->value, u"0x100000000");
    const EndConstant* dropped = run.FindConstant(u"DROPPED");
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(dropped->line, 15U);
    EXPECT_FALSE(dropped->value);
}

TEST(MacroEndState, TakingItLeavesTheTextAsItIs)
{
    EXPECT_EQ(RunHeaders(true).text, RunHeaders(false).text);
}

} // namespace
} // namespace CppPreprocessor2
