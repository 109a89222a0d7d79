// Word cutting and the postfix order, seen directly, and the operator tables.
#include "parser/expressions/ExpressionEvaluator.h"
#include "parser/expressions/Operators.h"
#include "parser/platform/Text.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using ExpressionEvaluation::ExpressionWord;

namespace
{

std::vector<std::u16string> Words(const std::u16string& text)
{
    std::vector<std::u16string> words;
    General::ConstStringRange rest(text);
    while (!rest.empty())
    {
        const ExpressionWord word(rest);
        // An empty word means that no word starts here. There is nothing to step over, so the loop
        // has to end or it would repeat at the same place.
        if (word.empty())
        {
            words.push_back(u"<none>");
            break;
        }
        words.push_back(word.ToString());
        General::StringParser::Next(rest, word, true);
    }
    return words;
}

// With no symbols given, every bracketed name counts as unknown, which is why `(A)(B)` loses its
// `(A)` as a cast. The failure text keeps a refused conversion apart from an empty list, which is
// a success.
std::u16string Postfix(const std::u16string& text)
{
    std::vector<ExpressionWord> postfix;
    if (!ExpressionEvaluation::ExpressionEvaluator::ConvertToPostfix(General::ConstStringRange(text), nullptr,
                                                                     postfix))
    {
        return u"<fails>";
    }
    std::u16string joined;
    for (const ExpressionWord& word : postfix)
    {
        joined += (joined.empty() ? u"" : u" ") + word.ToString();
    }
    return joined;
}

} // namespace

TEST(ExpressionWord, Kinds)
{
    using W = std::vector<std::u16string>;
    // A word takes the longest form that is complete. `0xg` has no hex digit after the x, so it
    // splits into `0` and `xg`; `F(a` lacks its closing bracket, so the name stands alone. `1<<=2`
    // yields `<<`, and no word starts at the remaining `=`.
    const struct
    {
        std::u16string text;
        W words;
    } cases[] = {
        {u"0x1FUL+1", W{u"0x1FUL", u"+", u"1"}},
        {u"0xg", W{u"0", u"xg"}},
        {u"10UL", W{u"10UL"}},
        {u"10LU", W{u"10LU"}},
        {u"0xFFl+1", W{u"0xFFl", u"+", u"1"}},
        {u"10UU", W{u"10U", u"U"}},
        {u"L'a' 'b'", W{u"L'a'", u"'b'"}},
        {u"'\\''", W{u"'\\''"}},
        {u"a!=-b", W{u"a", u"!=", u"-", u"b"}},
        {u"-(x)", W{u"-", u"(", u"x", u")"}},
        {u"1<<=2", W{u"1", u"<<", u"<none>"}},
        {u"defined (X)||Y", W{u"defined (X)", u"||", u"Y"}},
        {u"A::B $x _y", W{u"A::B", u"$x", u"_y"}},
        {u"F(a, (b)) + 1", W{u"F(a, (b))", u"+", u"1"}},
        {u"F(a", W{u"F", u"(", u"a"}},
        {u"caf\u00e9", W{u"caf\u00e9"}},
        {u"#", W{u"<none>"}},
        {u"'x", W{u"'x"}},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Words(c.text), c.words) << Platform::Utf16ToUtf8(c.text);
    }
}

TEST(ExpressionWord, PostfixOrder)
{
    // Unary operators follow their operand from the inside out, and `u-` keeps the unary minus
    // apart from the binary one. Conversion alone does not prove an expression valid: `1 +` and
    // `(1` pass here and are refused by Evaluate.
    const struct
    {
        std::u16string text;
        std::u16string postfix;
    } cases[] = {
        {u"1 + 2 * 3", u"1 2 3 * +"},
        {u"10 - 4 - 3", u"10 4 - 3 -"},
        {u"-1 + 2", u"1 u- 2 +"},
        {u"- ~ !x", u"x ! ~ u-"},
        {u"(DWORD)-1", u"1 u-"},
        {u"(A)(B)", u"B"},
        {u"(1", u"1 ("},
        {u"1 +", u"1 +"},
        {u"1 2", u"<fails>"},
        {u"1 (", u"<fails>"},
        {u"1)", u"<fails>"},
        {u"", u""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Postfix(c.text), c.postfix) << Platform::Utf16ToUtf8(c.text);
    }
}

TEST(OperatorTables, Contents)
{
    const auto& evaluators = ExpressionEvaluation::OperatorEvaluators();
    // The 18 binary operators and the 4 unary ones, both counted below, make up the 22; an
    // operator added to one table needs its entry here too.
    EXPECT_EQ(evaluators.size(), 22u);
    for (const auto& [key, evaluator] : evaluators)
    {
        EXPECT_EQ(key, evaluator->Symbol());
    }
    for (const auto key : {u"u+", u"u-", u"!", u"~"})
    {
        EXPECT_TRUE(evaluators.at(key)->IsUnary());
    }
    EXPECT_FALSE(evaluators.at(u"-")->IsUnary());
    EXPECT_EQ(evaluators.at(u"%")->Evaluate(5, 3), 2);

    const auto& levels = ExpressionEvaluation::BinaryOperatorLevels();
    EXPECT_EQ(levels.size(), 18u);
    for (const auto& [key, level] : levels)
    {
        EXPECT_TRUE(evaluators.contains(key)) << Platform::Utf16ToUtf8(std::u16string(key));
        EXPECT_LE(key.size(), 2u) << "word cutting looks at no more than two operator characters";
    }
    // A lower level binds tighter: `%` comes before `||`.
    EXPECT_EQ(levels.at(u"%"), 1);
    EXPECT_EQ(levels.at(u"||"), 10);
    EXPECT_EQ(ExpressionEvaluation::UnaryOperators().size(), 4u);
}

TEST(OperatorTables, ShortCircuitOnlyWhereTheLeftDecides)
{
    const auto& evaluators = ExpressionEvaluation::OperatorEvaluators();
    // The start value differs from both possible answers, so the checks prove that result was
    // written. `||` answers 1 for a left side of 2, not the 2 itself.
    int result = -1;
    EXPECT_TRUE(evaluators.at(u"&&")->ShortCircuit(0, result));
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(evaluators.at(u"&&")->ShortCircuit(2, result));
    EXPECT_TRUE(evaluators.at(u"||")->ShortCircuit(2, result));
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(evaluators.at(u"||")->ShortCircuit(0, result));
    EXPECT_FALSE(evaluators.at(u"+")->ShortCircuit(0, result));
}
