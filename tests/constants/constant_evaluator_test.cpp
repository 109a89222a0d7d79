// The constant evaluator of declarations over a hand-built registry: casts, `sizeof`, constants
// found outwards from a namespace, the error it reports, the initializer values by built-in type,
// and the constant expressions that the real mingw-w64 headers put into declarations.
#include "model/ModelFixture.h"
#include "parser/constants/ConstantEvaluator.h"
#include "parser/platform/Text.h"

#include <gtest/gtest.h>
#include <string>

namespace Vantrel::Parser
{
namespace
{

using VantrelTest::ModelTree;

// Turns UTF-16 text into a narrow string, so that messages compare with plain literals and failing
// cases print readably.
std::string Utf8(std::u16string_view text)
{
    return Platform::Utf16ToUtf8(text);
}

std::u16string Wide(const std::string& text)
{
    return Platform::Utf8ToUtf16(text);
}

// A registry with the names the cases use: constants at the top and in namespace N, a typedef
// DWORD of unsigned long, a struct of two ints and one of a char.
class ConstantsTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so a registry changed by one test, for
    // instance with SetTarget, does not affect the next.
    ConstantsTest()
    {
        Scope& top = mTree.root->InnerScope();
        Namespace* n = mTree.AddNamespace(mTree.root, u"N");
        mTree.AddTypedef(top, mTree.Standard(u"long", true), u"DWORD");
        mTree.AddTypedef(top, mTree.Standard(u"short", true), u"WORD");
        // The members fix the sizes that the cases expect: two ints make PAIR 8 bytes, and the
        // single char makes ONE 1 byte.
        Struct* pair = mTree.AddStruct(top, u"PAIR");
        mTree.AddVariable(pair->GetScope(), mTree.Standard(u"int"), u"a");
        mTree.AddVariable(pair->GetScope(), mTree.Standard(u"int"), u"b");
        Struct* inner = mTree.AddStruct(n->InnerScope(), u"ONE");
        mTree.AddVariable(inner->GetScope(), mTree.Standard(u"char"), u"c");
        // The first element spells out its type so that the list's type can be deduced; the bare
        // braces after it then convert to the same pair.
        for (const auto& [name, value] : {std::pair<std::u16string, int>{u"MAX_ITEMS", 8},
                                          {u"MIDIERR_BASE", 64},
                                          {u"WSABASEERR", 10000},
                                          {u"_WIN32_IE_IE60", 0x0600}})
        {
            mTree.registry->AddSymbolValue(TypeName(u"", name), value, *mTree.root);
        }
        // Lives in ::N, so a lookup has to start there to find it. The constants above are at the
        // top and are visible from both places.
        mTree.registry->AddSymbolValue(TypeName(u"::N", u"LOCAL"), 3, *mTree.root);
    }

    // Evaluates `text` as seen from the namespace `from`, where the empty string is the top. It
    // uses the overload that reports through `error`, so a failure becomes a test failure that
    // shows the text and the reason. The position 0x77 is arbitrary, as no caller checks it.
    std::int32_t Value(const std::string& text, const std::u16string& from = u"")
    {
        const std::u16string wide = Wide(text);
        std::optional<PositionedParserException> error;
        const std::int32_t result = ConstantEvaluator::GetIntValue(*mTree.registry, from, wide, 0x77, error);
        EXPECT_FALSE(error) << text << ": " << (error ? error->what() : "");
        return result;
    }

    ModelTree mTree;
};

// The target is switched on one registry between evaluations, so a size remembered from the first
// target would fail the last two checks. `long` stays at 4 bytes on Win64, as Windows has it;
// pointers and size_t grow to 8.
TEST_F(ConstantsTest, SizeOfFollowsTheTargetOfTheParse)
{
    mTree.registry->SetTarget(LayoutTarget::Win64);
    EXPECT_EQ(Value("sizeof(char*)"), 8);
    EXPECT_EQ(Value("sizeof(size_t)"), 8);
    EXPECT_EQ(Value("sizeof(long)"), 4);
    EXPECT_EQ(Value("sizeof(int)"), 4);
    mTree.registry->SetTarget(LayoutTarget::Win32);
    EXPECT_EQ(Value("sizeof(char*)"), 4);
    EXPECT_EQ(Value("sizeof(size_t)"), 4);
}

TEST_F(ConstantsTest, IntegerValuesOfDeclarationExpressions)
{
    struct Case
    {
        std::string text;
        std::int32_t value;
    };
    // Results are signed 32-bit, so 0xFFFFFFFF comes out as -1. The HRESULT row combines
    // 0x80000000, 0x08760000 and 0xB54 (2900) into 0x88760B54, negative as well. String sizes
    // include the terminator: "abc" is 4 chars, and L"abc" is 4 units of 2 bytes, so 8. The
    // fixture adds no UINT or HRESULT: a cast is dropped by its form, without looking the name up.
    // Pointer sizes of 4 rely on the registry's default target, which this test leaves alone.
    const Case cases[] = {
        {"(1 << 4) | 2", 18},
        {"MAX_ITEMS * 2", 16},
        {"(UINT)-1", -1},
        {"(DWORD) (1 << 3)", 8},
        {"sizeof(DWORD)", 4},
        {"sizeof(WORD) * 2", 4},
        {"sizeof(PAIR)", 8},
        {"sizeof (PAIR) + 1", 9},
        {"sizeof(int)", 4},
        {"sizeof(unsigned long)", 4},
        {"sizeof(long long)", 8},
        {"sizeof(unsigned __int64)", 8},
        {"sizeof(char*)", 4},
        {"sizeof(const PAIR *)", 4},
        {"sizeof(unsigned)", 4},
        {"sizeof(__ptr64)", 8},
        {"sizeof(__ptr32)", 4},
        {"sizeof(\"abc\")", 4},
        {"sizeof(L\"abc\")", 8},
        {"sizeof(\"a\\n\")", 4},
        {"sizeof(struct PAIR)", 8},
        {"sizeof(union PAIR)", 8},
        // Real expressions of mingw-w64 `const int` rows, array dimensions and enumerators.
        {"((DWORD)0x00000103)", 259},
        {"((size_t)-1)", -1},
        {"(MIDIERR_BASE + 6)", 70},
        {"(WSABASEERR + 45)", 10045},
        {"(0x7<<3)", 56},
        {"((WORD)0x200)", 512},
        {"(0x00000001 << 12)", 4096},
        {"200411L", 200411},
        {"0xFFFFFFFF", -1},
        {"_WIN32_IE_IE60", 0x600},
        {"(((56)) >> 1) + 1", 29},
        {"((HRESULT) (((unsigned long)(1)<<31) | ((unsigned long)(0x876)<<16) | ((unsigned long)(2900))))",
         static_cast<std::int32_t>(0x88760B54u)},
        {"(256)", 256},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Value(c.text), c.value) << c.text;
    }
}

TEST_F(ConstantsTest, NamesAreFoundOutwardsFromTheDeclarationsNamespace)
{
    // LOCAL (3) is found in ::N itself and MAX_ITEMS (8) one level out, which gives 11.
    EXPECT_EQ(Value("LOCAL + MAX_ITEMS", u"::N"), 11);
    EXPECT_EQ(Value("sizeof(ONE)", u"::N"), 1);

    std::optional<PositionedParserException> error;
    // The search goes outwards and not into inner namespaces, so from the top LOCAL is unknown
    // although ::N has it.
    ConstantEvaluator::GetIntValue(*mTree.registry, u"", u"LOCAL", 1, error);
    ASSERT_TRUE(error);
    EXPECT_EQ(Utf8(error->Message()), "Unable to evaluate value 'LOCAL' : Unrecognised symbol : LOCAL");
}

TEST_F(ConstantsTest, FailuresNameTheTextAndTheEvaluatorsMessageAtTheDeclaration)
{
    struct Case
    {
        std::u16string text;
        std::string message;
    };
    // Two rows fail on a name that is not registered and two on the form of the expression: a
    // second operand without an operator, and an operator without its right operand.
    const Case cases[] = {
        {u"MISSING + 1", "Unable to evaluate value 'MISSING + 1' : Unrecognised symbol : MISSING"},
        {u"1 2", "Unable to evaluate value '1 2' : Invalid expression format"},
        {u"1 +", "Unable to evaluate value '1 +' : Invalid operator format"},
        {u"sizeof(NOSUCH)",
         "Unable to evaluate value 'sizeof(NOSUCH)' : Unrecognised symbol : sizeof(NOSUCH)"},
    };
    // Each text goes through both overloads. The one with `error` returns 0 and fills it; the one
    // without throws. Both must give the same message and hand back the position they were passed.
    for (const Case& c : cases)
    {
        std::optional<PositionedParserException> error;
        EXPECT_EQ(ConstantEvaluator::GetIntValue(*mTree.registry, u"", c.text, 0x1234, error), 0);
        ASSERT_TRUE(error) << c.message;
        EXPECT_EQ(Utf8(error->Message()), c.message);
        EXPECT_EQ(error->Position(), 0x1234u);

        try
        {
            ConstantEvaluator::GetIntValue(*mTree.registry, u"", c.text, 0x1234);
            // Reached only if the call above did not throw.
            ADD_FAILURE() << "no exception for " << c.message;
        }
        catch (const PositionedParserException& raised)
        {
            EXPECT_EQ(Utf8(raised.Message()), c.message);
            EXPECT_EQ(raised.Position(), 0x1234u);
        }
    }
    // A success leaves no error behind from an earlier failure.
    std::optional<PositionedParserException> error = PositionedParserException(u"stale", 1);
    // `error` goes in already filled, so the call has to clear it and not merely leave it
    // untouched on success.
    EXPECT_EQ(ConstantEvaluator::GetIntValue(*mTree.registry, u"", u"3", 0, error), 3);
    EXPECT_FALSE(error);
}

// Before the mend the enumerators of mingw-w64's shlobj.h (`SHARD_PIDL = __MSABI_LONG(0x00000001)`,
// which expands to `0x00000001l`) failed to evaluate and the header did not load.
TEST_F(ConstantsTest, SuffixedLiteralsOfRealHeadersEvaluate)
{
    EXPECT_EQ(Value("0x00000001l"), 1);
    // The value is held as signed 32-bit, where 0x80000000 is the lowest negative number. Shifting
    // it right by 31 copies the sign bit down and leaves -1.
    EXPECT_EQ(Value("((DWORD)0x80000000ul) >> 31"), -1);
    // The leading zero makes the literal octal, so 010 is 8; the suffix must not change how the
    // base is read.
    EXPECT_EQ(Value("010l"), 8);
    EXPECT_EQ(Value("010L"), 8);
    // Mixes a three-letter suffix on a decimal with a one-letter one on a hexadecimal: 10 + 16.
    EXPECT_EQ(Value("10ULL + 0x10u"), 26);
}

TEST(CastRemover, DropsOnlyOneWordCastsThatSomethingFollows)
{
    struct Case
    {
        std::u16string text;
        std::u16string result;
    };
    // A bracket counts as a cast if it holds one name, or several built-in words, and more than
    // white space follows. So "(unsigned DWORD)x" stays, because DWORD is not a built-in word, and
    // so do "(1)+2", where a number is no name, and "(X)  ". A bracket right after a word, as in
    // "F(x) + 1", is a call or sizeof and stays too. "(X) + 1" loses its X, since the text alone
    // cannot tell a type from a constant.
    const Case cases[] = {
        {u"(DWORD)-1", u"-1"},
        {u"(DWORD) (1 << 3)", u"(1 << 3)"},
        {u"((DWORD)0x103)", u"(0x103)"},
        {u"(A)(B)1", u"1"},
        {u"(X) + 1", u"+ 1"},
        {u"( DWORD )5", u"5"},
        // Before the mend these stayed, and the enumerators of d3dx9.h and adoint.h did not evaluate.
        {u"(unsigned int)x", u"x"},
        {u"((unsigned long)(1)<<31)", u"((1)<<31)"},
        {u"(unsigned __int64) 5", u"5"},
        {u"(const unsigned char)-1", u"-1"},
        {u"(int)x", u"x"},
        {u"(unsigned DWORD)x", u"(unsigned DWORD)x"},
        {u"(long *)p", u"(long *)p"},
        {u"(char*)p", u"(char*)p"},
        {u"(1)+2", u"(1)+2"},
        {u"(X)", u"(X)"},
        {u"(X)  ", u"(X)  "},
        {u"sizeof(int)", u"sizeof(int)"},
        {u"F(x) + 1", u"F(x) + 1"},
        {u"", u""},
    };
    for (const Case& c : cases)
    {
        std::u16string buffer;
        EXPECT_EQ(CastRemover::RemoveCasts(c.text, buffer), c.result) << Utf8(c.text);
    }
}

TEST(CastRemover, CastRangeEndsAfterTheBracketAndTheWhiteSpace)
{
    const std::u16string cast = u"(DWORD)  -1";
    const General::ConstStringRange range(cast);
    // 7 characters for "(DWORD)" and 2 blanks make 9, so the result points at the minus sign.
    EXPECT_EQ(CastRemover::GetCastRangeEnd(range) - cast.data(), 9);
    // The end of the whole range is the answer for "no cast here". The texts cover a number, two
    // words that are not built in, nothing after the bracket, a start that is not a bracket, and a
    // missing closing bracket.
    for (const std::u16string text : {u"(1)+2", u"(a b)c", u"(DWORD)", u"x(DWORD)1", u"(DWORD"})
    {
        const General::ConstStringRange other(text);
        EXPECT_EQ(CastRemover::GetCastRangeEnd(other), other.end()) << Utf8(text);
    }
}

// A bracket that opens no cast is given up at the next bracket, not at its match: a million nested
// brackets around a cast take one pass (the array dimension of a hostile header took 8 s for 160,000).
TEST(CastRemover, DeepNestingIsOnePass)
{
    // Searching for the match of each bracket anew would take on the order of depth squared steps,
    // about 10^12 here. No time is asserted; a return to that shows as a test that does not
    // finish.
    const std::size_t depth = 1000000;
    const std::u16string text = std::u16string(depth, u'(') + u"(DWORD)-1" + std::u16string(depth, u')');
    std::u16string buffer;
    EXPECT_EQ(CastRemover::RemoveCasts(text, buffer),
              std::u16string(depth, u'(') + u"-1" + std::u16string(depth, u')'));
    // The outermost bracket is followed by another bracket, so it opens no cast and the range end
    // comes back.
    EXPECT_EQ(CastRemover::GetCastRangeEnd(General::ConstStringRange(text)), text.data() + text.size());
}

// These sizes come without a registry or a target: size_t is 4 here, while the evaluator gives 8
// for it under Win64. Zero means the word is unknown, which holds for typedef names such as DWORD
// and for a wrong case such as "Int".
TEST(TypeSizes, BuiltInWordsWithPtr64AsTheSizerHasIt)
{
    EXPECT_EQ(TypeSizes::GetSize(u"char"), 1);
    EXPECT_EQ(TypeSizes::GetSize(u"wchar_t"), 2);
    EXPECT_EQ(TypeSizes::GetSize(u"size_t"), 4);
    EXPECT_EQ(TypeSizes::GetSize(u"__ptr32"), 4);
    EXPECT_EQ(TypeSizes::GetSize(u"__ptr64"), 8);
    EXPECT_EQ(TypeSizes::GetSize(u"__int64"), 8);
    EXPECT_EQ(TypeSizes::GetSize(u"double"), 8);
    EXPECT_EQ(TypeSizes::GetSize(u"Int"), 0);
    EXPECT_EQ(TypeSizes::GetSize(u"DWORD"), 0);
}

TEST_F(ConstantsTest, InitializerValuesByBuiltInType)
{
    // Evaluates at the top level. The built-in type decides how the text is read, as a
    // floating-point number, an integer expression or a truth word.
    const auto value = [&](const std::u16string& text, StandardTypes type)
    { return ConstantEvaluator::GetValue(*mTree.registry, u"", text, type); };

    EXPECT_EQ(value(u"1.5f", StandardTypes::FloatType), VariableValue(1.5f));
    EXPECT_EQ(value(u"2.25", StandardTypes::DoubleType), VariableValue(2.25));
    EXPECT_EQ(value(u"-1e3", StandardTypes::DoubleType), VariableValue(-1000.0));
    // Integer types take whole expressions with constants and casts, as in GetIntValue: 8 + 1 is
    // 9.
    EXPECT_EQ(value(u"MAX_ITEMS + 1", StandardTypes::IntType), VariableValue(9));
    EXPECT_EQ(value(u"(DWORD)-1", StandardTypes::LongType), VariableValue(-1));
    EXPECT_EQ(value(u"0x10", StandardTypes::ShortType), VariableValue(16));
    // Truth words are matched without regard to case or surrounding blanks.
    EXPECT_EQ(value(u" TRUE ", StandardTypes::BoolType), VariableValue(true));
    EXPECT_EQ(value(u"False", StandardTypes::BoolType), VariableValue(false));

    // Text that does not fit its type gives an empty VariableValue and no exception, unlike
    // GetIntValue. "1" is no truth word, "1.5x" has a tail that is not part of the number, and "f"
    // is a suffix without digits. The char, wchar_t, void and __ptr64 rows yield no value even
    // though their text is a valid integer.
    for (const auto& [text, type] :
         {std::pair<std::u16string, StandardTypes>{u"0x10", StandardTypes::CharType},
          {u"abc", StandardTypes::IntType},
          {u"", StandardTypes::IntType},
          {u"1", StandardTypes::BoolType},
          {u"1.5x", StandardTypes::DoubleType},
          {u"f", StandardTypes::FloatType},
          {u"1", StandardTypes::WCharType},
          {u"1", StandardTypes::VoidType},
          {u"1", StandardTypes::Ptr64Type}})
    {
        EXPECT_EQ(value(text, type), VariableValue()) << Utf8(text);
    }
}

} // namespace
} // namespace Vantrel::Parser
