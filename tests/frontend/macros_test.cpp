// The macros of a parse through the facade: every macro defined at the end of the headers and only
// those, with header and line, parameters and text as written; the constants of `#define`s as the
// end of the headers leaves them; and the macros of mingw-w64's windows.h for either target.
#include "support/TemporaryDirectory.h"
#include "vantrel/parser/DefinitionFileLineCollection.h"
#include "vantrel/parser/FileParser.h"
#include "vantrel/parser/Macros.h"
#include "vantrel/parser/MsvcSymbols.h"
#include "vantrel/parser/Text.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <variant>

namespace Vantrel::Parser
{
namespace
{

using VantrelTest::TemporaryDirectory;

const char* const Inner = "#define INNER 1\n"
                          "#define INNER_CALL(a, b) ((a) + (b))\n";
const char* const Outer = "#include \"inner.h\"\n"
                          "#define OBJECT 42\n"
                          "#define CALL(x,  y) ((x) * (y))\n"
                          "#define LOG(fmt, ...) printf(fmt, __VA_ARGS__)\n"
                          "#define A 1\n"
                          "#undef A\n"
                          "#define B 1\n"
                          "#undef B\n"
                          "#define B 0x100000000\n"
                          "const int C = 1;\n"
                          "#define D 1\n"
                          "#define D \"no longer a number\"\n"
                          "#define E 2\n"
                          "#define E (B + 1)\n"
                          "#define F (B + 2)\n";

// GoogleTest builds a new fixture for each test, so each one writes both headers and parses them
// afresh; the tests then only read mRoot.
class MacrosTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // inner.h has to be on disk before the parse, because outer.h includes it by its bare name
        // from the same directory.
        mDirectory.Write("inner.h", Inner);
        const std::u16string path = mDirectory.Write("outer.h", Outer);
        FileParser parser;
        parser.AddSymbol(u"FROM_HOST", u"3");
        // The parser ends with SetUp, while the root and the collection passed to Parse live on in
        // the fixture.
        mRoot = parser.Parse(mLocations, path);
    }

    // The variable of the root called `name`; null when there is none.
    std::shared_ptr<const IVariable> Variable(const std::u16string& name) const
    {
        // Looks only at the root's own variables and returns the first match, so the tests can
        // compare it with what FindType gives.
        for (const std::shared_ptr<const IVariable>& variable : mRoot->Members()->Variables())
        {
            if (variable->Name() == name)
            {
                return variable;
            }
        }
        return nullptr;
    }

    TemporaryDirectory mDirectory{"vantrel-macros"};
    DefinitionFileLineCollection mLocations;
    std::shared_ptr<const IRootNamespace> mRoot;
};

std::u16string FileNameOf(const std::u16string& path)
{
    // Takes either separator, so both `C:\x\inner.h` and `/x/inner.h` give `inner.h`. A path
    // without one comes back whole, which keeps FROM_HOST's empty path empty.
    const std::size_t slash = path.find_last_of(u"\\/");
    return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

TEST_F(MacrosTest, EveryMacroAtTheEndAndOnlyThoseInOrder)
{
    std::vector<std::u16string> names;
    for (const std::shared_ptr<const IMacro>& macro : mRoot->Macros())
    {
        names.push_back(macro->Name());
    }
    // Comparing whole vectors catches a missing, extra, repeated or misplaced name at once; single
    // lookups would not.
    const std::vector<std::u16string> expected{u"FROM_HOST", u"INNER", u"INNER_CALL", u"OBJECT", u"CALL",
                                               u"LOG",       u"B",     u"D",          u"E",      u"F"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(mRoot->FindMacro(u"A"), nullptr);
    // C is a declared constant and no macro, so it must be absent here although the variables hold
    // it.
    EXPECT_EQ(mRoot->FindMacro(u"C"), nullptr);
    ASSERT_NE(mRoot->FindMacro(u"OBJECT"), nullptr);
    EXPECT_EQ(mRoot->FindMacro(u"OBJECT")->Name(), u"OBJECT");
}

TEST_F(MacrosTest, HeaderLineParametersAndTextAsWritten)
{
    struct Case
    {
        std::u16string name;
        std::u16string file;
        // Counted from 1; 0 stands for a macro without a header.
        std::int64_t line;
        bool functionLike;
        bool variadic;
        // A variadic macro lists its "..." as the last parameter, besides setting the flag.
        std::vector<std::u16string> parameters;
        std::u16string text;
    };
    const std::vector<Case> cases{
        {u"FROM_HOST", u"", 0, false, false, {}, u"3"},
        {u"INNER", u"inner.h", 1, false, false, {}, u"1"},
        {u"INNER_CALL", u"inner.h", 2, true, false, {u"a", u"b"}, u"((a) + (b))"},
        {u"OBJECT", u"outer.h", 2, false, false, {}, u"42"},
        {u"CALL", u"outer.h", 3, true, false, {u"x", u"y"}, u"((x) * (y))"},
        {u"LOG", u"outer.h", 4, true, true, {u"fmt", u"..."}, u"printf(fmt, __VA_ARGS__)"},
        {u"B", u"outer.h", 9, false, false, {}, u"0x100000000"},
        {u"D", u"outer.h", 12, false, false, {}, u"\"no longer a number\""},
    };
    for (const Case& c : cases)
    {
        const std::shared_ptr<const IMacro> macro = mRoot->FindMacro(c.name);
        // A failed ASSERT leaves the whole test, so the remaining cases go unchecked, but the null
        // pointer is never dereferenced.
        ASSERT_NE(macro, nullptr) << ToUtf8(c.name);
        EXPECT_EQ(FileNameOf(macro->FilePath()), c.file) << ToUtf8(c.name);
        EXPECT_EQ(macro->LineNumber(), c.line) << ToUtf8(c.name);
        EXPECT_EQ(macro->IsFunctionLike(), c.functionLike) << ToUtf8(c.name);
        EXPECT_EQ(macro->IsVariadic(), c.variadic) << ToUtf8(c.name);
        EXPECT_EQ(std::vector<std::u16string>(macro->Parameters().begin(), macro->Parameters().end()),
                  c.parameters)
            << ToUtf8(c.name);
        EXPECT_EQ(macro->ReplacementText(), c.text) << ToUtf8(c.name);
        // Kind and IsFunctionLike state the same fact and must agree.
        EXPECT_EQ(macro->Kind() == MacroKind::FunctionLike, c.functionLike) << ToUtf8(c.name);
    }
}

TEST_F(MacrosTest, ConstantsOfDefinesHoldTheDefinitionAtTheEnd)
{
    // #undef'd: gone from the scope and from the lookups.
    EXPECT_EQ(Variable(u"A"), nullptr);
    EXPECT_EQ(mRoot->FindType(u"::A"), nullptr);
    // Defined again: the last definition's value and C type.
    const std::shared_ptr<const IVariable> b = Variable(u"B");
    ASSERT_NE(b, nullptr);
    // The value string keeps the hexadecimal spelling, while the value is the number.
    EXPECT_EQ(b->ValueString(), u"0x100000000");
    // 0x100000000 is 2^32, one more than 32 bits can hold, hence the 64-bit value and long long.
    // B's first definition, 1, would have fitted an int.
    EXPECT_EQ(b->Value(), VariableValue(std::int64_t{4294967296}));
    EXPECT_EQ(b->ConstantType(), u"long long");
    EXPECT_EQ(mRoot->FindType(u"::B"), b);
    // Declared by the header: untouched.
    const std::shared_ptr<const IVariable> c = Variable(u"C");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Value(), VariableValue(std::int32_t{1}));
    EXPECT_EQ(c->ConstantType(), u"int");
    // Defined again as no integer: gone.
    EXPECT_EQ(Variable(u"D"), nullptr);
    // Defined again in terms of another constant.
    const std::shared_ptr<const IVariable> e = Variable(u"E");
    ASSERT_NE(e, nullptr);
    // 4294967296 + 1, from B's second definition; the first would give 2. The wide type carries
    // over from B.
    EXPECT_EQ(e->Value(), VariableValue(std::int64_t{4294967297}));
    EXPECT_EQ(e->ConstantType(), u"long long");
    // Defined once, after a constant it names was defined again: the value every use of it sees.
    const std::shared_ptr<const IVariable> f = Variable(u"F");
    ASSERT_NE(f, nullptr);
    // 4294967296 + 2; with B's first definition it would be 3.
    EXPECT_EQ(f->Value(), VariableValue(std::int64_t{4294967298}));
    EXPECT_EQ(f->ConstantType(), u"long long");
}

TEST(MacrosOfWindowsHeaders, TheTableHasWhatTheHeadersDefineAtTheEnd)
{
    const std::filesystem::path windows("/usr/share/mingw-w64/include/windows.h");
    if (!std::filesystem::exists(windows))
    {
        GTEST_SKIP() << "mingw-w64 headers are not installed";
    }
    // Both targets share this stub, which lets the include of the compiler's own mm_malloc.h
    // resolve without a compiler's include directory.
    TemporaryDirectory stubs("vantrel-macro-stubs");
    stubs.Write("mm_malloc.h", "#pragma once\n");
    for (const LayoutTarget target : {LayoutTarget::Win32, LayoutTarget::Win64})
    {
        // A new parser for each target keeps the symbols of one run out of the next.
        FileParser parser;
        parser.SetTarget(target);
        parser.AddIncludePath(stubs.Path());
        // The headers choose their branches by these symbols, so they must be for the same target
        // as the one set on the parser.
        for (const auto& [name, value] : MsvcPresetSymbols(target))
        {
            parser.AddSymbol(name, value);
        }
        DefinitionFileLineCollection locations;
        const std::shared_ptr<const IRootNamespace> root =
            parser.Parse(locations, FromUtf8(windows.string()));
        for (const std::u16string name : {u"CreateFile", u"WM_USER", u"GENERIC_READ", u"SE_DEBUG_NAME"})
        {
            EXPECT_NE(root->FindMacro(name), nullptr) << ToUtf8(name);
        }
        const std::shared_ptr<const IMacro> createFile = root->FindMacro(u"CreateFile");
        ASSERT_NE(createFile, nullptr);
        EXPECT_EQ(FileNameOf(createFile->FilePath()), u"fileapi.h");
        // The text is stored unexpanded: the inner macro call stands as written, not as the name
        // it would expand to.
        EXPECT_EQ(createFile->ReplacementText(), u"__MINGW_NAME_AW(CreateFile)");
        const std::shared_ptr<const IMacro> makeLong = root->FindMacro(u"MAKELONG");
        ASSERT_NE(makeLong, nullptr);
        EXPECT_EQ(makeLong->Kind(), MacroKind::FunctionLike);
        // winuser.h takes the 32-bit window longs away on x64, macros and constants alike.
        const bool x86 = target == LayoutTarget::Win32;
        for (const std::u16string name :
             {u"GWL_WNDPROC", u"GWL_HINSTANCE", u"GWL_HWNDPARENT", u"GWL_USERDATA"})
        {
            // Comparing with x86 tests both directions: present for Win32, absent for Win64.
            EXPECT_EQ(root->FindMacro(name) != nullptr, x86) << ToUtf8(name);
            EXPECT_EQ(root->FindType(u"::" + name) != nullptr, x86) << ToUtf8(name);
        }
        EXPECT_EQ(root->FindType(u"::__IN__WINERROR_"), nullptr);
    }
}

} // namespace
} // namespace Vantrel::Parser
