// Undecoration: the platform stand-in's contract, the cut of function names, the uncut
// declarations, the ANSI round trip of the names, and that the demangler's pre-check changes none
// of them.
#include "dllimport/Undecoration.h"
#include "dllimport/platform/Undecorate.h"
#include "parser/platform/Text.h"
#include "tests/dllimport/DemanglerAlone.h"
#include "vantrel/dllimport/FunctionNameUndecorator.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace
{

using Vantrel::DllImport::FunctionNameUndecorator;

struct UndecorationCase
{
    const char16_t* decorated;
    const char16_t* name;
    const char16_t* declaration;
};

const UndecorationCase UndecorationCases[] = {
    {u"?foo@bar@@QAEHH@Z", u"bar::foo", u"public: int __thiscall bar::foo(int)"},
    {u"??0Circle@Shapes@@QAE@XZ", u"Shapes::Circle::Circle",
     u"public: __thiscall Shapes::Circle::Circle(void)"},
    {u"??1Circle@Shapes@@QAE@XZ", u"Shapes::Circle::~Circle",
     u"public: __thiscall Shapes::Circle::~Circle(void)"},
    {u"??4Circle@Shapes@@QAEAAU01@ABU01@@Z", u"Shapes::Circle::operator=",
     u"public: struct Shapes::Circle & __thiscall Shapes::Circle::operator=(struct Shapes::Circle const &)"},
    {u"?Scale@Shapes@@YAHPADG@Z", u"Shapes::Scale", u"int __cdecl Shapes::Scale(char *, unsigned short)"},
    {u"?Pi@Circle@Shapes@@SAJXZ", u"Shapes::Circle::Pi",
     u"public: static long __cdecl Shapes::Circle::Pi(void)"},
    {u"??$Twice@H@@YAHH@Z", u"Twice<int>", u"int __cdecl Twice<int>(int)"},
    {u"??H@YA?AUVec@@U0@0@Z", u"operator+", u"struct Vec __cdecl operator+(struct Vec, struct Vec)"},
    {u"?counter@@3HA", u"counter", u"int counter"},
    // The cut keeps what comes before the first character of the set, whatever it belongs to.
    {u"??D@YAHUa@@0@Z", u"operator", u"int __cdecl operator*(struct a, struct a)"},
    {u"??_7Circle@@6B@", u"Circle::", u"const Circle::`vftable'"},
    // A name that undecorates never gives an empty name: where the cut would leave nothing, the
    // qualified name is kept as the declaration spells it.
    {u"?f@?A0x1234@@YAXXZ", u"`anonymous namespace'::f", u"void __cdecl `anonymous namespace'::f(void)"},
    {u"?x@?1??f@@YAXXZ@4HA", u"`void __cdecl f(void)'::`2'::x", u"int `void __cdecl f(void)'::`2'::x"},
    {u"??_B?1??f@@YAXXZ@51", u"`void __cdecl f(void)'::`2'::`local static guard'{2}",
     u"`void __cdecl f(void)'::`2'::`local static guard'{2}"},
    {u"?_Src@?1??_Getifld@?$num_get@DV?$istreambuf_iterator@DU?$char_traits@D@std@@@std@@@std@@AEBAHPEADAEAV?"
     u"$"
     u"istreambuf_iterator@DU?$char_traits@D@std@@@3@1HAEBVlocale@3@@Z@4QBDB",
     u"`private: int __cdecl std::num_get<char, class std::istreambuf_iterator<char, struct "
     u"std::char_traits<char>>>::_Getifld(char *, class std::istreambuf_iterator<char, struct "
     u"std::char_traits<char>> &, class std::istreambuf_iterator<char, struct std::char_traits<char>> &, "
     u"int, "
     u"class std::locale const &) const'::`2'::_Src",
     u"char const *const `private: int __cdecl std::num_get<char, class std::istreambuf_iterator<char, "
     u"struct "
     u"std::char_traits<char>>>::_Getifld(char *, class std::istreambuf_iterator<char, struct "
     u"std::char_traits<char>> &, class std::istreambuf_iterator<char, struct std::char_traits<char>> &, "
     u"int, "
     u"class std::locale const &) const'::`2'::_Src"},
    {u"?_Stinit@?1??_Init@?$basic_filebuf@DU?$char_traits@D@std@@@std@@IEAAXPEAU_iobuf@@W4_Initfl@12@@Z@4U_"
     u"Mbstatet@@A",
     u"`protected: void __cdecl std::basic_filebuf<char, struct std::char_traits<char>>::_Init(struct _iobuf "
     u"*, "
     u"enum basic_filebuf<char, struct std::char_traits<char>>::_Init::_Initfl)'::`2'::_Stinit",
     u"struct _Mbstatet `protected: void __cdecl std::basic_filebuf<char, struct "
     u"std::char_traits<char>>::_Init(struct _iobuf *, enum basic_filebuf<char, struct "
     u"std::char_traits<char>>::_Init::_Initfl)'::`2'::_Stinit"},
    {u"??_C@_05CJBACGMB@hello?$AA@", u"\"hello\"", u"\"hello\""},
    // A hashed name undecorates to itself: there is no name to give.
    {u"??@aa758de8dad5de5a7259ee1f96048ce9@", u"", u"??@aa758de8dad5de5a7259ee1f96048ce9@"},
    // Names outside the scheme come back unchanged and are cut.
    {u"_StdAdd@8", u"_StdAdd", u"_StdAdd@8"},
    {u"PlainName", u"PlainName", u"PlainName"},
    {u"name$suffix", u"name", u"name$suffix"},
    {u"a'b", u"a", u"a'b"},
    {u"a\"b", u"a", u"a\"b"},
    {u"a`b", u"a", u"a`b"},
    {u"a&b", u"a", u"a&b"},
    {u"a;b", u"a", u"a;b"},
    {u"a#b", u"a", u"a#b"},
    {u"a|b", u"a", u"a|b"},
    {u"a%b", u"a", u"a%b"},
    {u"a*b", u"a", u"a*b"},
    // A fastcall C name keeps its name; other names that start with an at sign do not.
    {u"@FastAdd@8", u"FastAdd", u"@FastAdd@8"},
    {u"@FastAdd@", u"", u"@FastAdd@"},
    {u"@@8", u"", u"@@8"},
    {u"@name", u"", u"@name"},
    // Unreadable decorated names.
    {u"?bad", u"", u"?bad"},
    {u"?", u"", u"?"},
    {u"", u"", u""},
    // Characters of the ANSI code page survive; others become '?', which cuts the name.
    {u"caf\u00E9\u20AC", u"caf\u00E9\u20AC", u"caf\u00E9\u20AC"},
    {u"abc\u4E2Ddef", u"abc", u"abc?def"},
};

void PrintTo(const UndecorationCase& value, std::ostream* out)
{
    *out << Platform::Utf16ToUtf8(value.decorated);
}

class Undecoration : public testing::TestWithParam<UndecorationCase>
{
};

TEST_P(Undecoration, GivesNameAndDeclaration)
{
    EXPECT_EQ(Platform::Utf16ToUtf8(FunctionNameUndecorator::UndecorateToName(GetParam().decorated)),
              Platform::Utf16ToUtf8(GetParam().name));
    EXPECT_EQ(Platform::Utf16ToUtf8(FunctionNameUndecorator::UndecorateToDeclaration(GetParam().decorated)),
              Platform::Utf16ToUtf8(GetParam().declaration));
}

// The pre-check before the demangler refuses none of these names.
TEST_P(Undecoration, IsTheDemanglersAlone)
{
    const std::string name = Platform::WideToAnsi(GetParam().decorated);
    for (const std::uint32_t flags : {Platform::UNDNAME_NAME_ONLY, Platform::UNDNAME_COMPLETE})
    {
        EXPECT_EQ(VantrelTest::Undecorate(name, flags), VantrelTest::UndecorateWithoutPreCheck(name, flags));
    }
}

INSTANTIATE_TEST_SUITE_P(Names, Undecoration, testing::ValuesIn(UndecorationCases));

TEST(Undecoration, ValueObjectsHoldTheResult)
{
    EXPECT_EQ(Vantrel::DllImport::UndecoratedFunctionName(u"?foo@bar@@QAEHH@Z").Get(), u"bar::foo");
    EXPECT_EQ(Vantrel::DllImport::UndecoratedFunctionDeclaration(u"_x@4").Get(), u"_x@4");
    const Vantrel::DllImport::ASCIIConvertedString ansi(u"\u00E9\u20AC\u4E2D");
    const std::string& text = ansi;
    EXPECT_EQ(text, "\xE9\x80?");
    EXPECT_EQ(&ansi.Get(), &text);
}

TEST(Undecoration, ResultsAreLimitedToTheBuffer)
{
    const std::u16string longName(3000, u'x');
    EXPECT_EQ(FunctionNameUndecorator::UndecorateToDeclaration(longName), std::u16string(2047, u'x'));
    EXPECT_EQ(FunctionNameUndecorator::UndecorateToName(longName), std::u16string(2047, u'x'));
}

TEST(PlatformUndecorate, TruncatesToTheBufferWithTerminator)
{
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(Platform::UnDecorateSymbolName("?foo@bar@@QAEHH@Z", buffer, 8, Platform::UNDNAME_COMPLETE), 7u);
    EXPECT_STREQ(buffer, "public:");
    EXPECT_EQ(Platform::UnDecorateSymbolName("?foo@bar@@QAEHH@Z", buffer, 8, Platform::UNDNAME_NAME_ONLY),
              7u);
    EXPECT_STREQ(buffer, "bar::fo");
    EXPECT_EQ(Platform::UnDecorateSymbolName("?foo@bar@@QAEHH@Z", buffer, 0, Platform::UNDNAME_COMPLETE), 0u);
    EXPECT_EQ(Platform::UnDecorateSymbolName("", buffer, 8, Platform::UNDNAME_COMPLETE), 0u);
    EXPECT_STREQ(buffer, "");
}

TEST(PlatformUndecorate, OverlongDecoratedNamesComeBackUnchanged)
{
    // A type nested as deep as the bound allows still demangles; one character more is not read.
    std::string readable = "?x@@3";
    while (readable.size() + 4 <= Platform::MaxDecoratedNameLength)
    {
        readable += "PA";
    }
    readable += "HA";
    std::string buffer(2048, '\0');
    const std::uint32_t written =
        Platform::UnDecorateSymbolName(readable.c_str(), buffer.data(), 2048, Platform::UNDNAME_NAME_ONLY);
    EXPECT_EQ(buffer.substr(0, written), "x");

    const std::string overlong = readable.substr(0, readable.size() - 2) + "PAHA";
    ASSERT_GT(overlong.size(), Platform::MaxDecoratedNameLength);
    const std::uint32_t unchanged =
        Platform::UnDecorateSymbolName(overlong.c_str(), buffer.data(), 2048, Platform::UNDNAME_NAME_ONLY);
    EXPECT_EQ(buffer.substr(0, unchanged), overlong.substr(0, 2047));
}

} // namespace
