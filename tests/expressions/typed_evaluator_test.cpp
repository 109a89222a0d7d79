// The typed evaluation end to end: the types of literals, the promotions and conversions of every
// operator, the conditional operator, the MSVC sized suffixes, casts to built-in, typedef'd and
// pointer types, what has no value, the arithmetic of `#if`, and that the 32-bit evaluation of the
// same texts is what it was. The values and types of the tables are clang's for the Windows
// targets (typed_oracle_test.cpp has clang check the integer ones).
#include "parser/expressions/ExpressionEvaluator.h"
#include "parser/platform/Text.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>

using ExpressionEvaluation::ExpressionEvaluator;
using ExpressionEvaluation::TypedOptions;
using ExpressionEvaluation::TypedValue;
using ExpressionEvaluation::ValueKind;
using ExpressionEvaluation::ValueType;

namespace
{

// Typedef names of the Windows headers, and a few names with values.
class WindowsSymbols : public ExpressionEvaluation::SymbolEvaluator
{
public:
    bool Evaluate(const General::ConstStringRange& symbol, int& result) const override
    {
        const auto found = Values.find(symbol.ToString());
        if (found == Values.end())
        {
            return false;
        }
        result = found->second;
        return true;
    }

    std::optional<ValueType> TypeOf(const General::ConstStringRange& name) const override
    {
        const auto found = Types.find(name.ToString());
        return found == Types.end() ? std::nullopt : std::optional(found->second);
    }

private:
    inline static const std::map<std::u16string, int> Values{{u"K1", 1}, {u"X", 10}};
    inline static const std::map<std::u16string, ValueType> Types{
        {u"WORD", ValueKind::UnsignedShort},   {u"BYTE", ValueKind::UnsignedChar},
        {u"UINT16", ValueKind::UnsignedShort}, {u"VARIANT_BOOL", ValueKind::Short},
        {u"DWORD", ValueKind::UnsignedLong},   {u"HRESULT", ValueKind::Long},
        {u"HANDLE", ValueKind::Pointer},       {u"POINT", ValueKind::Other}};
};

std::string Narrow(std::u16string_view text)
{
    return Platform::Utf16ToUtf8(std::u16string(text));
}

// "VALUE TYPE" of the typed evaluation, the message when it has none.
std::string Typed(const std::u16string& text, const TypedOptions& options = {})
{
    const WindowsSymbols symbols;
    std::u16string message = u"stale";
    const std::optional<TypedValue> value =
        ExpressionEvaluator::EvaluateTyped(General::ConstStringRange(text), message, &symbols, options);
    if (!value)
    {
        return Narrow(message);
    }
    EXPECT_EQ(message, u"") << Narrow(text);
    const std::string number =
        value->type.IsSigned() ? std::to_string(value->Signed()) : std::to_string(value->Unsigned());
    return number + " " + std::string(ExpressionEvaluation::TypeSpelling(value->type));
}

struct TypedCase
{
    const char16_t* text;
    const char* expected;
};

void ExpectTyped(std::initializer_list<TypedCase> cases, const TypedOptions& options = {})
{
    for (const TypedCase& c : cases)
    {
        EXPECT_EQ(Typed(c.text, options), c.expected) << Narrow(c.text);
    }
}

} // namespace

TEST(TypedEvaluator, LiteralsTakeTheirTypeFromValueAndSuffix)
{
    ExpectTyped({{u"1", "1 int"},
                 {u"2147483647", "2147483647 int"},
                 {u"2147483648", "2147483648 long long"},
                 {u"3418522649", "3418522649 long long"},
                 {u"0x7FFFFFFF", "2147483647 int"},
                 {u"0xFFFFFFFF", "4294967295 unsigned int"},
                 {u"037777777777", "4294967295 unsigned int"},
                 {u"0x100000000", "4294967296 long long"},
                 {u"0xFFFFFFFFFFFFFFFF", "18446744073709551615 unsigned long long"},
                 {u"18446744073709551615", "18446744073709551615 unsigned long long"},
                 {u"1L", "1 long"},
                 {u"4294967295L", "4294967295 long long"},
                 {u"0xFFFFFFFFL", "4294967295 unsigned long"},
                 {u"1u", "1 unsigned int"},
                 {u"4294967296u", "4294967296 unsigned long long"},
                 {u"1UL", "1 unsigned long"},
                 {u"1ll", "1 long long"},
                 {u"0x8000000000000000LL", "-9223372036854775808 long long"},
                 {u"0x8000000000000000L", "9223372036854775808 unsigned long long"},
                 {u"1ULL", "1 unsigned long long"},
                 {u"'a'", "97 int"},
                 {u"'\\xff'", "-1 int"},
                 {u"'ab'", "24930 int"},
                 {u"L'a'", "97 unsigned short"},
                 {u"L'\\xffff'", "65535 unsigned short"}});
    EXPECT_EQ(Typed(u"18446744073709551616"), "Integer literal too large : 18446744073709551616");
    EXPECT_EQ(Typed(u"08"), "Unrecognised symbol : 08");
}

TEST(TypedEvaluator, OperatorsPromoteAndConvert)
{
    ExpectTyped({{u"(0x3ULL << 32)", "12884901888 unsigned long long"},
                 {u"(0xFFFFFFFFu >> 1)", "2147483647 unsigned int"},
                 {u"1u << 1LL", "2 unsigned int"},
                 {u"1L + 1u", "2 unsigned long"},
                 {u"1LL + 1u", "2 long long"},
                 {u"1LL + 1UL", "2 long long"},
                 {u"-1 > 0u", "1 int"},
                 {u"-1L < 0u", "0 int"},
                 {u"-1LL < 0u", "1 int"},
                 {u"0u - 1", "4294967295 unsigned int"},
                 {u"~0u", "4294967295 unsigned int"},
                 {u"~0UL", "4294967295 unsigned long"},
                 {u"-1 >> 1", "-1 int"},
                 {u"1 << 31", "-2147483648 int"},
                 {u"!1L", "0 int"},
                 {u"1 && 1LL", "1 int"},
                 {u"(unsigned char)1 + (unsigned short)1", "2 int"},
                 {u"(short)-1 * 2u", "4294967294 unsigned int"},
                 {u"-5 / 2", "-2 int"},
                 {u"-5 % 3", "-2 int"},
                 {u"7u % 0x4LL", "3 long long"},
                 {u"0x80000000 | 1", "2147483649 unsigned int"},
                 {u"-1 ^ 0UL", "4294967295 unsigned long"}});
}

TEST(TypedEvaluator, WhatCLeavesWithoutValueHasNone)
{
    ExpectTyped({{u"2147483647 + 1", "Integer overflow"},
                 {u"-(-2147483647 - 1)", "Integer overflow"},
                 {u"(-2147483647 - 1) / -1", "Integer overflow"},
                 {u"(-2147483647 - 1) % -1", "Integer overflow"},
                 {u"65536 * 65536", "Integer overflow"},
                 {u"9223372036854775807 + 1", "Integer overflow"},
                 {u"1 / 0", "Division by zero"},
                 {u"1u % 0", "Division by zero"},
                 {u"0 * (1 / 0)", "Division by zero"},
                 {u"1 << 32", "Shift count out of range"},
                 {u"1 << -1", "Shift count out of range"},
                 {u"1ULL >> 64", "Shift count out of range"},
                 {u"(HANDLE)1 + 1", "Operand is not an integer"},
                 {u"(POINT)1", "Operand is not an integer"},
                 // The operand C does not evaluate may have no value.
                 {u"0 && (1 / 0)", "0 int"},
                 {u"1 || (2147483647 + 1)", "1 int"},
                 {u"1 && (1 / 0)", "Division by zero"},
                 {u"2147483647u + 1", "2147483648 unsigned int"},
                 {u"1LL << 40", "1099511627776 long long"}});
}

TEST(TypedEvaluator, CastsConvert)
{
    ExpectTyped({{u"(WORD)-1", "65535 unsigned short"},
                 {u"(BYTE)-1", "255 unsigned char"},
                 {u"(UINT16)~0", "65535 unsigned short"},
                 {u"(VARIANT_BOOL)0xFFFF", "-1 short"},
                 {u"((HRESULT)0x80004005L)", "-2147467259 long"},
                 {u"(DWORD)-1", "4294967295 unsigned long"},
                 {u"(unsigned short)70000", "4464 unsigned short"},
                 {u"(signed char)200", "-56 signed char"},
                 {u"(char)200", "-56 char"},
                 {u"(unsigned __int64)-1", "18446744073709551615 unsigned long long"},
                 {u"(__int64)1 << 40", "1099511627776 long long"},
                 {u"(long long unsigned int)1", "1 unsigned long long"},
                 {u"(short int)-1", "-1 short"},
                 {u"(_Bool)256", "1 _Bool"},
                 {u"(enum E)3", "3 int"},
                 {u"(const unsigned char)511", "255 unsigned char"},
                 {u"(WORD)(BYTE)-1", "255 unsigned short"},
                 {u"(BYTE)(WORD)0x1234 + 1", "53 int"},
                 {u"(int)(HANDLE)-1", "-1 int"},
                 // A bracketed name that is no type is an operand.
                 {u"((K1) - 1)", "0 int"},
                 {u"((K1) | 2)", "3 int"},
                 {u"(X)", "10 int"},
                 {u"(UNKNOWN)-1", "Unrecognised symbol : UNKNOWN"}});
}

TEST(TypedEvaluator, SizedSuffixesGiveTheirTypeWhateverTheValue)
{
    ExpectTyped({{u"1i8", "1 char"},
                 {u"1i16", "1 short"},
                 {u"1i32", "1 int"},
                 {u"1i64", "1 long long"},
                 {u"1ui8", "1 unsigned char"},
                 {u"1ui16", "1 unsigned short"},
                 {u"1ui32", "1 unsigned int"},
                 {u"1ui64", "1 unsigned long long"},
                 {u"1I64", "1 long long"},
                 {u"1UI64", "1 unsigned long long"},
                 {u"1Ui64", "1 unsigned long long"},
                 // The value is cut to the type, as clang cuts it.
                 {u"0xFFFFFFFFi32", "-1 int"},
                 {u"4294967296i32", "0 int"},
                 {u"0xFFi8", "-1 char"},
                 {u"300i8", "44 char"},
                 {u"70000i16", "4464 short"},
                 {u"0x8000i16", "-32768 short"},
                 {u"300ui8", "44 unsigned char"},
                 {u"0xFFFFFFFFFFFFFFFFi64", "-1 long long"},
                 {u"0xFFFFFFFFFFFFFFFFui32", "4294967295 unsigned int"},
                 {u"9223372036854775808i64", "-9223372036854775808 long long"},
                 {u"017i32", "15 int"},
                 {u"1ui32 - 2", "4294967295 unsigned int"},
                 {u"1i8 + 1ui8", "2 int"},
                 {u"1i64 << 40", "1099511627776 long long"}});
    EXPECT_EQ(Typed(u"0x1FFFFFFFFFFFFFFFFi64"), "Integer literal too large : 0x1FFFFFFFFFFFFFFFFi64");
    // Not a suffix: the word after the number is a second operand.
    EXPECT_EQ(Typed(u"1i128"), "Invalid expression format");
    EXPECT_EQ(Typed(u"1u64"), "Invalid expression format");
}

TEST(TypedEvaluator, TheConditionalOperatorPicksAnAlternativeInTheirCommonType)
{
    ExpectTyped({{u"1 ? 2 : 3", "2 int"},
                 {u"0 ? 2 : 3", "3 int"},
                 {u"1 ? -1 : 0u", "4294967295 unsigned int"},
                 {u"0 ? 0u : -1", "4294967295 unsigned int"},
                 {u"1 ? -1 : 0L", "-1 long"},
                 {u"1 ? -1L : 0u", "4294967295 unsigned long"},
                 {u"1 ? -1LL : 0u", "-1 long long"},
                 {u"1 ? -1 : 0ULL", "18446744073709551615 unsigned long long"},
                 {u"1 ? (WORD)1 : (WORD)2", "1 int"},
                 {u"1 ? 1i64 : 1ui32", "1 long long"},
                 {u"-1 < 0u ? 1 : 2", "2 int"},
                 // Right to left, below every binary operator.
                 {u"1 ? 2 : 3 ? 4 : 5", "2 int"},
                 {u"0 ? 2 : 0 ? 4 : 5", "5 int"},
                 {u"0 ? 2 : 3 ? 4 : 5", "4 int"},
                 {u"1 ? 0 ? 6 : 7 : 8", "7 int"},
                 {u"0 ? 0 ? 6 : 7 : 8", "8 int"},
                 {u"0?1?2:3:4?5:6", "5 int"},
                 {u"(1 ? 2 : 3) + 4", "6 int"},
                 {u"0 ? 2 : 3 + 4", "7 int"},
                 {u"1 | 2 ? 10 : 20", "10 int"},
                 {u"K1 ? X : -X", "10 int"},
                 {u"~(0 ? 1 : 0u)", "4294967295 unsigned int"},
                 // Only the chosen alternative's value matters; the condition's always does.
                 {u"1 ? 1 : (1 / 0)", "1 int"},
                 {u"0 ? (2147483647 + 1) : 5", "5 int"},
                 {u"1 ? (1 / 0) : 1", "Division by zero"},
                 {u"(1 / 0) ? 1 : 2", "Division by zero"},
                 {u"1 ? 2", "Invalid expression format"},
                 {u"1 : 2", "Invalid expression format"},
                 {u"(1 ? 2) : 3", "Invalid expression format"},
                 {u"1 ? 2 : 3 : 4", "Invalid expression format"},
                 {u"1 ? : 3", "Invalid expression format"},
                 {u"? 1 : 2", "Invalid expression format"}});
}

TEST(TypedEvaluator, TheConditionalOperatorKeepsPointersOnlyOfOneType)
{
    for (const std::uint8_t bytes : {std::uint8_t(4), std::uint8_t(8)})
    {
        TypedOptions options;
        options.pointerBytes = bytes;
        ExpectTyped({{u"1 ? (void *)8 : (void *)0", "8 void *"},
                     {u"1 ? (HANDLE)0 : 0", "0 void *"},
                     {u"0 ? 0 : (HANDLE)4", "4 void *"},
                     {u"1 ? (void *)0 : 1", "Operand is not an integer"},
                     {u"1 ? (char *)0 : (int *)0", "Operand is not an integer"},
                     {u"1 ? (HANDLE)0 : 0L + 1", "Operand is not an integer"}},
                    options);
    }
    const WindowsSymbols symbols;
    std::u16string message;
    const auto castType = [&](const std::u16string& text)
    {
        const auto value =
            ExpressionEvaluator::EvaluateTyped(General::ConstStringRange(text), message, &symbols, {});
        return value ? value->castType : u"(none)";
    };
    EXPECT_EQ(castType(u"X ? ((HRESULT)-1) : ((HRESULT)(X | 0x80000000))"), u"HRESULT");
    EXPECT_EQ(castType(u"1 ? (HANDLE)0 : 0"), u"HANDLE");
    EXPECT_EQ(castType(u"1 ? (HRESULT)-1 : 0"), u"");
    EXPECT_EQ(castType(u"1 ? (WORD)1 : (WORD)2"), u"");
}

TEST(TypedEvaluator, PointerCastsGiveAPointerOfTheTargetsWidth)
{
    for (const std::uint8_t bytes : {std::uint8_t(4), std::uint8_t(8)})
    {
        TypedOptions options;
        options.pointerBytes = bytes;
        const std::string all = bytes == 4 ? "4294967295 void *" : "18446744073709551615 void *";
        ExpectTyped(
            {{u"((HANDLE)-1)", all.c_str()},
             {u"(void *)-1", all.c_str()},
             {u"(struct _X *)-1", all.c_str()},
             {u"(WORD *)0", "0 void *"},
             {u"(HANDLE)0 == 0", "1 int"},
             {u"!(void *)0", "1 int"},
             {u"(unsigned __int64)(HANDLE)-1",
              bytes == 4 ? "4294967295 unsigned long long" : "18446744073709551615 unsigned long long"}},
            options);
    }
}

TEST(TypedEvaluator, TheCastKeepsTheNameOfItsType)
{
    const WindowsSymbols symbols;
    std::u16string message;
    const std::u16string text = u"((HRESULT)0x80004005L)";
    const auto value =
        ExpressionEvaluator::EvaluateTyped(General::ConstStringRange(text), message, &symbols, {});
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->castType, u"HRESULT");
    const std::u16string sum = u"(WORD)1 + 1";
    const auto added =
        ExpressionEvaluator::EvaluateTyped(General::ConstStringRange(sum), message, &symbols, {});
    ASSERT_TRUE(added.has_value());
    EXPECT_EQ(added->castType, u"");
}

TEST(TypedEvaluator, ConditionsComputeInTheWidestTypes)
{
    TypedOptions condition;
    condition.preprocessor = true;
    ExpectTyped({{u"0xffffffffUL == 4294967295U", "1 long long"},
                 {u"-1 > 0u", "1 long long"},
                 {u"0x7fffffffffffffff > 0", "1 long long"},
                 {u"0xFFFFFFFF > -1", "1 long long"},
                 {u"0xFFFFFFFFFFFFFFFF > -1", "0 long long"},
                 {u"(0x3ULL << 32) == 12884901888", "1 long long"},
                 {u"'\\xff' < 0", "1 long long"},
                 {u"1u", "1 unsigned long long"},
                 {u"4294967295", "4294967295 long long"},
                 // Compilers only warn about these in conditions.
                 {u"9223372036854775807 + 1 < 0", "1 long long"},
                 {u"1 << 64", "0 long long"},
                 {u"-1 >> 70", "-1 long long"},
                 {u"1 / 0", "Division by zero"},
                 // No name is a type there: a bracketed name without value is dropped as before.
                 {u"(DWORD)-1", "-1 long long"},
                 {u"0 ? 1u : 2", "2 unsigned long long"},
                 {u"1 ? -1 : 0 ? 1 : 2", "-1 long long"},
                 // A sized suffix cuts nothing there, as clang reads it.
                 {u"0xFFFFFFFFi32", "4294967295 long long"},
                 {u"300i8", "300 long long"},
                 {u"1ui8 - 2 > 0", "1 long long"}},
                condition);
}

TEST(TypedEvaluator, TheThirtyTwoBitEvaluationIsUnchanged)
{
    const struct
    {
        const char16_t* text;
        int value;
    } cases[] = {{u"(0x3ULL << 32)", 3},
                 {u"0xFFFFFFFF", -1},
                 {u"(0xFFFFFFFFu >> 1)", -1},
                 {u"3418522649", 2147483647},
                 {u"(WORD)-1", -1},
                 {u"2147483647 + 1", INT32_MIN},
                 {u"1 / 0", 0},
                 {u"'\\xff'", 255},
                 {u"(unsigned short)1", 0}};
    for (const auto& c : cases)
    {
        std::u16string message;
        const std::u16string text = c.text;
        EXPECT_EQ(ExpressionEvaluator::Evaluate(General::ConstStringRange(text), message, nullptr), c.value)
            << Narrow(c.text);
    }
}

TEST(TypedEvaluator, TheThirtyTwoBitEvaluationKnowsNeitherTheConditionalNorSizedSuffixes)
{
    for (const char16_t* text : {u"1 ? 2 : 3", u"1i64", u"0x10ui32", u"(1 ? 2 : 3)"})
    {
        std::u16string message;
        const std::u16string expression = text;
        EXPECT_EQ(ExpressionEvaluator::Evaluate(General::ConstStringRange(expression), message, nullptr), 0)
            << Narrow(text);
        EXPECT_NE(message, u"") << Narrow(text);
    }
}

TEST(TypedEvaluator, SyntaxErrorsHaveTheMessagesOfTheThirtyTwoBitEvaluation)
{
    ExpectTyped({{u"1 2", "Invalid expression format"},
                 {u"1 +", "Invalid operator format"},
                 {u"", "Invalid number of values"},
                 {u"(1", "Unrecognised symbol : ("},
                 {u"(unsigned short)", "Unrecognised symbol : (unsigned short)"},
                 {u"FOO", "Unrecognised symbol : FOO"}});
}

TEST(TypedEvaluator, DeepNestingNeedsNoStack)
{
    const std::size_t depth = 200'000;
    std::u16string casts;
    for (std::size_t i = 0; i < depth; ++i)
    {
        casts += u"(unsigned char)";
    }
    EXPECT_EQ(Typed(casts + u"-1"), "255 unsigned char");
    EXPECT_EQ(Typed(std::u16string(depth, u'(') + u"1ULL" + std::u16string(depth, u')')),
              "1 unsigned long long");
    EXPECT_EQ(Typed(std::u16string(depth, u'~') + u"0u"), "0 unsigned int");
}
