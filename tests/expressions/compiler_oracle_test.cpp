// Precedence, associativity and operator results checked against a real compiler of the 32-bit
// Windows target: random expressions are evaluated here and handed to clang as static_asserts of
// the values found. Expressions that the compiler refuses as constants (overflow, division by
// zero, out-of-range shifts) are the cases where this evaluator defines its own result; they are
// skipped, the rest must agree.
#include "parser/expressions/ExpressionEvaluator.h"
#include "parser/platform/Text.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

const char* const Compiler = "clang-14";

class ExpressionGenerator
{
public:
    explicit ExpressionGenerator(unsigned seed) : mRandom(seed) {}

    // A random expression of integer literals, tokens separated by spaces.
    std::string Next(int depth)
    {
        if (depth == 0 || Pick(4) == 0)
        {
            return std::to_string(Pick(13));
        }
        switch (Pick(5))
        {
        case 0:
            return std::string(UnaryOperators[Pick(std::size(UnaryOperators))]) + " " + Next(depth - 1);
        case 1:
            return "( " + Next(depth - 1) + " )";
        case 2:
            return "(int) ( " + Next(depth - 1) + " )";
        default:
            return Next(depth - 1) + " " + BinaryOperators[Pick(std::size(BinaryOperators))] + " " +
                   Next(depth - 1);
        }
    }

private:
    static constexpr const char* UnaryOperators[] = {"-", "+", "~", "!"};
    static constexpr const char* BinaryOperators[] = {"+",  "-",  "*",  "/",  "%", "<<", ">>", "<",  ">",
                                                      "<=", ">=", "==", "!=", "&", "^",  "|",  "&&", "||"};

    std::size_t Pick(std::size_t count)
    {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(mRandom);
    }

    std::mt19937 mRandom;
};

std::string Literal(int value)
{
    return value == INT_MIN ? "(-2147483647 - 1)" : "(" + std::to_string(value) + ")";
}

bool CompilerAvailable()
{
    return std::system((std::string(Compiler) + " --version > /dev/null 2>&1").c_str()) == 0;
}

} // namespace

TEST(CompilerOracle, RandomExpressionsAgreeWithClang)
{
    if (!CompilerAvailable())
    {
        GTEST_SKIP() << Compiler << " is not installed";
    }
    ExpressionGenerator generator(20261222);
    std::ostringstream source;
    int count = 0;
    for (; count < 2000; ++count)
    {
        const std::string expression = generator.Next(6);
        const std::u16string wide = Platform::Utf8ToUtf16(expression);
        std::u16string message;
        const int value = ExpressionEvaluation::ExpressionEvaluator::Evaluate(General::ConstStringRange(wide),
                                                                              message, nullptr);
        ASSERT_EQ(message, u"") << expression;
        source << "static_assert((" << expression << ") == " << Literal(value) << ", \"e" << count
               << "\");\n";
    }

    // Named per process: the plain and the sanitizer build may run this test at the same time.
    const std::string stem = testing::TempDir() + "expression_oracle_" + std::to_string(getpid());
    const std::string input = stem + ".cpp";
    const std::string output = stem + ".txt";
    std::ofstream(input) << source.str();
    const std::string command =
        std::string(Compiler) +
        " --target=i686-pc-windows-msvc -std=c++20 -fsyntax-only -ferror-limit=0 -w " + input + " > " +
        output + " 2>&1";
    std::system(command.c_str());

    std::ifstream diagnostics(output);
    std::string line;
    int refused = 0;
    std::vector<std::string> disagreements;
    while (std::getline(diagnostics, line))
    {
        if (line.find("error: static_assert failed") != std::string::npos)
        {
            disagreements.push_back(line);
        }
        else if (line.find("not an integral constant expression") != std::string::npos)
        {
            ++refused;
        }
    }
    for (const std::string& disagreement : disagreements)
    {
        ADD_FAILURE() << disagreement;
    }
    EXPECT_LT(refused, count / 2) << "too few expressions were checked";
    std::remove(input.c_str());
    std::remove(output.c_str());
}
