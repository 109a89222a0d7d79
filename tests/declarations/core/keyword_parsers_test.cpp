// Tests of the keyword parsers: the boundary rule, matches at the end of the text, case
// sensitivity, the spellings of the multi-spelling and calling-convention keywords, and "extern"
// with its linkage literal.
#include "parser/declarations/core/KeywordParsers.h"
#include "parser/declarations/core/LexicalParsers.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace CppParser
{
namespace
{

// Builds a char string by converting one UTF-16 code unit at a time, which keeps the text readable
// only for ASCII. It serves the failure messages alone, so no comparison depends on the
// conversion.
std::string Narrow(std::u16string_view text)
{
    return std::string(text.begin(), text.end());
}

// One row of the tables below. Rows that expect no match still fill in the last two fields with
// u"" and 0, but the test doesn't read them.
struct KeywordCase
{
    // A label for the failure message only; the class under test is chosen by make.
    const char* parser;
    // Builds a new parser for each test. A row has to be copyable to pass through testing::Values,
    // which a unique_ptr member would prevent, and the base pointer lets one table mix parser
    // classes.
    std::function<std::unique_ptr<ParserBase>()> make;
    std::u16string text;
    bool matches;
    std::u16string match; // the match when it matches
    std::size_t rest;     // code units from the cursor after a match to the end of the text
};

template <class T> std::function<std::unique_ptr<ParserBase>()> Make()
{
    return [] { return std::make_unique<T>(); };
}

// A function template rather than a lambda holder like Make, so that its address fits the plain
// function pointer in Entry. It returns KeywordParser because the test also calls GetKeyword.
template <class T> std::unique_ptr<KeywordParser> NewKeyword()
{
    return std::make_unique<T>();
}

class KeywordParserTest : public testing::TestWithParam<KeywordCase>
{
};

TEST_P(KeywordParserTest, MatchesAsTableSays)
{
    const KeywordCase& c = GetParam();
    std::unique_ptr<ParserBase> parser = c.make();
    const char16_t* cursor = c.text.c_str();
    // A wrong result ends the test here, so the checks below read the match and the cursor only
    // when the outcome is the expected one.
    ASSERT_EQ(parser->Parse(cursor), c.matches) << c.parser << " on " << Narrow(c.text);
    if (c.matches)
    {
        EXPECT_EQ(parser->GetMatch().View(), c.match);
        // The view built from the cursor runs to the terminating null, so its size is what is left
        // of the text. The cursor also passes the white space after the keyword, which the match
        // leaves out: "const \t\r\n int" gives the match "const" and a rest of 3, for "int".
        EXPECT_EQ(std::u16string_view(cursor).size(), c.rest);
    }
    else
    {
        // Compares addresses, not text: a failed Parse has to leave the cursor exactly where it
        // was, so that a caller can try another parser at the same place.
        EXPECT_EQ(cursor, c.text.c_str());
        EXPECT_FALSE(parser->IsMatch());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boundaries, KeywordParserTest,
    testing::Values(KeywordCase{"const", Make<ConstParser>(), u"constant", false, u"", 0},
                    KeywordCase{"const", Make<ConstParser>(), u"const*", true, u"const", 1},
                    KeywordCase{"const", Make<ConstParser>(), u"const&", true, u"const", 1},
                    KeywordCase{"const", Make<ConstParser>(), u"const$", false, u"", 0},
                    KeywordCase{"const", Make<ConstParser>(), u"const_", false, u"", 0},
                    KeywordCase{"const", Make<ConstParser>(), u"const9", false, u"", 0},
                    KeywordCase{"const", Make<ConstParser>(), u"const", true, u"const", 0},
                    KeywordCase{"const", Make<ConstParser>(), u"const \t\r\n int", true, u"const", 3},
                    KeywordCase{"const", Make<ConstParser>(), u"cons", false, u"", 0},
                    KeywordCase{"const", Make<ConstParser>(), u"Const", false, u"", 0},
                    KeywordCase{"public", Make<PublicParser>(), u"Public:", false, u"", 0},
                    KeywordCase{"public", Make<PublicParser>(), u"public:", true, u"public", 1},
                    KeywordCase{"reserve", Make<ReserveKeywordParser>(), u"/##/ x", true, u"/##/", 1},
                    KeywordCase{"pragma", Make<PragmaKeywordParser>(), u"pragma", false, u"", 0}));

INSTANTIATE_TEST_SUITE_P(
    Spellings, KeywordParserTest,
    testing::Values(
        KeywordCase{"inline", Make<InlineParser>(), u"inline int", true, u"inline", 3},
        KeywordCase{"inline", Make<InlineParser>(), u"__inline int", true, u"__inline", 3},
        KeywordCase{"inline", Make<InlineParser>(), u"__forceinline int", true, u"__forceinline", 3},
        KeywordCase{"inline", Make<InlineParser>(), u"__inline__ int", true, u"__inline__", 3},
        KeywordCase{"inline", Make<InlineParser>(), u"_inline int", true, u"_inline", 3},
        KeywordCase{"inline", Make<InlineParser>(), u"__inlinex", false, u"", 0},
        KeywordCase{"inline", Make<InlineParser>(), u"___inline", false, u"", 0},
        KeywordCase{"interface", Make<InterfaceKeywordParser>(), u"__interface I", true, u"__interface", 1},
        KeywordCase{"interface", Make<InterfaceKeywordParser>(), u"interface I", true, u"interface", 1},
        KeywordCase{"interface", Make<InterfaceKeywordParser>(), u"interfaces", false, u"", 0}));

// The stdcall rows fix the prefix at one or two underscores; none or three is refused. In
// "__clrcall " the trailing blank is skipped, which leaves a rest of 0, and "_" is a text that
// ends right after a possible prefix.
INSTANTIATE_TEST_SUITE_P(
    CallingConventions, KeywordParserTest,
    testing::Values(
        KeywordCase{"stdcall", Make<StdcallKeywordParser>(), u"__stdcall f", true, u"__stdcall", 1},
        KeywordCase{"stdcall", Make<StdcallKeywordParser>(), u"_stdcall f", true, u"_stdcall", 1},
        KeywordCase{"stdcall", Make<StdcallKeywordParser>(), u"stdcall f", false, u"", 0},
        KeywordCase{"stdcall", Make<StdcallKeywordParser>(), u"___stdcall f", false, u"", 0},
        KeywordCase{"stdcall", Make<StdcallKeywordParser>(), u"__stdcallx", false, u"", 0},
        KeywordCase{"stdcall", Make<StdcallKeywordParser>(), u"__stdcall*p", true, u"__stdcall", 2},
        KeywordCase{"stdcall", Make<StdcallKeywordParser>(), u"__cdecl", false, u"", 0},
        KeywordCase{"fastcall", Make<FastcallKeywordParser>(), u"__fastcall", true, u"__fastcall", 0},
        KeywordCase{"cdecl", Make<CdeclKeywordParser>(), u"_cdecl)", true, u"_cdecl", 1},
        KeywordCase{"clrcall", Make<ClrCallKeywordParser>(), u"__clrcall ", true, u"__clrcall", 0},
        KeywordCase{"thiscall", Make<ThisCallKeywordParser>(), u"__thiscall", true, u"__thiscall", 0},
        KeywordCase{"thiscall", Make<ThisCallKeywordParser>(), u"_", false, u"", 0}));

// Every simple keyword class matches its own word before a blank and refuses it before an
// identifier character.
TEST(SimpleKeywordsTest, EachClassMatchesItsWordWithABoundary)
{
    struct Entry
    {
        std::unique_ptr<KeywordParser> (*make)();
        const char16_t* word;
    };
    // The words are written out here instead of being taken from the parsers, so GetKeyword is
    // compared with an independent value. A new simple keyword class needs its own row, since
    // nothing finds the classes automatically.
    const Entry entries[] = {
        {&NewKeyword<ConstParser>, u"const"},
        {&NewKeyword<VolatileKeywordParser>, u"volatile"},
        {&NewKeyword<SignedKeywordParser>, u"signed"},
        {&NewKeyword<UnsignedKeywordParser>, u"unsigned"},
        {&NewKeyword<LongKeywordParser>, u"long"},
        {&NewKeyword<ShortKeywordParser>, u"short"},
        {&NewKeyword<Ptr32Parser>, u"__ptr32"},
        {&NewKeyword<Ptr64Parser>, u"__ptr64"},
        {&NewKeyword<W64Parser>, u"__w64"},
        {&NewKeyword<TypenameKeywordParser>, u"typename"},
        {&NewKeyword<StructKeywordParser>, u"struct"},
        {&NewKeyword<ClassKeywordParser>, u"class"},
        {&NewKeyword<UnionKeywordParser>, u"union"},
        {&NewKeyword<EnumKeywordParser>, u"enum"},
        {&NewKeyword<DeclspecKeywordParser>, u"__declspec"},
        {&NewKeyword<TemplateKeywordParser>, u"template"},
        {&NewKeyword<OperatorKeywordParser>, u"operator"},
        {&NewKeyword<StaticParser>, u"static"},
        {&NewKeyword<VirtualParser>, u"virtual"},
        {&NewKeyword<ExplicitKeywordParser>, u"explicit"},
        {&NewKeyword<FriendKeywordParser>, u"friend"},
        {&NewKeyword<ThrowKeywordParser>, u"throw"},
        {&NewKeyword<TypedefKeywordParser>, u"typedef"},
        {&NewKeyword<PublicParser>, u"public"},
        {&NewKeyword<ProtectedParser>, u"protected"},
        {&NewKeyword<PrivateParser>, u"private"},
        {&NewKeyword<NamespaceKeywordParser>, u"namespace"},
        {&NewKeyword<UsingKeywordParser>, u"using"},
        {&NewKeyword<PreprocessorPragmaKeywordParser>, u"pragma"},
        {&NewKeyword<PragmaKeywordParser>, u"__pragma"},
        {&NewKeyword<PackKeywordParser>, u"pack"},
        {&NewKeyword<PushKeywordParser>, u"push"},
        {&NewKeyword<PopKeywordParser>, u"pop"},
        {&NewKeyword<ReserveKeywordParser>, u"/##/"},
        {&NewKeyword<ExternParser>, u"extern"},
    };
    for (const Entry& entry : entries)
    {
        const std::u16string word = entry.word;
        std::unique_ptr<KeywordParser> parser = entry.make();
        EXPECT_EQ(std::u16string_view(parser->GetKeyword()), word);
        // For "const" the accepted text is "const x", where the cursor must skip the blank and
        // stop at "x"; the refused one, further down, is "constx".
        const std::u16string good = word + u" x";
        const char16_t* cursor = good.c_str();
        EXPECT_TRUE(parser->Parse(cursor)) << Narrow(word);
        EXPECT_EQ(*cursor, u'x') << Narrow(word);
        const std::u16string bad = word + u"x";
        cursor = bad.c_str();
        // Uses a new parser, so the successful match above can't influence this result.
        EXPECT_FALSE(entry.make()->Parse(cursor)) << Narrow(word);
    }
}

// A blank inside the keyword stands for one or more white space characters in the text, here a
// blank, a tab and two blanks.
TEST(MatchKeywordTest, InnerWhiteSpaceMatchesAnyRun)
{
    const char16_t* text = u"long \t  long x";
    const char16_t* cursor = text;
    EXPECT_TRUE(MatchKeyword(cursor, u"long long"));
    EXPECT_EQ(*cursor, u'x');
    // At least one white space character is required. The first four code units agree with the
    // keyword before the match fails, and the cursor must still come back to the start.
    const char16_t* joined = u"longlong";
    cursor = joined;
    EXPECT_FALSE(MatchKeyword(cursor, u"long long"));
    EXPECT_EQ(cursor, joined);
}

// All five code units of "templ" agree with "template", so the comparison reaches the terminating
// null. It has to fail there and not read on.
TEST(MatchKeywordTest, TextEndingInsideTheKeywordFails)
{
    const char16_t* text = u"templ";
    const char16_t* cursor = text;
    EXPECT_FALSE(MatchKeyword(cursor, u"template"));
    EXPECT_EQ(cursor, text);
}

// One row for a text in which "extern" itself matches; externC tells whether the literal after it
// is exactly "C".
struct ExternCase
{
    std::u16string text;
    bool externC;
    char16_t next; // the code unit at the cursor after the match
};

class ExternParserTest : public testing::TestWithParam<ExternCase>
{
};

TEST_P(ExternParserTest, ReadsTheLinkageLiteral)
{
    const ExternCase& c = GetParam();
    ExternParser parser;
    const char16_t* cursor = c.text.c_str();
    ASSERT_TRUE(parser.Parse(cursor)) << Narrow(c.text);
    EXPECT_EQ(parser.IsExternC(), c.externC) << Narrow(c.text);
    EXPECT_EQ(*cursor, c.next) << Narrow(c.text);
    // In the rows with "C" the flag was true until now, so this shows that resetting the match
    // clears it as well and a reused parser doesn't keep the old linkage.
    parser.ResetMatch();
    EXPECT_FALSE(parser.IsExternC());
}

// The literal needs no blank before it, as in extern"C"{. The "C++", "D" and L"C" literals are
// consumed too, because the cursor ends on the declaration after them, but they don't count as
// extern "C".
INSTANTIATE_TEST_SUITE_P(Literals, ExternParserTest,
                         testing::Values(ExternCase{u"extern \"C\" void f();", true, u'v'},
                                         ExternCase{u"extern\"C\"{", true, u'{'},
                                         ExternCase{u"extern \"C++\" void f();", false, u'v'},
                                         ExternCase{u"extern \"D\" int x;", false, u'i'},
                                         ExternCase{u"extern L\"C\" int x;", false, u'i'},
                                         ExternCase{u"extern int x;", false, u'i'},
                                         ExternCase{u"extern", false, u'\0'}));

TEST(ExternParserTest, UnclosedLiteralThrowsMismatchedQuotationMarks)
{
    const char16_t* text = u"extern \"C void f();";
    const char16_t* cursor = text;
    ExternParser parser;
    try
    {
        parser.Parse(cursor);
        FAIL() << "no exception";
    }
    catch (const Exception& e)
    {
        EXPECT_EQ(e.What(), u"Mismatched quotation marks");
        // The six letters of "extern" and one blank come before the opening quote, so offset 7 is
        // the quote itself and not the end of the text where the search gave up.
        EXPECT_EQ(e.GetPosition(), text + 7);
    }
    // The keyword had already matched when the exception was thrown, yet the caller's cursor must
    // not have moved.
    EXPECT_EQ(cursor, text);
}

// The boundary rule applies to ExternParser as well, although it reads more than a plain keyword:
// "al" continues the identifier, so nothing matches.
TEST(ExternParserTest, ExternalIsNotExtern)
{
    const char16_t* cursor = u"external";
    ExternParser parser;
    EXPECT_FALSE(parser.Parse(cursor));
}

} // namespace
} // namespace CppParser
