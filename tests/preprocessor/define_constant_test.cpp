// The `#define` constant rule decides plain literals without the expression evaluator; the answer
// must stay the evaluator's for every value, whatever its shape.
#include "parser/expressions/ExpressionEvaluator.h"
#include "parser/platform/Text.h"
#include "preprocessor/PreprocessRun.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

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
