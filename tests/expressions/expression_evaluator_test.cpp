// The expression evaluator end to end: precedence, casts, numbers, character literals, messages,
// and inputs that must neither trap nor overflow the stack.
#include "parser/expressions/ExpressionEvaluator.h"
#include "parser/platform/Text.h"

#include <climits>
#include <gtest/gtest.h>
#include <map>
#include <string>

using ExpressionEvaluation::ExpressionEvaluator;

namespace
{

// Names with fixed values.
class TableSymbols : public ExpressionEvaluation::SymbolEvaluator
{
public:
    explicit TableSymbols(std::map<std::u16string, int> values) : mValues(std::move(values)) {}

    bool Evaluate(const General::ConstStringRange& symbol, int& result) const override
    {
        // The key is the word's exact text, so a table entry must match the expression's blanks
        // and brackets: `sizeof (int)` would not be found as `sizeof(int)`.
        const auto found = mValues.find(symbol.ToString());
        if (found == mValues.end())
        {
            return false;
        }
        result = found->second;
        return true;
    }

private:
    std::map<std::u16string, int> mValues;
};

struct Outcome
{
    int value;
    std::u16string message;
};

Outcome Evaluate(const std::u16string& text, const ExpressionEvaluation::SymbolEvaluator* symbols = nullptr)
{
    // The message starts out non-empty so that an evaluation which succeeds without clearing it
    // fails the comparison in ExpectValues.
    Outcome outcome{-12345, u"stale"};
    outcome.value = ExpressionEvaluator::Evaluate(General::ConstStringRange(text), outcome.message, symbols);
    return outcome;
}

struct ValueCase
{
    const char16_t* text;
    int value;
};

std::string Narrow(const char16_t* text)
{
    return Platform::Utf16ToUtf8(text);
}

void ExpectValues(std::initializer_list<ValueCase> cases,
                  const ExpressionEvaluation::SymbolEvaluator* symbols)
{
    for (const ValueCase& c : cases)
    {
        const Outcome outcome = Evaluate(c.text, symbols);
        // A failed evaluation also returns 0, so for a case such as `!5` only the empty message
        // tells success from failure.
        EXPECT_EQ(outcome.message, u"") << Narrow(c.text) << ": " << Platform::Utf16ToUtf8(outcome.message);
        EXPECT_EQ(outcome.value, c.value) << Narrow(c.text);
    }
}

} // namespace

TEST(ExpressionEvaluator, PrecedenceAndAssociativity)
{
    // The chains tell left from right grouping: `10 - 4 - 3` is 3, not 9, and `100 / 10 / 5` is 2,
    // not 50. A comparison yields 1 or 0 and can be compared again, so `5 > 3 > 0` becomes `1 >
    // 0`. `--3` is two unary minuses.
    ExpectValues({{u"1 + 2 * 3", 7},    {u"(1 + 2) * 3", 9}, {u"10 - 4 - 3", 3},
                  {u"2 << 1 + 1", 8},   {u"1 < 2 == 1", 1},  {u"-1 < 0", 1},
                  {u"~0", -1},          {u"!5", 0},          {u"!0", 1},
                  {u"- - 3", 3},        {u"--3", 3},         {u"-(2+3)*2", -10},
                  {u"1 && 0 || 1", 1},  {u"0 || 0", 0},      {u"6 & 3 | 8 ^ 1", 11},
                  {u"3 != 4", 1},       {u"3>=3&&2<=1", 0},  {u"5 > 3 > 0", 1},
                  {u"100 / 10 / 5", 2}, {u"1+2 ", 3},        {u"((((7))))", 7}},
                 nullptr);
}

TEST(ExpressionEvaluator, DivisionAndShifts)
{
    // A zero divisor gives 0, or 1 when the dividend is zero as well. Shift counts use their low
    // five bits: 33 counts as 1, -1 as 31 and -28 as 4, which makes `256 >> -28` equal to 16.
    // Right shifts keep the sign.
    ExpectValues({{u"7 / 0", 0},
                  {u"0 / 0", 1},
                  {u"-7 / 2", -3},
                  {u"1 << 33", 2},
                  {u"-8 >> 1", -4},
                  {u"-1 >> 40", -1},
                  {u"1 << -1", INT_MIN},
                  {u"256 >> -28", 16}},
                 nullptr);
}

TEST(ExpressionEvaluator, RemainderFollowsC)
{
    // The sign is that of the dividend, and a zero divisor answers as it does for division.
    ExpectValues(
        {{u"5 % 3", 2}, {u"-5 % 3", -2}, {u"5 % -3", 2}, {u"7 % 0", 0}, {u"0 % 0", 1}, {u"1 + 7 % 4 * 2", 7}},
        nullptr);
}

TEST(ExpressionEvaluator, WrapsInsteadOfTrapping)
{
    // Results keep their low 32 bits, so 65536 * 65536, which is 2^32, becomes 0. `0x80000000 /
    // -1` needs a case of its own because 2147483648 fits no int and the plain division traps on
    // x86.
    ExpectValues({{u"2147483647 + 1", INT_MIN},
                  {u"-2147483647 - 2", INT_MAX},
                  {u"65536 * 65536", 0},
                  {u"0x80000000 / -1", INT_MIN},
                  {u"0x80000000 % -1", 0},
                  {u"-0x80000000", INT_MIN},
                  {u"-(0x7FFFFFFF + 1)", INT_MIN},
                  {u"-1 << 31", INT_MIN},
                  {u"0x80000000 >> 31", -1},
                  {u"0x80000000 * -1", INT_MIN}},
                 nullptr);
}

TEST(ExpressionEvaluator, Numbers)
{
    // Hexadecimal values keep their low 32 bits, so 0xFFFFFFFF and 0x1FFFFFFFF are both -1, while
    // a decimal number that is too large stops at INT_MAX. `08` still gives 8, although 8 is no
    // octal digit.
    ExpectValues({{u"0x10", 16},
                  {u"0X1f", 31},
                  {u"010", 8},
                  // C integer suffixes, in either case and order; an octal number keeps its base.
                  {u"010L", 8},
                  {u"0x00000000l", 0},
                  {u"10UL", 10},
                  {u"0x10ul", 16},
                  {u"10LLU", 10},
                  {u"07ull", 7},
                  {u"08", 8},
                  {u"0", 0},
                  {u"10L", 10},
                  {u"10U", 10},
                  {u"0x10L", 16},
                  {u"0xFFFFFFFF", -1},
                  {u"0x1FFFFFFFF", -1},
                  {u"4294967295", INT_MAX},
                  {u"037777777777", -1}},
                 nullptr);
    // No C literal: a suffix of more than one `u`, or `l` twice in different cases.
    EXPECT_EQ(Evaluate(u"10UU").message, u"Invalid expression format");
    EXPECT_EQ(Evaluate(u"10lL").message, u"Invalid expression format");
}

TEST(ExpressionEvaluator, CharacterLiterals)
{
    // Each further character shifts the value by eight bits: 'AB' is 65 * 256 + 66 = 16706. A
    // narrow `\x` takes two hex digits, leaving the 3 of `\x123` as a character, whereas the wide
    // form takes four.
    ExpectValues({{u"'A'", 65},
                  {u"'AB'", 16706},
                  {u"'\\n'", 10},
                  {u"L'A'", 65},
                  {u"''", 0},
                  {u"'\\x41'", 65},
                  {u"L'\\x1234'", 0x1234},
                  {u"'\\x123'", 0x12 * 256 + '3'},
                  {u"'\\0'", 0},
                  {u"'\\\\'", 92},
                  {u"'\\''", 39},
                  {u"'ABCD'", 0x41424344},
                  {u"'a' + 1", 98}},
                 nullptr);
    // Four characters already fill the 32 bits, so a fifth is refused, as is an unknown escape;
    // the message quotes the whole literal.
    for (const char16_t* text : {u"'ABCDE'", u"'\\q'"})
    {
        EXPECT_EQ(Evaluate(text).message, u"Unrecognised symbol : " + std::u16string(text)) << Narrow(text);
    }
}

TEST(ExpressionEvaluator, Casts)
{
    const TableSymbols symbols({{u"X", 10}, {u"BIG", 1000}});
    // A bracketed name before an operand is a cast, and is dropped, unless the symbols know it:
    // `(DWORD)-1` is -1, but `(X)-1` is 10 - 1. In `BIG / (X)` nothing follows the brackets, so
    // they hold a value.
    ExpectValues({{u"(DWORD)-1", -1},
                  {u"(X)-1", 9},
                  {u"(UINT)(1 << 3)", 8},
                  {u"(DWORD)0x10 + 1", 17},
                  {u"(int)~0", -1},
                  {u"(X)", 10},
                  {u"BIG / (X)", 100},
                  {u"(BYTE)(WORD)2", 2}},
                 &symbols);
    ExpectValues({{u"(DWORD)-1", -1}, {u"(UINT)(1 << 3)", 8}}, nullptr);
}

TEST(ExpressionEvaluator, NamesWithArgumentsAreOneWord)
{
    const TableSymbols symbols({{u"defined(X)", 1}, {u"FOO(1, 2)", 3}, {u"sizeof (int)", 4}});
    ExpectValues({{u"defined(X) && FOO(1, 2) == 3", 1}, {u"sizeof (int) * 2", 8}}, &symbols);
}

TEST(ExpressionEvaluator, Messages)
{
    // Errors surface at different steps. `1 2` already fails in the conversion to postfix. `1 +`
    // converts, and then the operator lacks an operand. `(1` leaves its bracket in the postfix
    // list, where it is looked up as a symbol.
    const struct
    {
        const char16_t* text;
        const char16_t* message;
    } cases[] = {
        {u"1 2", u"Invalid expression format"},
        {u"1 +", u"Invalid operator format"},
        {u"", u"Invalid number of values"},
        {u"FOO", u"Unrecognised symbol : FOO"},
        {u"FOO(1) + 1", u"Unrecognised symbol : FOO(1)"},
        {u" 1", u"Invalid expression format"},
        {u"* 3", u"Invalid expression format"},
        {u"1 )", u"Invalid expression format"},
        {u"( )", u"Invalid expression format"},
        {u"1 (2)", u"Invalid expression format"},
        {u"(1", u"Unrecognised symbol : ("},
        {u"1 ! 2", u"Invalid expression format"},
        {u"#", u"Invalid expression format"},
        {u"\"a\"", u"Invalid expression format"},
        {u"'a", u"Unrecognised symbol : 'a"},
    };
    for (const auto& c : cases)
    {
        const Outcome outcome = Evaluate(c.text);
        EXPECT_EQ(outcome.message, c.message) << Narrow(c.text);
        EXPECT_EQ(outcome.value, 0) << Narrow(c.text);
    }
}

TEST(ExpressionEvaluator, NullRangeIsEmpty)
{
    std::u16string message = u"stale";
    EXPECT_EQ(ExpressionEvaluator::Evaluate(General::ConstStringRange(), message, nullptr), 0);
    EXPECT_EQ(message, u"Invalid number of values");
}

TEST(ExpressionEvaluator, BothSidesOfBooleanOperatorsAreEvaluated)
{
    // The left side already decides both results, yet the unknown name on the right is still
    // reported.
    EXPECT_EQ(Evaluate(u"0 && FOO").message, u"Unrecognised symbol : FOO");
    EXPECT_EQ(Evaluate(u"1 || FOO").message, u"Unrecognised symbol : FOO");
}

TEST(ExpressionEvaluator, DeepNestingNeedsNoStack)
{
    // One recursive call per bracket, at even 50 bytes a frame, would need 25 MB of stack here.
    // The depth is even, so the minus signs below cancel out to 1.
    const std::size_t depth = 500'000;
    const std::u16string nested = std::u16string(depth, u'(') + u"1" + std::u16string(depth, u')');
    EXPECT_EQ(Evaluate(nested).value, 1);

    const std::u16string unary = std::u16string(depth, u'-') + u"1";
    EXPECT_EQ(Evaluate(unary).value, 1);

    std::u16string call = u"F";
    call += std::u16string(depth, u'(') + std::u16string(depth, u')');
    EXPECT_EQ(Evaluate(call).message, u"Unrecognised symbol : " + call);

    std::u16string sum = u"1";
    for (int i = 0; i < 100'000; ++i)
    {
        sum += u"+1";
    }
    EXPECT_EQ(Evaluate(sum).value, 100'001);
}
