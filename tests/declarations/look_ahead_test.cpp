// The look-ahead gating of the declaration parser changes no result: every text is parsed twice,
// with the FIRST-set tests (CanStart) and without them (UngatedParse), and the two element trees
// must be equal, errors included. The texts are the seed corpora of the fuzz targets and real
// headers of mingw-w64, preprocessed with the MSVC symbols in C and in C++; the fuzz targets make
// the same comparison on the inputs they generate.
#include "parser/declarations/composite/ClassParsers.h"
#include "parser/declarations/composite/NamespaceParsers.h"
#include "parser/declarations/composite/PragmaParsers.h"
#include "parser/declarations/composite/UnionEnumParsers.h"
#include "parser/declarations/core/FunctionParsers.h"
#include "parser/declarations/core/Pools.h"
#include "tests/declarations/ElementDump.h"
#include "tests/declarations/GatedAndUngated.h"
#include "tests/declarations/MingwHeaders.h"
#include "vantrel/parser/ParserException.h"
#include "vantrel/parser/Text.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <typeinfo>
#include <vector>

namespace DeclarationTest
{
namespace
{

const std::filesystem::path Corpora = std::filesystem::path(VANTREL_SOURCE_DIR) / "fuzz" / "corpus";

// The first difference of two dumps, with the lines around it, for the failure message.
std::string FirstDifference(const std::string& gated, const std::string& ungated)
{
    const auto mismatch = std::mismatch(gated.begin(), gated.end(), ungated.begin(), ungated.end());
    const std::size_t at = static_cast<std::size_t>(mismatch.first - gated.begin());
    const std::size_t from = gated.rfind('\n', at > 200 ? at - 200 : 0);
    const auto around = [&](const std::string& dump)
    { return dump.substr(from == std::string::npos ? 0 : from, 400); };
    return "gated:\n" + around(gated) + "\nungated:\n" + around(ungated);
}

// Dumps `text` with `dump` gated and ungated and expects both to be equal.
template <class Dump> void ExpectSameTrees(const std::u16string& text, Dump dump, const std::string& name)
{
    const auto [gated, ungated] = GatedAndUngated([&] { return dump(text.c_str()); });
    EXPECT_TRUE(gated == ungated) << name << "\n" << FirstDifference(gated, ungated);
}

// A fuzz input as its target reads it: each byte one code unit.
std::u16string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::u16string text;
    for (const char byte : bytes)
    {
        text += static_cast<char16_t>(static_cast<unsigned char>(byte));
    }
    return text;
}

std::vector<std::filesystem::path> FilesOf(const std::filesystem::path& directory)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
    {
        files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(LookAhead, ChangesNoTreeOfTheParseLoopCorpus)
{
    const std::vector<std::filesystem::path> files = FilesOf(Corpora / "parse_loop");
    ASSERT_FALSE(files.empty());
    for (const std::filesystem::path& file : files)
    {
        ExpectSameTrees(ReadBytes(file), DumpParsedText, file.filename().string());
    }
}

TEST(LookAhead, ChangesNoResultOfTheFunctionDeclarationCorpus)
{
    const std::vector<std::filesystem::path> files = FilesOf(Corpora / "function_declaration");
    ASSERT_FALSE(files.empty());
    for (const std::filesystem::path& file : files)
    {
        ExpectSameTrees(ReadBytes(file), DumpFunctionDeclaration, file.filename().string());
        ExpectSameTrees(ReadBytes(file), DumpParsedText, file.filename().string());
    }
}

// Runs a fresh parser of each class of Classes at every position of `text` where the class says
// it cannot start: each must fail there, without an error, as a gated caller assumes. Positions of
// white space are left out: no parser is run there (every Parse leaves the cursor after the white
// space), and one whose parts are all optional would match the white space alone.
template <class... Classes> void ExpectNoMatchWhereNoneCanStart(const std::u16string& text)
{
    const CppParser::ParserInitialise pools;
    const auto check = [&]<class P>(P*)
    {
        for (const char16_t* p = text.c_str(); *p != 0; ++p)
        {
            if (CppParser::IsWhiteSpace(*p) || P::CanStart(p))
            {
                continue;
            }
            P parser;
            const char16_t* cursor = p;
            bool matched = false;
            EXPECT_NO_THROW(matched = parser.Parse(cursor)) << typeid(P).name() << " at " << p - text.c_str();
            EXPECT_FALSE(matched) << typeid(P).name() << " at " << p - text.c_str();
        }
    };
    (check(static_cast<Classes*>(nullptr)), ...);
}

TEST(LookAhead, NoParserMatchesWhereItsClassCannotStart)
{
    using namespace CppParser;
    std::u16string text;
    for (const char* corpus : {"parse_loop", "function_declaration"})
    {
        for (const std::filesystem::path& file : FilesOf(Corpora / corpus))
        {
            text += ReadBytes(file) + u"\n";
        }
    }
    ASSERT_GT(text.size(), 4000u);
    ExpectNoMatchWhereNoneCanStart<
        ConstParser, ExternParser, StaticParser, TypedefKeywordParser, TemplateKeywordParser, InlineParser,
        InterfaceKeywordParser, StdcallKeywordParser, SymbolParser, NumberParser, StringLiteralParser,
        RoundBracketParser, SquareBracketParser, SquareBracketParserList, TemplateParametersParser,
        NamespaceResolutionParser, NamespaceResolutionParserList, TemplateDefinitionParser,
        UserDefinedVariableTypeParser, DeclspecParser, CallingConventionParser, VariableTypeParser,
        VariablePointerOrReferenceParser, VariablePointerOrReferenceParserList, VariableAssignmentParser,
        StructAlignmentParser, VariableNameParser, VariableNameParserList, FunctionParameterParser,
        FunctionParameterParserList, FunctionPointerParser, CastingFunctionDeclarationParser,
        OperatorOverloadFunctionNameParser, FunctionDeclarationParser, FunctionDeclarationNoBrackets,
        ClassAndStructInheritanceParser, ClassAndStructInheritanceParserList, ClassAndStructContentsParser,
        ClassParser, StructParser, InterfaceParser, UntemplatedUnionParser, UnionParser, EnumValueParser,
        EnumValueParserList, EnumParser, ScopeParser, ScopeDeepParser, NamespaceParser, UsingParser,
        ReallyStupidTemplateParser, PragmaPackParser, PragmaParser, ReserveTypeNameParser>(text);
}

struct RealHeader
{
    const char* name;
    bool cplusplus;
};

class LookAheadOnRealHeaders : public ::testing::TestWithParam<RealHeader>
{
};

// A header that does not parse on its own (commctrl.h needs windows.h first) compares its error.
TEST_P(LookAheadOnRealHeaders, ChangesNoTree)
{
    const RealHeader& header = GetParam();
    const std::filesystem::path path = MingwInclude / header.name;
    if (!std::filesystem::exists(path))
    {
        GTEST_SKIP() << "mingw-w64 headers are not installed";
    }
    const Vantrel::Parser::PreprocessedText text = PreprocessMingwHeader(header.name, header.cplusplus);
    ASSERT_GT(text.LineCount(), 100u);
    ExpectSameTrees(text.Text(), DumpParsedText, header.name);
}

INSTANTIATE_TEST_SUITE_P(Mingw, LookAheadOnRealHeaders,
                         ::testing::ValuesIn(
                             []
                             {
                                 std::vector<RealHeader> headers;
                                 for (const char* name :
                                      {"windows.h", "winsock2.h", "ws2tcpip.h", "ole2.h", "shlobj.h",
                                       "d3d11.h", "wincrypt.h", "stdio.h", "math.h", "wchar.h", "objbase.h",
                                       "unknwn.h", "dwrite.h", "d2d1.h", "xaudio2.h", "commctrl.h"})
                                 {
                                     headers.push_back({name, false});
                                     headers.push_back({name, true});
                                 }
                                 return headers;
                             }()),
                         [](const ::testing::TestParamInfo<RealHeader>& info)
                         {
                             std::string name = info.param.name;
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
                             return name + (info.param.cplusplus ? "_cplusplus" : "_c");
                         });

} // namespace
} // namespace DeclarationTest
