// What a macro is as a value, decided against a small tree on both targets: each kind and each
// reason for one case or more, the expansions given as the preprocessor would leave them.
#include "parser/frontend/MacroKinds.h"
#include "parser/platform/Text.h"
#include "support/TemporaryDirectory.h"
#include "vantrel/parser/DefinitionFileLineCollection.h"
#include "vantrel/parser/FileParser.h"

#include <gtest/gtest.h>

namespace Vantrel::Parser
{
namespace
{

// Checks the classifier by giving it expansion texts directly, without running macros through the
// preprocessor. For each test and each target, SetUp parses this header and builds a classifier on
// the resulting tree; Classify then wraps a text as a macro and returns the facts to compare. The
// tables and this header depend on each other: names such as Green, POINT and counter must be
// declared here, while Missing must not be. The pairing test also relies on what differs between
// the A and W declarations, so a changed parameter list here can change its result.
const char* const Fixture = R"(
typedef unsigned short WORD;
typedef unsigned long DWORD;
typedef long LONG;
typedef LONG HRESULT;
typedef void *HANDLE;
typedef const char *LPCSTR;
typedef const unsigned short *LPCWSTR;
typedef struct tagPOINT { long x; long y; } POINT;
typedef struct tagWNDCLASSA { int style; LPCSTR name; } WNDCLASSA, *LPWNDCLASSA;
typedef struct tagWNDCLASSW { int style; LPCWSTR name; } WNDCLASSW, *LPWNDCLASSW;
typedef WNDCLASSW WNDCLASS;
typedef LPWNDCLASSW LPWNDCLASS;
enum Colour { Red, Green = 5 };
int __stdcall CreateFileA(LPCSTR name, DWORD access);
int __stdcall CreateFileW(LPCWSTR name, DWORD access);
int __stdcall MessageBoxA(LPCSTR text);
int __stdcall MessageBoxW(LPCWSTR text, int flags);
int GetValue(void);
extern const int Answer;
extern int counter;
)";

// `kind` decides which other fields count: Integer and Character rows use the values and the type,
// while the remaining kinds are compared through `text` alone.
struct Case
{
    // UTF-8, converted to UTF-16 before it is classified.
    const char* expansion;
    MacroKind kind;
    // The value of an Integer or Character on x86 and on x64 (the same but for pointers).
    std::optional<MacroInteger> x86 = std::nullopt;
    std::optional<MacroInteger> x64 = std::nullopt;
    // The type, the string, the alias target's name or the reason, as the kind has it.
    const char16_t* text = u"";
    // The type on x64 where it differs (size_t).
    const char16_t* x64Type = nullptr;
};

// Fixes the signed alternative of the variant. Variants with different alternatives are unequal,
// so a row checks signedness as well as the number: Signed(1) does not match Unsigned(1).
MacroInteger Signed(std::int64_t value)
{
    return MacroInteger(value);
}

MacroInteger Unsigned(std::uint64_t value)
{
    return MacroInteger(value);
}

// Some values worked out: 0x8007000E is 2147942414, which as a 32-bit signed HRESULT is 2147942414
// - 4294967296 = -2147024882. 'ab' is 0x61 * 256 + 0x62 = 0x6162. In the sum of sizes the wide
// literal has three characters and a terminator at 2 bytes each, 8 in all, and "x" "y" joins to 3
// bytes, taken twice, so 8 + 6 = 14. Decimal 2147483648 does not fit a 32-bit long and becomes
// long long, while the hexadecimal 0xFFFFFFFF may become unsigned int.
const Case Cases[] = {
    {"(0x3ULL << 32)", MacroKind::Integer, Unsigned(0x300000000ULL), Unsigned(0x300000000ULL),
     u"unsigned long long"},
    {"0xFFFFFFFF", MacroKind::Integer, Unsigned(0xFFFFFFFFULL), Unsigned(0xFFFFFFFFULL), u"unsigned int"},
    {"2147483648", MacroKind::Integer, Signed(2147483648LL), Signed(2147483648LL), u"long long"},
    {"1UL", MacroKind::Integer, Unsigned(1), Unsigned(1), u"unsigned long"},
    {"0x7fffffffffffffffLL", MacroKind::Integer, Signed(INT64_MAX), Signed(INT64_MAX), u"long long"},
    {"(WORD)-1", MacroKind::Integer, Unsigned(65535), Unsigned(65535), u"WORD"},
    {"(HRESULT)0x8007000EL", MacroKind::Integer, Signed(-2147024882), Signed(-2147024882), u"HRESULT"},
    {"((1) - 1)", MacroKind::Integer, Signed(0), Signed(0), u"int"},
    {"((Green) - 1)", MacroKind::Integer, Signed(4), Signed(4), u"int"},
    {"((HANDLE)-1)", MacroKind::Integer, Unsigned(0xFFFFFFFFULL), Unsigned(0xFFFFFFFFFFFFFFFFULL), u"HANDLE"},
    {"((void *)0)", MacroKind::Integer, Unsigned(0), Unsigned(0), u"void *"},
    {"Green", MacroKind::Integer, Signed(5), Signed(5), u"int"},
    {"sizeof(POINT)", MacroKind::Integer, Unsigned(8), Unsigned(8), u"unsigned int", u"unsigned long long"},
    {"sizeof(HANDLE) * 2", MacroKind::Integer, Unsigned(8), Unsigned(16), u"unsigned int",
     u"unsigned long long"},
    {"__builtin_offsetof(POINT, y)", MacroKind::Integer, Unsigned(4), Unsigned(4), u"unsigned int",
     u"unsigned long long"},
    {"(sizeof (L\"\\\\a\\\\\") + (2 * sizeof(\"x\" \"y\")))", MacroKind::Integer, Unsigned(14), Unsigned(14),
     u"unsigned int", u"unsigned long long"},
    {"('a' + 1)", MacroKind::Integer, Signed(98), Signed(98), u"int"},
    {"(1 << 31)", MacroKind::Integer, Signed(INT32_MIN), Signed(INT32_MIN), u"int"},
    {"'a'", MacroKind::Character, Signed(97), Signed(97), u"int"},
    {"'ab'", MacroKind::Character, Signed(0x6162), Signed(0x6162), u"int"},
    {"'\\n'", MacroKind::Character, Signed(10), Signed(10), u"int"},
    {"'\\xff'", MacroKind::Character, Signed(-1), Signed(-1), u"int"},
    {"'\\101'", MacroKind::Character, Signed(65), Signed(65), u"int"},
    {"L'a'", MacroKind::Character, Unsigned(97), Unsigned(97), u"wchar_t"},
    {"L'\\xffff'", MacroKind::Character, Unsigned(0xFFFF), Unsigned(0xFFFF), u"wchar_t"},
    {"\"abc\"", MacroKind::String, std::nullopt, std::nullopt, u"abc"},
    {"\"a\\n\\x41\\101\" \"z\"", MacroKind::String, std::nullopt, std::nullopt, u"a\nAAz"},
    {"L\"x\" \"y\"", MacroKind::WideString, std::nullopt, std::nullopt, u"xy"},
    {"(L\"\\u00e9\\x263a\")", MacroKind::WideString, std::nullopt, std::nullopt, u"\u00e9\u263a"},
    {"L\"\\U0001F600\"", MacroKind::WideString, std::nullopt, std::nullopt, u"\U0001F600"},
    // Narrow code units are the ANSI code page's: é is 0xE9 written or escaped.
    {"\"\\xe9\xc3\xa9\"", MacroKind::String, std::nullopt, std::nullopt, u"\u00e9\u00e9"},
    {"CreateFileW", MacroKind::Alias, std::nullopt, std::nullopt, u"CreateFileW"},
    {"CreateFileA", MacroKind::Alias, std::nullopt, std::nullopt, u"CreateFileA"},
    {"::CreateFileW", MacroKind::Alias, std::nullopt, std::nullopt, u"CreateFileW"},
    {"POINT", MacroKind::Alias, std::nullopt, std::nullopt, u"POINT"},
    {"tagPOINT", MacroKind::Alias, std::nullopt, std::nullopt, u"tagPOINT"},
    {"Colour", MacroKind::Alias, std::nullopt, std::nullopt, u"Colour"},
    {"Answer", MacroKind::Alias, std::nullopt, std::nullopt, u"Answer"},
    {"", MacroKind::NotAValue, std::nullopt, std::nullopt, u"is empty"},
    {"Missing", MacroKind::NotAValue, std::nullopt, std::nullopt, u"refers to an undefined name"},
    {"(Missing + 1)", MacroKind::NotAValue, std::nullopt, std::nullopt, u"refers to an undefined name"},
    {"do { } while (0)", MacroKind::NotAValue, std::nullopt, std::nullopt, u"is a statement"},
    {";", MacroKind::NotAValue, std::nullopt, std::nullopt, u"is a statement"},
    {"return", MacroKind::NotAValue, std::nullopt, std::nullopt, u"is a statement"},
    {"unsigned long", MacroKind::NotAValue, std::nullopt, std::nullopt, u"is a type"},
    {"void *", MacroKind::NotAValue, std::nullopt, std::nullopt, u"is a type"},
    {"struct tagPOINT *", MacroKind::NotAValue, std::nullopt, std::nullopt, u"is a type"},
    {"const POINT *", MacroKind::NotAValue, std::nullopt, std::nullopt, u"is a type"},
    {"HRESULT __stdcall", MacroKind::NotAValue, std::nullopt, std::nullopt, u"is a type"},
    {"const", MacroKind::NotAValue, std::nullopt, std::nullopt, u"is a keyword"},
    {"POINT *This,", MacroKind::NotAValue, std::nullopt, std::nullopt, u"is a declaration"},
    {"__stdcall", MacroKind::NotAValue, std::nullopt, std::nullopt, u"is a keyword"},
    {"__declspec(dllimport)", MacroKind::NotAValue, std::nullopt, std::nullopt, u"is a keyword"},
    {"extern", MacroKind::NotAValue, std::nullopt, std::nullopt, u"is a keyword"},
    {"extern int x", MacroKind::NotAValue, std::nullopt, std::nullopt, u"is a declaration"},
    {"int x", MacroKind::NotAValue, std::nullopt, std::nullopt, u"is a declaration"},
    {"{ 0, 1 }", MacroKind::NotAValue, std::nullopt, std::nullopt, u"is an initializer list"},
    {"(1.0/3)", MacroKind::NotAValue, std::nullopt, std::nullopt, u"is a floating expression"},
    {"GetValue()", MacroKind::NotAValue, std::nullopt, std::nullopt, u"calls a function"},
    {"(counter + 1)", MacroKind::NotAValue, std::nullopt, std::nullopt, u"names a variable"},
    {"counter", MacroKind::NotAValue, std::nullopt, std::nullopt, u"names a variable"},
    {"(1 / 0)", MacroKind::NotAValue, std::nullopt, std::nullopt, u"has no value in C: Division by zero"},
    {"(2147483647 + 1)", MacroKind::NotAValue, std::nullopt, std::nullopt,
     u"has no value in C: Integer overflow"},
    {"\"abc\" + 1", MacroKind::NotAValue, std::nullopt, std::nullopt, u"is not a constant expression"},
    {"(1 ? 2 : 3)", MacroKind::Integer, Signed(2), Signed(2), u"int"},
    {"(0 ? 1 : sizeof(HANDLE))", MacroKind::Integer, Unsigned(4), Unsigned(8), u"unsigned int",
     u"unsigned long long"},
    {"((HRESULT)(1) <= 0 ? ((HRESULT)(1)) : ((HRESULT)(((1) & 0x0000FFFF) | (7 << 16) | 0x80000000)))",
     MacroKind::Integer, Signed(-2147024895), Signed(-2147024895), u"HRESULT"},
    {"(1i64 << 40)", MacroKind::Integer, Signed(1099511627776LL), Signed(1099511627776LL), u"long long"},
    {"0xFFFFui16", MacroKind::Integer, Unsigned(65535), Unsigned(65535), u"unsigned short"},
    {"(1 ? 1 / 0 : 2)", MacroKind::NotAValue, std::nullopt, std::nullopt,
     u"has no value in C: Division by zero"},
    {"(1 ? (void *)0 : 1)", MacroKind::NotAValue, std::nullopt, std::nullopt,
     u"uses the conditional operator"},
    {"1 2", MacroKind::NotAValue, std::nullopt, std::nullopt, u"is not a constant expression"},
    {"\"\\x100\"", MacroKind::NotAValue, std::nullopt, std::nullopt, u"is not a constant expression"},
    {"'\\q'", MacroKind::NotAValue, std::nullopt, std::nullopt, u"is not a constant expression"},
};

struct FloatingCase
{
    const char* expansion;
    // Held as a double whatever the constant's own type is.
    double value;
    const char16_t* type;
};

// The values are compared without a tolerance. 0.1f has to be rounded to float first, so the
// expected value is double(0.1f), about 0.100000001, and not 0.1. The hexadecimal 0x1p3 is 1 * 2^3
// = 8.
const FloatingCase FloatingCases[] = {
    {"1.0", 1.0, u"double"},       {"1e5", 1e5, u"double"},     {".5f", 0.5, u"float"},
    {"1.0L", 1.0, u"long double"}, {"(-2.5)", -2.5, u"double"}, {"0.1f", double(0.1f), u"float"},
    {"0x1p3", 8.0, u"double"},
};

// The parameter is the target, so each test body runs against a tree made for x86 and another made
// for x64.
class MacroKindsTest : public testing::TestWithParam<LayoutTarget>
{
protected:
    void SetUp() override
    {
        FileParser parser;
        // Has to come before the parse, as the target decides sizes: HANDLE takes 4 bytes on x86
        // and 8 on x64, which the sizeof rows depend on.
        parser.SetTarget(GetParam());
        mRoot = parser.Parse(mLocations, mDirectory.Write("fixture.h", Fixture));
        mClassifier = std::make_unique<MacroClassifier>(*mRoot);
    }

    // The text serves as both replacement and expansion, as for a macro whose body has nothing
    // left to expand. The source only borrows it, so a temporary argument is enough for the length
    // of the call.
    MacroFacts Classify(std::u16string_view expansion, bool functionLike = false) const
    {
        MacroSource source;
        source.name = u"M";
        source.functionLike = functionLike;
        source.replacement = expansion;
        source.expansion = expansion;
        return mClassifier->Classify(source);
    }

    VantrelTest::TemporaryDirectory mDirectory{"vantrel-macro-kinds"};
    DefinitionFileLineCollection mLocations;
    std::shared_ptr<const IRootNamespace> mRoot;
    // Declared after the tree it is built from, so it is destroyed first.
    std::unique_ptr<MacroClassifier> mClassifier;
};

std::u16string Wide(const char* text)
{
    // Bytes above 0x7F in a table row are read as UTF-8: the pair C3 A9 becomes the single unit
    // 0x00E9.
    return Platform::Utf8ToUtf16(text);
}

TEST_P(MacroKindsTest, EveryKindAndReason)
{
    for (const Case& test : Cases)
    {
        // Names the expansion in every failure below, since all rows share the same assertions.
        SCOPED_TRACE(test.expansion);
        const MacroFacts facts = Classify(Wide(test.expansion));
        // With the wrong kind the other fields mean nothing, so the row is reported and skipped,
        // and the rest of the table still runs.
        if (facts.kind != test.kind)
        {
            ADD_FAILURE() << "kind " << static_cast<int>(facts.kind) << ", reason "
                          << std::string(facts.reason.begin(), facts.reason.end());
            continue;
        }
        switch (test.kind)
        {
        case MacroKind::Integer:
        case MacroKind::Character:
            EXPECT_EQ(facts.integer, GetParam() == LayoutTarget::Win64 ? test.x64 : test.x86);
            // A row gives a second type only where the targets differ. sizeof(POINT) is 8 on both,
            // but its type is unsigned int on x86 and unsigned long long on x64.
            EXPECT_EQ(facts.constantType, GetParam() == LayoutTarget::Win64 && test.x64Type != nullptr
                                              ? test.x64Type
                                              : test.text);
            break;
        case MacroKind::String:
        case MacroKind::WideString:
            EXPECT_EQ(facts.string, test.text);
            break;
        case MacroKind::Alias:
            // Ends the whole test on null, because the next line dereferences the pointer.
            ASSERT_NE(facts.aliasTarget, nullptr);
            EXPECT_EQ(facts.aliasTarget->Name(), test.text);
            break;
        // In this table only the NotAValue rows come here, and their text is the full reason.
        default:
            EXPECT_EQ(facts.reason, test.text);
            break;
        }
        // A reason belongs to NotAValue alone; a macro that was decided must not carry one.
        if (test.kind != MacroKind::NotAValue)
        {
            EXPECT_TRUE(facts.reason.empty());
        }
    }
}

TEST_P(MacroKindsTest, FloatingConstantsWithTheirTypes)
{
    for (const FloatingCase& test : FloatingCases)
    {
        SCOPED_TRACE(test.expansion);
        const MacroFacts facts = Classify(Wide(test.expansion));
        // Unlike the table test above, a wrong kind ends this test at once, before the floating
        // value is looked at.
        ASSERT_EQ(facts.kind, MacroKind::Floating);
        EXPECT_EQ(facts.floating, test.value);
        EXPECT_EQ(facts.constantType, test.type);
        // A floating constant must leave the integer empty, even for a whole number such as 1.0.
        EXPECT_FALSE(facts.integer);
    }
}

TEST_P(MacroKindsTest, FunctionLikeAndFailedExpansionsAreNotEvaluated)
{
    // The same text without the flag would be an Integer of value 1, so this shows that the flag
    // is decided before the text.
    EXPECT_EQ(Classify(u"1", true).kind, MacroKind::FunctionLike);
    MacroSource source;
    source.name = u"M";
    source.replacement = u"M2";
    // The expansion stays empty, which alone would give the reason "is empty". The failure text
    // has to win and appear behind its prefix.
    source.expansionFailure = u"Macro expansion of symbol 'M' is nested more than 200 levels deep";
    const MacroFacts facts = mClassifier->Classify(source);
    EXPECT_EQ(facts.kind, MacroKind::NotAValue);
    EXPECT_EQ(facts.reason,
              u"does not expand: Macro expansion of symbol 'M' is nested more than 200 levels deep");
}

TEST_P(MacroKindsTest, EncodingPairsOfAliasesAndTypedefs)
{
    // Replacement and expansion are the same text in each row, and the last field, the failure, is
    // empty. Only the first row should make a pair: its target is its own name plus W, and
    // CreateFileA exists with the same number of parameters.
    const std::vector<MacroSource> macros = {
        {u"CreateFile", false, u"CreateFileW", u"CreateFileW", u""},
        // MessageBoxA and MessageBoxW differ in their parameter counts: no pair.
        {u"MessageBox", false, u"MessageBoxW", u"MessageBoxW", u""},
        // The alias's name and the letter are not the target's name: no pair.
        {u"OpenFile", false, u"CreateFileW", u"CreateFileW", u""},
        {u"Answer2", false, u"Answer", u"Answer", u""},
    };
    std::vector<MacroFacts> facts;
    for (const MacroSource& macro : macros)
    {
        // One entry per macro in the same order, so that facts[i] belongs to macros[i] when both
        // go to EncodingPairs.
        facts.push_back(mClassifier->Classify(macro));
    }
    const std::vector<EncodingPairFacts> pairs = mClassifier->EncodingPairs(macros, facts);
    std::vector<std::u16string> seen;
    for (const EncodingPairFacts& pair : pairs)
    {
        // Null on either side ends the test before the names are read.
        ASSERT_NE(pair.ansi, nullptr);
        ASSERT_NE(pair.wide, nullptr);
        EXPECT_EQ(pair.ansi->Name(), pair.name + u"A");
        EXPECT_EQ(pair.wide->Name(), pair.name + u"W");
        seen.push_back(pair.name);
    }
    // WNDCLASS and LPWNDCLASS are in no row above; they come from the typedefs of the fixture that
    // name a W type with an A counterpart. The comparison covers the order too, which is by name.
    EXPECT_EQ(seen, (std::vector<std::u16string>{u"CreateFile", u"LPWNDCLASS", u"WNDCLASS"}));
}

INSTANTIATE_TEST_SUITE_P(Targets, MacroKindsTest, testing::Values(LayoutTarget::Win32, LayoutTarget::Win64),
                         [](const testing::TestParamInfo<LayoutTarget>& info) {
                             // Names the two instances in the test output. GoogleTest requires
                             // these suffixes to be unique and made of letters, digits and
                             // underscores.
                             return info.param == LayoutTarget::Win64 ? std::string("x64")
                                                                      : std::string("x86");
                         });

} // namespace
} // namespace Vantrel::Parser
