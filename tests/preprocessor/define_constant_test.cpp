// The `#define` constant rule decides plain literals without the expression evaluator, and keeps
// the values of macros instead of expanding them again; the answers must stay those of evaluating
// every value, and expanding every name, whatever the shapes and the order of the definitions.
#include "parser/expressions/ExpressionEvaluator.h"
#include "parser/platform/Text.h"
#include "parser/preprocessor/DefineDirectives.h"
#include "parser/preprocessor/MacroExpander.h"
#include "parser/preprocessor/MacroTable.h"
#include "parser/preprocessor/MacroValues.h"
#include "parser/preprocessor/PreprocessorException.h"
#include "parser/preprocessor/Rows.h"
#include "preprocessor/PreprocessRun.h"

#include <deque>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace
{

// True when the preprocessor turned `#define X value` into a constant row.
bool BecomesConstant(const std::string& value)
{
    const PreprocessorTest::Run run = PreprocessorTest::Preprocess("#define X " + value);
    return !run.Lines().empty() && run.Lines().front().rfind("const int X = ", 0) == 0;
}

// The evaluator's verdict on the value alone, with no macro defined.
bool EvaluatorAccepts(const std::string& value)
{
    const std::u16string text = Platform::Utf8ToUtf16(value);
    std::u16string message;
    ExpressionEvaluation::ExpressionEvaluator::Evaluate(General::ConstStringRange(text), message, nullptr);
    return message.empty();
}

TEST(DefineConstant, LiteralShapesAgreeWithTheEvaluator)
{
    const char* const values[] = {"0",     "10",          "010",        "08",          "010L",  "10L", "10U",
                                  "10UL",  "0x",          "0x1",        "0X1fU",       "0x1UL", "0xL", "L",
                                  "U",     "0xg",         "1.5",        "-1",          "+1",    "'A'", "L'A'",
                                  "\"s\"", "{1}",         "}",          "(1)",         "1 + 2", "X1",  "1X",
                                  "0x1 2", "99999999999", "0xFFFFFFFF", "0x100000000", "'\\n'", "1 2"};
    for (const char* value : values)
    {
        EXPECT_EQ(BecomesConstant(value), EvaluatorAccepts(value)) << value;
    }
}

TEST(DefineConstant, TheConditionalOperatorAndSizedSuffixesMakeNoConstant)
{
    // The typed evaluation computes these; the rule that makes `const int` rows does not.
    for (const char* value : {"(1 ? 2 : 3)", "1 ? 2 : 3", "1i64", "0x10ui32", "(1i8 + 1)"})
    {
        EXPECT_FALSE(BecomesConstant(value)) << value;
        EXPECT_FALSE(EvaluatorAccepts(value)) << value;
    }
}

TEST(DefineConstant, RandomShortValuesAgreeWithTheEvaluator)
{
    const std::string alphabet = "0123456789xXaAfFgLU-+*()' \"{}";
    std::mt19937 random(20261222);
    for (int i = 0; i < 3000; ++i)
    {
        std::string value;
        const int length = 1 + static_cast<int>(random() % 6);
        for (int k = 0; k < length; ++k)
        {
            value += alphabet[random() % alphabet.size()];
        }
        // The row is trimmed before the rule sees it, and a lone quote is a preprocessing error.
        if (value.front() == ' ' || value.back() == ' ' || value.find_first_of("'\"") != std::string::npos)
        {
            continue;
        }
        EXPECT_EQ(BecomesConstant(value), EvaluatorAccepts(value)) << value;
    }
}

} // namespace

namespace CppPreprocessor2
{
namespace
{

// The symbol evaluator without kept values: a name's expansion evaluated alone every time.
class ExpandingEvaluator : public ExpressionEvaluation::SymbolEvaluator
{
public:
    ExpandingEvaluator(MacroExpander& expander, bool strict) : mExpander(expander), mStrict(strict) {}

    bool Evaluate(const General::ConstStringRange& symbol, int& result) const override
    {
        if (symbol.View().starts_with(u"defined"))
        {
            return DefinedSymbolEvaluator(mExpander, mStrict).Evaluate(symbol, result);
        }
        std::u16string expanded;
        if (mExpander.Expand(Parsing::StringRange(symbol.begin(), symbol.end()), expanded))
        {
            const Parsing::StringRange text = Parsing::Trimmed(Parsing::StringRange(expanded));
            std::u16string message;
            const int value = ExpressionEvaluation::ExpressionEvaluator::Evaluate(
                General::ConstStringRange(text.begin, text.end), message, nullptr);
            if (message.empty())
            {
                result = value;
                return true;
            }
        }
        result = 0;
        return !mStrict;
    }

private:
    MacroExpander& mExpander;
    bool mStrict;
};

// A random value over a few names: numbers, names (macros or not), operators, brackets, casts,
// calls; in the value of a function-like macro also its parameters.
class ValueMaker
{
public:
    explicit ValueMaker(std::uint32_t seed) : mRandom(seed) {}

    std::string Name() { return Pick({"A", "B", "C", "D", "E", "G", "F", "H", "7", "T"}); }

    std::string Value(int depth = 0, bool parameters = false)
    {
        switch (mRandom() % (depth < 3 ? 13 : 6))
        {
        case 0:
        case 1:
            return Pick({"0", "1", "7", "0x10", "010", "10L", "2U", "08", "10UL"});
        case 2:
        case 3:
        case 4:
            return parameters && mRandom() % 2 == 0 ? Pick({"a", "b"}) : Name();
        case 5:
            return "(" + Pick({"T", "A", "U", "b"}) + ")" + Value(depth + 1, parameters);
        case 6:
        case 7:
            return "(" + Value(depth + 1, parameters) + Operator() + Value(depth + 1, parameters) + ")";
        case 8:
            return Value(depth + 1, parameters) + Operator() + Value(depth + 1, parameters);
        case 9:
            return Pick({"-", "~", "!", "+"}) + Value(depth + 1, parameters);
        case 10:
            return "F(" + Value(depth + 1, parameters) + ")";
        case 11:
            return "H(" + Value(depth + 1, parameters) + ", " + Pick({"1", "B", "a"}) + ")";
        default:
            return Pick({"'a'", "A (1)", "defined(B)", "", "1 +", "x.y", "(C)", "a ## b", "#a"});
        }
    }

    std::string Row()
    {
        switch (mRandom() % 12)
        {
        case 0:
            return "#undef " + Name();
        case 1:
            return "#define F(a) " + Value(1, true);
        case 2:
            return "#define H(a, b) " + Value(1, true);
        default:
            return "#define " + Name() + " " + Value();
        }
    }

private:
    std::string Operator() { return Pick({" + ", "-", " * ", "/", " << ", "|", " == ", "<", " && ", " % "}); }

    std::string Pick(std::initializer_list<const char*> choices)
    {
        return *(choices.begin() + mRandom() % choices.size());
    }

    std::mt19937 mRandom;
};

// What an evaluator says of `name`: its value, "none", or the error it raises.
std::string Verdict(const ExpressionEvaluation::SymbolEvaluator& evaluator, const std::string& name)
{
    const std::u16string text = Platform::Utf8ToUtf16(name);
    try
    {
        int value = -12345;
        const bool known = evaluator.Evaluate(General::ConstStringRange(text), value);
        return known ? std::to_string(value) : "none";
    }
    catch (const CppPreprocessor2Exception& error)
    {
        return Platform::Utf16ToUtf8(error.What());
    }
}

// A kept value follows every change below it: a redefinition deep in a chain, a value that is no
// longer one bracketed group, a chain deeper than expansion may go.
TEST(DefineConstant, KeptValuesFollowTheDefinitionsBelowThem)
{
    const std::string text = "#define X0 1\n"
                             "#define X1 (X0 + 1)\n"
                             "#define X2 (X1 * 10)\n"
                             "#if X2 == 20\ntwenty\n#endif\n"
                             "#undef X0\n#define X0 5\n"
                             "#if X2 == 60\nsixty\n#endif\n"
                             "#define X1 X0 + 1\n"
                             "#if X2 == 15\nfifteen\n#endif\n"
                             "#undef X0\n"
                             "#if X2 == 0\nnone\n#endif\n"
                             "#define X0 X2\n"
                             "#if X2\nloop\n#endif";
    std::vector<std::string> kept;
    for (const std::string& line : PreprocessorTest::Preprocess(text).Lines())
    {
        if (!line.empty())
        {
            kept.push_back(line);
        }
    }
    EXPECT_EQ(kept,
              (std::vector<std::string>{"const int X0 = 1;", "const int X1 = (X0 + 1);",
                                        "const int X2 = (X1 * 10);", "twenty", "sixty", "fifteen", "none"}));

    // A value with an operator in front is no atom: `(A)C` is `(10L)+10L`. An argument whose
    // expansion spells a parameter is replaced once more, so the call below has no value. Calls of
    // plain arithmetic have the value of their arguments, and follow them.
    const std::string calls = "#define A 10L\n#define C +A\n#define E (A)C\n#if E == 20\ntwenty\n#endif\n"
                              "#define AB ((b)1)\n#define H(a, b) (a + b)\n"
                              "#if H(AB, 2) == 3\nthree\n#else\nnot three\n#endif\n"
                              "#define ADD(a, b) ((a) + (b))\n#define ONE 1\n"
                              "#if ADD(ONE, 0x10) == 17\nseventeen\n#endif\n"
                              "#define SEVENTEEN ADD(ONE, 0x10)\n#undef ONE\n#define ONE 2\n"
                              "#if SEVENTEEN == 18\neighteen\n#endif";
    kept.clear();
    for (const std::string& line : PreprocessorTest::Preprocess(calls).Lines())
    {
        if (!line.empty() && line.rfind("const int", 0) != 0)
        {
            kept.push_back(line);
        }
    }
    EXPECT_EQ(kept, (std::vector<std::string>{"twenty", "not three", "seventeen", "eighteen"}));

    std::string chain = "#define C0 1\n";
    for (int i = 1; i < 250; ++i)
    {
        chain += "#define C" + std::to_string(i) + " (C" + std::to_string(i - 1) + " + 1)\n";
    }
    try
    {
        PreprocessorTest::Preprocess(chain);
        ADD_FAILURE() << "no error";
    }
    catch (const CppPreprocessor2Exception& error)
    {
        EXPECT_EQ(Platform::Utf16ToUtf8(error.What()),
                  "Macro expansion of symbol 'C0' is nested more than 200 levels deep");
        EXPECT_EQ(error.LineNumber(), 202u);
    }
}

// Kept macro values must answer as expanding the macro does, through definitions, redefinitions
// and removals in any order, and so must the `#define` rows that use them. Each step gets fresh
// expanders, so that the run's expansion budget, which expanding every name spends far faster,
// does not tell the two apart.
TEST(DefineConstant, KeptValuesAnswerAsExpandingEveryName)
{
    for (std::uint32_t program = 0; program < 200; ++program)
    {
        ValueMaker maker(program);
        std::deque<std::u16string> texts;
        MacroTable kept;
        RowTextStore store;
        MacroTable expanded;
        std::set<std::u16string> emitted;
        std::vector<std::string> rows;
        for (int step = 0; step < 40; ++step)
        {
            rows.push_back(maker.Row());
            texts.push_back(Platform::Utf8ToUtf16(rows.back()));
            TextFileRow row(Parsing::StringRange(texts.back()), nullptr, 1);
            bool declared = false;
            std::string keptError;
            try
            {
                if (!ProcessUndefRow(kept, row))
                {
                    MacroExpander keptExpander(kept);
                    ProcessDefineRow(kept, keptExpander, row, store);
                    declared = !row.IsEmpty();
                }
            }
            catch (const CppPreprocessor2Exception& error)
            {
                keptError = Platform::Utf16ToUtf8(error.What());
            }

            // The same row the plain way.
            bool expected = false;
            std::string expectedError;
            TextFileRow plainRow(Parsing::StringRange(texts.back()), nullptr, 1);
            DefineRowParser define;
            Parsing::TryParse(define, plainRow.range);
            try
            {
                if (!ProcessUndefRow(expanded, plainRow) && !define.GetName().Empty())
                {
                    RegisterDefinition(expanded, define.GetName(), define.GetValue());
                    const std::u16string name = define.GetName().ToString();
                    const MacroDefinition* macro = expanded.Find(name);
                    if (macro != nullptr && !macro->IsFunctionLike() && !emitted.contains(name))
                    {
                        MacroExpander expanding(expanded);
                        const ExpandingEvaluator strict(expanding, true);
                        std::u16string message;
                        ExpressionEvaluation::ExpressionEvaluator::Evaluate(
                            General::ConstStringRange(define.GetValue().begin, define.GetValue().end),
                            message, &strict);
                        expected = message.empty() && !define.GetValue().Empty();
                        if (expected)
                        {
                            emitted.insert(name);
                        }
                    }
                }
            }
            catch (const CppPreprocessor2Exception& error)
            {
                expectedError = Platform::Utf16ToUtf8(error.What());
            }
            ASSERT_EQ(keptError, expectedError) << ::testing::PrintToString(rows);
            ASSERT_EQ(declared, expected) << ::testing::PrintToString(rows);

            for (const char* name : {"A", "B", "C", "D", "E", "G", "T", "7", "F(1)", "F (A)", "F(0x10L)",
                                     "F()", "H(1, 2)", "H(A,B)", "H(C, 7)", "H(1)", "defined(A)"})
            {
                for (const bool strict : {true, false})
                {
                    MacroExpander keptExpander(kept);
                    MacroExpander expanding(expanded);
                    ASSERT_EQ(Verdict(DefinedSymbolEvaluator(keptExpander, strict), name),
                              Verdict(ExpandingEvaluator(expanding, strict), name))
                        << name << (strict ? " strict after " : " lenient after ")
                        << ::testing::PrintToString(rows);
                }
            }
        }
    }
}

} // namespace
} // namespace CppPreprocessor2

// A constant whose value calls a function-like macro is written expanded, as the declarations
// never see macros; any other value keeps its text as written. The suffixes are C's.
TEST(DefineConstant, ValuesThatCallAMacroAreWrittenExpanded)
{
    const std::vector<std::string> lines =
        PreprocessorTest::Preprocess("#define __MSABI_LONG(x) x ## l\n"
                                     "#define ERROR_SUCCESS __MSABI_LONG(0)\n"
                                     "#define _HRESULT_TYPEDEF_(sc) ((long)sc)\n"
                                     "#define E_FAIL _HRESULT_TYPEDEF_(0x80004005)\n"
                                     "#define A 1\n"
                                     "#define B A + 1\n"
                                     "#define C (A + 0x10ul)\n")
            .Lines();
    EXPECT_EQ(lines, (std::vector<std::string>{"", "const int ERROR_SUCCESS = 0l;", "",
                                               "const int E_FAIL = ((long)0x80004005);", "const int A = 1;",
                                               "const int B = A + 1;", "const int C = (A + 0x10ul);", ""}));
}

// Values that are one word for the evaluator, a name or a call, give what the whole expression
// test gives: a call of a macro that is no function, of no macro at all, or whose expansion has
// no value is no constant; a character literal and a name with a constant value are.
TEST(DefineConstant, OneWordValuesAreDecidedAsWholeExpressions)
{
    const std::vector<std::string> lines = PreprocessorTest::Preprocess("#define ONE 1\n"
                                                                        "#define ID(x) x\n"
                                                                        "#define NAME(x) name_ ## x\n"
                                                                        "#define C1 ID(2U)\n"
                                                                        "#define C2 ID (ONE)\n"
                                                                        "#define C3 NAME(1)\n"
                                                                        "#define C4 ONE(1)\n"
                                                                        "#define C5 MISSING(1)\n"
                                                                        "#define C6 L'a'\n"
                                                                        "#define C7 ONE\n"
                                                                        "#define C8 MISSING\n"
                                                                        "#define C9 ID(ID(0x10)\n")
                                               .Lines();
    EXPECT_EQ(lines, (std::vector<std::string>{"const int ONE = 1;", "", "", "const int C1 = 2U;",
                                               "const int C2 = 1;", "", "", "", "const int C6 = L'a';",
                                               "const int C7 = ONE;", "", "", ""}));
}
