// The whole parse through the facade: headers on disk in, a tree of definitions out. The stage
// reports exactly as a host sees them (also when a stage fails), failures with the header and line
// of the declaration, the registry kept for ParseFunction, the parse without preprocessing, and the
// tree outliving the FileParser.
#include "support/RecordingProgress.h"
#include "support/TemporaryDirectory.h"
#include "vantrel/parser/DefinitionFileLineCollection.h"
#include "vantrel/parser/Errors.h"
#include "vantrel/parser/FileParser.h"
#include "vantrel/parser/Layout.h"
#include "vantrel/parser/NamespaceNavigator.h"
#include "vantrel/parser/Text.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace Vantrel::Parser
{
namespace
{

using VantrelTest::RecordingProgress;
using VantrelTest::TemporaryDirectory;

// The message, file name (after the last separator) and line of the ParserException of `action`.
template <class Action>
std::tuple<std::u16string, std::u16string, std::int64_t> FailureOf(const Action& action)
{
    // Only a ParserException is turned into a tuple; another exception type passes through and
    // fails the calling test. An action that returns normally gives "no error", so a comparison
    // with an expected failure then shows what was missing.
    try
    {
        action();
    }
    catch (const ParserException& error)
    {
        const std::u16string& path = error.FilePath();
        // Both separators count, and a path without one is kept whole. That covers the empty path
        // of a text that came from no file.
        const std::size_t slash = path.find_last_of(u"\\/");
        return {error.Message(), slash == std::u16string::npos ? path : path.substr(slash + 1),
                error.LineNumber()};
    }
    return {u"no error", u"", 0};
}

class ParseTest : public ::testing::Test
{
protected:
    // The parser is a local here, so each tree returned has already lost the FileParser that built
    // it. Callers can look up locations afterwards because Parse fills the fixture's mLocations,
    // not something owned by the parser.
    std::shared_ptr<const IRootNamespace> ParseHeader(const std::string& name, const std::string& text,
                                                      IFileParserProgress* progress = nullptr)
    {
        const std::u16string path = mDirectory.Write(name, text);
        FileParser parser(progress);
        return parser.Parse(mLocations, path);
    }

    TemporaryDirectory mDirectory{"vantrel-parse"};
    // One collection serves all parses of a test. A later Parse replaces what an earlier one
    // stored, so locations must be read before the next ParseHeader call.
    DefinitionFileLineCollection mLocations;
};

TEST_F(ParseTest, ReportsEveryStageInOrder)
{
    mDirectory.Write("a.h", "struct S { int a; };\n");
    RecordingProgress progress;
    FileParser parser(&progress);
    parser.SetOutputPreprocessorFile(mDirectory.Path("out.txt"));
    parser.Parse(mLocations, mDirectory.Path("a.h"));
    // Four stages give a start and a timing each, eight calls in all. The writing stage sits
    // between preprocessing and parsing, and its timing text differs from the others.
    EXPECT_EQ(progress.calls, (std::vector<std::string>{
                                  "progress Loading headers and preprocessing...",
                                  "timing Finished:",
                                  "progress Writing preprocessed file...",
                                  "timing Finished writing preprocessed file:",
                                  "progress Parsing headers...",
                                  "timing Finished:",
                                  "progress Processing parser elements...",
                                  "timing Finished:",
                              }));
    EXPECT_FALSE(mDirectory.Read("out.txt").empty());

    // Without an output file the writing stage drops out together with both of its reports, which
    // leaves 8 - 2 = 6 calls.
    RecordingProgress withoutFile;
    FileParser quiet(&withoutFile);
    quiet.Parse(mLocations, mDirectory.Path("a.h"));
    EXPECT_EQ(withoutFile.calls.size(), 6u);
}

TEST_F(ParseTest, AFailingStageReportsItsStartButNoTiming)
{
    RecordingProgress parseFailure;
    EXPECT_EQ(
        FailureOf([&] { ParseHeader("bad.h", "int a;\n@@@\n", &parseFailure); }),
        std::make_tuple(std::u16string(u"Unable to parse line"), std::u16string(u"bad.h"), std::int64_t(2)));
    EXPECT_EQ(parseFailure.calls.back(), "progress Parsing headers...");

    RecordingProgress loadFailure;
    EXPECT_EQ(FailureOf([&] { ParseHeader("unknown.h", "\n\n\nMISSING x;\n", &loadFailure); }),
              std::make_tuple(std::u16string(u"Unknown type - ::MISSING"), std::u16string(u"unknown.h"),
                              std::int64_t(4)));
    EXPECT_EQ(loadFailure.calls.back(), "progress Processing parser elements...");
    // The call before the last is the timing of the parsing stage, which shows that parsing was
    // complete before loading failed.
    EXPECT_EQ(loadFailure.calls[loadFailure.calls.size() - 2], "timing Finished:");
}

TEST_F(ParseTest, AParseErrorWinsOverAnEarlierLoadingError)
{
    EXPECT_EQ(
        FailureOf([&] { ParseHeader("both.h", "MISSING x;\nint a;\n@@@\n"); }),
        std::make_tuple(std::u16string(u"Unable to parse line"), std::u16string(u"both.h"), std::int64_t(3)));
}

TEST_F(ParseTest, ALoadingErrorInAnIncludedHeaderNamesThatHeaderAndLine)
{
    mDirectory.Write("inc/inner.h", "typedef int T;\n\n\nenum E { A = UNDEFINED_VALUE };\n");
    EXPECT_EQ(
        FailureOf([&] { ParseHeader("outer.h", "#include \"inc/inner.h\"\nint before;\n"); }),
        std::make_tuple(std::u16string(u"Unable to evaluate value 'UNDEFINED_VALUE' : Unrecognised symbol : "
                                       u"UNDEFINED_VALUE"),
                        std::u16string(u"inner.h"), std::int64_t(4)));
}

TEST_F(ParseTest, DefinitionsKnowTheirHeaderAndLine)
{
    mDirectory.Write("inc/types.h", "\n\n\n\n\n\n\n\n\nstruct Late { int a; }; typedef struct Late LATE;\n");
    const auto root = ParseHeader("main.h", "#include \"inc/types.h\"\nint x;\n");
    const auto late = root->FindType(u"::Late");
    const auto typedefLate = root->FindType(u"::LATE");
    ASSERT_NE(late, nullptr);
    ASSERT_NE(typedefLate, nullptr);
    EXPECT_TRUE(mLocations.GetDefinitionFilePath(*late).ends_with(u"types.h"));
    EXPECT_EQ(mLocations.GetDefinitionLineNumber(*late), 10);
    EXPECT_EQ(mLocations.GetDefinitionLineNumber(*typedefLate), 10);
    const auto x = root->Members()->Variables()[0];
    EXPECT_TRUE(mLocations.GetDefinitionFilePath(*x).ends_with(u"main.h"));
    EXPECT_EQ(mLocations.GetDefinitionLineNumber(*x), 2);
}

TEST_F(ParseTest, ConstantsOfMacroCallsHaveTheirValues)
{
    // The first macro pastes its argument to "l", so __MSABI_LONG(2) becomes the literal 2l. The
    // second wraps its argument in a cast to a typedef, which has to be resolved before E_FAIL has
    // a value.
    const auto root = ParseHeader("errors.h", "#define __MSABI_LONG(x) x ## l\n"
                                              "#define ERROR_FILE_NOT_FOUND __MSABI_LONG(2)\n"
                                              "typedef long HRESULT;\n"
                                              "#define _HRESULT_TYPEDEF_(sc) ((HRESULT)sc)\n"
                                              "#define E_FAIL _HRESULT_TYPEDEF_(0x80004005)\n");
    // Constants made from macros are found through FindType like types, hence the cast. An unknown
    // name gives a default value, so the comparison fails without a null pointer being followed.
    const auto value = [&](const std::u16string& name)
    {
        const auto variable = std::dynamic_pointer_cast<const IVariable>(root->FindType(name));
        return variable == nullptr ? VariableValue() : variable->Value();
    };
    EXPECT_EQ(value(u"::ERROR_FILE_NOT_FOUND"), VariableValue(std::int32_t(2)));
    // The cast to the 32-bit long wraps the value: 0x80004005 is 2147500037, and 2147500037 -
    // 4294967296 = -2147467259.
    EXPECT_EQ(value(u"::E_FAIL"), VariableValue(std::int32_t(-2147467259)));
}

TEST_F(ParseTest, BlankTextGivesAnEmptyRoot)
{
    RecordingProgress progress;
    FileParser parser(&progress);
    // Blank text still gives a root, not null, and no stage is reported for it. The header on disk
    // below reaches the same empty tree through preprocessing.
    const auto root = parser.ParseLoadedFile(u"  \r\n\r\n  ");
    EXPECT_TRUE(root->Members()->Definitions().empty());
    EXPECT_TRUE(progress.calls.empty());
    const auto listed = ParseHeader("blank.h", "\n\n");
    EXPECT_TRUE(listed->Members()->Definitions().empty());
}

TEST_F(ParseTest, AnOutputFileThatCannotBeWrittenIsSkipped)
{
    mDirectory.Write("a.h", "int a;\n");
    FileParser parser;
    // None of the directories in this path exist. The parse must go on and return its tree, and it
    // must not create the directories either.
    parser.SetOutputPreprocessorFile(mDirectory.Path("no/such/dir/out.txt"));
    EXPECT_NE(parser.Parse(mLocations, mDirectory.Path("a.h")), nullptr);
    EXPECT_FALSE(std::filesystem::exists(mDirectory.HostPath("no")));
}

TEST_F(ParseTest, ParseLoadedFileNeedsNoPreprocessingAndHasNoLocations)
{
    FileParser parser;
    const auto root = parser.ParseLoadedFile(u"namespace N { struct S { int a; }; }");
    EXPECT_NE(root->FindType(u"::N::S"), nullptr);
    EXPECT_EQ(
        FailureOf([&] { parser.ParseLoadedFile(u"MISSING m;"); }),
        std::make_tuple(std::u16string(u"Unknown type - ::MISSING"), std::u16string(), std::int64_t(0)));
}

TEST_F(ParseTest, TheTreeOutlivesTheParserAndItsRoot)
{
    // Declared outside the block so that it alone survives: the parser, the root and the outer
    // struct have all let go of their pointers when the block ends.
    std::shared_ptr<const IDefinition> member;
    {
        FileParser parser;
        const auto root =
            parser.ParseLoadedFile(u"namespace N { struct Outer { struct Inner { int x; } in; }; }");
        const auto outer = std::dynamic_pointer_cast<const IStruct>(root->FindType(u"::N::Outer"));
        ASSERT_NE(outer, nullptr);
        // This is x, three levels below N. Holding it must keep its whole chain of parents alive,
        // or the calls after the block would walk into freed definitions.
        member = outer->Members()->Structs()[0]->Members()->Variables()[0];
    }
    EXPECT_EQ(NamespaceNavigator::GetNamespaceOfDefinition(*member), u"::N::Outer::Inner::x");
    // Goes up from the member to the root and down again by name, so the root must still have its
    // lookup and not merely exist.
    EXPECT_EQ(NamespaceNavigator::GetRootNamespace(*member)->FindType(u"::N::Outer")->Name(), u"Outer");
}

TEST(ParseFunctionTest, AgainstTheTypesOfTheLastParse)
{
    FileParser parser;
    // There are no types to resolve against before the first parse, which is a wrong order of
    // calls and not a fault of the text, hence the different exception type.
    EXPECT_THROW(parser.ParseFunction(u"int f();"), InvalidOperationException);
    parser.ParseLoadedFile(u"namespace N { struct A { int x; }; } typedef int INT;");
    try
    {
        // A parse has succeeded by now, so the refusal is due to the empty text alone. FAIL ends
        // the test if nothing is thrown.
        parser.ParseFunction(u"");
        FAIL() << "no error";
    }
    catch (const ArgumentException& error)
    {
        EXPECT_EQ(error.Message(), u"Function definition is empty");
        EXPECT_EQ(error.ArgumentName(), u"function");
    }

    // An access specifier with its colon is accepted in front. The qualifier N::A selects the
    // parent, and INT is found in the global scope although the function belongs to a struct
    // inside N.
    const auto f = parser.ParseFunction(u"protected: INT N::A::f(unsigned char c, INT* p)");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Name(), u"f");
    EXPECT_EQ(f->Parent()->Name(), u"A");
    ASSERT_EQ(f->Parameters().size(), 2u);
    EXPECT_EQ(f->Parameters()[0]->Type()->Definition()->Name(), u"unsigned char");
    EXPECT_EQ(f->ReturnType()->Type()->Definition()->Name(), u"INT");
    // The tree of the parse is not changed: the function is listed nowhere.
    EXPECT_TRUE(std::dynamic_pointer_cast<const IStruct>(f->Parent())->Members()->Functions().empty());

    // A qualifier may name a namespace as well as a struct, and a lone "void" between the
    // parentheses means no parameters, not one of type void.
    const auto inNamespace = parser.ParseFunction(u"void N::g(void);");
    EXPECT_EQ(inNamespace->Parent()->Name(), u"N");
    EXPECT_TRUE(inNamespace->Parameters().empty());

    const auto message = [&](const std::u16string& text)
    {
        try
        {
            parser.ParseFunction(text);
        }
        catch (const ParserException& error)
        {
            return error.Message();
        }
        return std::u16string(u"no error");
    };
    // Without its colon, "public" is no access specifier, and the message quotes the whole text.
    // An unknown qualifier is named by itself, and no qualifier at all is valid.
    EXPECT_EQ(message(u"public int f();"), u"Unable to parse function declaration public int f();");
    EXPECT_EQ(message(u"void Missing::f();"), u"Couldn't find definition for namespace Missing");
    EXPECT_EQ(message(u"int f();"), u"no error");
}

TEST(ParseFunctionTest, APrefixFailureKeepsTheEarlierRegistry)
{
    FileParser parser;
    parser.ParseLoadedFile(u"namespace N { typedef int T; }");
    // This text fails while it is being parsed, before its own registry takes over, so N::T from
    // the parse above can still be resolved.
    EXPECT_THROW(parser.ParseLoadedFile(u"@@@"), ParserException);
    EXPECT_NE(parser.ParseFunction(u"T N::f();"), nullptr);
    // A parse that fails while loading leaves its own, partly filled registry.
    EXPECT_THROW(parser.ParseLoadedFile(u"namespace M { typedef int U; } MISSING m;"), ParserException);
    // U was loaded before MISSING failed, so it is known although the parse threw.
    EXPECT_NE(parser.ParseFunction(u"U M::f();"), nullptr);
    // The registry was replaced and not merged: N belonged to the earlier parse and is gone. A
    // host that wants the old types back has to parse again.
    EXPECT_THROW(parser.ParseFunction(u"T N::f();"), ParserException);
}

TEST(DebugHelperTest, EnablingMemoryReportingChangesNothing)
{
    Debug::DebugHelper::EnableMemoryReporting();
    FileParser parser;
    EXPECT_NE(parser.ParseLoadedFile(u"int a;"), nullptr);
}

TEST_F(ParseTest, AFailureSaysWhereInTheHostsOwnWords)
{
    mDirectory.Write("Sub/MixedCase.h", "int fine;\nint broken(;\n");
    try
    {
        ParseHeader("Root.h", "#include \"Sub/MixedCase.h\"\n");
        ADD_FAILURE() << "no error";
    }
    catch (const ParserException& error)
    {
        const std::string header = mDirectory.HostPath("Sub/MixedCase.h").string();
        EXPECT_EQ(error.HostFilePath(), header);
        // what() joins the host's path, the line in parentheses and the message in UTF-8. Without
        // a file, as in the case below, the message stands alone with no "(0): " before it.
        EXPECT_EQ(error.what(), header + "(2): " + ToUtf8(error.Message()));
        EXPECT_EQ(error.LineNumber(), 2);
    }
    const ParserException placeless(u"Unable to find file x.h", 0, u"");
    EXPECT_STREQ(placeless.what(), "Unable to find file x.h");
    EXPECT_EQ(placeless.HostFilePath(), "");
}

TEST_F(ParseTest, TheTreeKnowsItsTargetAndLaysOutForIt)
{
    const std::u16string path = mDirectory.Write("m.h", "struct M { void* p; int i; };\n");
    // Win32 has a 4-byte pointer and a 4-byte int: size 8, alignment 4. Win64 has 8 + 4 = 12
    // bytes, padded to 16 by the pointer's alignment of 8. The alignment is therefore size / 2 for
    // both.
    for (const auto& [target, size] : {std::pair{LayoutTarget::Win32, 8}, std::pair{LayoutTarget::Win64, 16}})
    {
        FileParser parser;
        parser.SetTarget(target);
        const std::shared_ptr<const IRootNamespace> root = parser.Parse(mLocations, path);
        EXPECT_EQ(root->Target(), target);
        const std::shared_ptr<const IDefinition> m = root->FindType(u"::M");
        EXPECT_EQ(RecordLayouts::GetRecordLayout(*m).size, size);
        EXPECT_EQ(DefinitionTypeSizer::GetDefinitionSize(*m), size);
        EXPECT_EQ(StructByteAligner::GetAlignment(*m), size / 2);
        // A target passed explicitly wins over that of the tree, so the Win64 tree gives 8 here as
        // well.
        EXPECT_EQ(RecordLayouts::GetRecordLayout(*m, LayoutTarget::Win32).size, 8);
    }
}

TEST_F(ParseTest, AFunctionWithoutQualifierBelongsToTheGlobalScope)
{
    const std::u16string path = mDirectory.Write(
        "c.h", "typedef int BOOL;\ntypedef void* HANDLE;\ntypedef const unsigned short* LPCWSTR;\n");
    FileParser parser;
    const std::shared_ptr<const IRootNamespace> root = parser.Parse(mLocations, path);
    const std::shared_ptr<const IFunction> function =
        parser.ParseFunction(u"BOOL __stdcall MyFn(HANDLE h, LPCWSTR s);");
    EXPECT_EQ(NamespaceNavigator::GetNamespaceOfDefinition(*function), u"::MyFn");
    // The parent is the root of the parse itself, compared by value through the two references.
    EXPECT_EQ(*function->Parent(), *root);
    EXPECT_EQ(function->CallingConvention(), CallingConvention::StdCall);
    ASSERT_EQ(function->Parameters().size(), 2u);
    // The parameter keeps the typedef by name; it is not resolved to the pointer behind it.
    EXPECT_EQ(function->Parameters()[1]->Type()->Definition()->Name(), u"LPCWSTR");
    // The link goes one way: the function knows its parent, but a lookup from the root does not
    // find it.
    EXPECT_EQ(root->FindFunction(u"::MyFn"), nullptr);
}

TEST_F(ParseTest, HeadersAndIncludeDirectoriesAsTheHostSpellsThem)
{
    mDirectory.Write("sdk/inc/base.h", "typedef int BASE;\n");
    mDirectory.Write("sdk/a.h", "#include <base.h>\nBASE a;\n");
    FileParser parser;
    // base.h does not lie beside a.h, so the angle-bracket include depends on this directory. Both
    // paths are passed in the host's own spelling, not in the form that mDirectory.Path returns.
    parser.AddIncludePath(FromUtf8(mDirectory.HostPath("sdk/inc").string()));
    const std::shared_ptr<const IRootNamespace> root =
        parser.Parse(mLocations, FromUtf8(mDirectory.HostPath("sdk/a.h").string()));
    EXPECT_NE(root->FindType(u"::a"), nullptr);
    EXPECT_EQ(mLocations.GetDefinitionLineNumber(*root->FindType(u"::a")), 2);
}

TEST_F(ParseTest, EachDefinitionKnowsWhereItWasDeclaredAndAReusedCollectionIsNeverWrong)
{
    const std::u16string first = mDirectory.Write("first.h", "int pad;\nstruct tagRECT { int left; };\n");
    const std::u16string second = mDirectory.Write("second.h", "\n\n\nstruct Other { int x; };\n");
    FileParser parser;
    // The same collection is passed to both parses on purpose; firstRoot keeps the definitions of
    // the first alive so that they can be asked for after the second.
    const std::shared_ptr<const IRootNamespace> firstRoot = parser.Parse(mLocations, first);
    const std::shared_ptr<const IDefinition> rect = firstRoot->FindType(u"::tagRECT");
    EXPECT_EQ(mLocations.GetDefinitionLineNumber(*rect), 2);
    const std::shared_ptr<const IRootNamespace> secondRoot = parser.Parse(mLocations, second);

    // The collection now serves the second parse: it knows nothing of the first one's definitions.
    EXPECT_EQ(mLocations.GetDefinitionLineNumber(*rect), 0);
    EXPECT_EQ(mLocations.GetDefinitionFilePath(*rect), u"");
    EXPECT_EQ(mLocations.GetDefinitionLineNumber(*secondRoot->FindType(u"::Other")), 4);
    // Each definition says where it was declared, whatever became of the collection.
    EXPECT_TRUE(rect->FilePath().ends_with(u"first.h")) << ToUtf8(rect->FilePath());
    EXPECT_EQ(rect->LineNumber(), 2);
    EXPECT_EQ(secondRoot->FindType(u"::Other")->LineNumber(), 4);
    mLocations.Dispose();
    EXPECT_EQ(secondRoot->FindType(u"::Other")->LineNumber(), 4);
    EXPECT_EQ(firstRoot->LineNumber(), 0);
    EXPECT_EQ(firstRoot->FilePath(), u"");

    const std::shared_ptr<const IFunction> later = parser.ParseFunction(u"int Later(int a);");
    EXPECT_EQ(later->LineNumber(), 0);
    EXPECT_EQ(later->FilePath(), u"");
    EXPECT_EQ(mLocations.GetDefinitionLineNumber(*later), 0);
}

} // namespace
} // namespace Vantrel::Parser
