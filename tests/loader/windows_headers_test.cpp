// The whole of mingw-w64 `windows.h` (with the symbols of a 32-bit MSVC build) preprocessed, parsed
// and loaded, checked for what a user of the tree looks at first: it loads without error, and
// known records, functions, constants and typedefs come out as the headers declare them, with the
// header and line they stand on.
#include "LoadedText.h"
#include "parser/model/Compounds.h"
#include "parser/model/Members.h"
#include "parser/platform/Files.h"
#include "vantrel/parser/DefinitionFileLineCollection.h"
#include "vantrel/parser/FileParser.h"
#include "vantrel/parser/MsvcSymbols.h"
#include "vantrel/parser/ParserException.h"

#include <filesystem>
#include <fstream>

namespace LoaderTest
{
namespace
{

// Root of the installed headers. Tests look for windows.h under it before doing anything else. The
// parser gets its paths through FromHostPath, while the streams of the tests open the same root
// directly.
const char* const MingwInclude = "/usr/share/mingw-w64/include";

// The suite shares one loaded tree. The statics are filled before the first test, and the tests
// only read them, so their order doesn't matter. A test that changed the tree would change what
// the others see.
class WindowsHeaders : public ::testing::Test
{
protected:
    // Loads windows.h once for the suite; a failure is kept with its header and line.
    static void SetUpTestSuite()
    {
        // Leaving here keeps both statics null, which SetUp takes as the sign to skip each test.
        if (!std::filesystem::exists(std::filesystem::path(MingwInclude) / "windows.h"))
        {
            return;
        }
        FileParser parser;
        parser.AddIncludePath(Platform::FromHostPath(std::string(VANTREL_SOURCE_DIR) + "/bench/stubs"));
        for (const auto& [name, value] : MsvcPresetSymbols())
        {
            parser.AddSymbol(name, value);
        }
        // The text has to live as long as the tree, because positions in the tree are addresses
        // inside it, and PlaceOf turns them back into a file and line.
        Preprocessed = std::make_unique<PreprocessedText>(
            parser.Preprocess({Platform::FromHostPath(std::string(MingwInclude) + "/windows.h")}));
        LoadedTree = std::make_unique<Tree>();
        Tree& tree = *LoadedTree;
        // The order matters: the registry is made from the store, and the root from both.
        tree.store = DefinitionStore::Create();
        tree.registry = tree.store->Make<TypeBuilder>(*tree.store);
        tree.root = tree.store->Make<RootNamespace>(*tree.store, *tree.registry);

        CppParser::ParserInitialise pools;
        CppParser::ParserElementList elements;
        const std::u16string& text = Preprocessed->Text();
        const char16_t* cursor = text.c_str();
        // A position is an address, so its byte distance from the start of the text is halved to
        // give a character index: 20 bytes in is index 10.
        const auto where = [&](std::uintptr_t position)
        {
            const auto index = static_cast<std::uint32_t>(
                (position - reinterpret_cast<std::uintptr_t>(text.data())) / sizeof(char16_t));
            return Utf8(Preprocessed->FileForIndex(index)) + "(" +
                   std::to_string(Preprocessed->LineForIndex(index)) + ")";
        };
        try
        {
            CppParser::SkipWhiteSpace(cursor);
            // Parse moves the cursor itself, hence the empty body. The loop ends at the
            // terminating zero or as soon as Parse returns false.
            while (*cursor != 0 && elements.Parse(cursor))
            {
            }
            ElementLoader::Load(elements, tree.root->InnerScope(), *tree.registry);
            // This pass runs after the whole text is loaded, since a definition may stand far
            // behind its forward declaration.
            ElementLoader::PostProcessForwardDeclares(tree.root->InnerScope(), *tree.registry);
        }
        catch (const CppParser::Exception& failure)
        {
            // The failure is stored instead of thrown on, so that LoadsWithoutError can show it as
            // an ordinary mismatch with its place.
            tree.error = Utf8(failure.What()) + " at " +
                         where(reinterpret_cast<std::uintptr_t>(failure.GetPosition()));
        }
        catch (const PositionedParserException& failure)
        {
            tree.error = Utf8(failure.Message()) + " at " + where(failure.Position());
        }
    }
    static void TearDownTestSuite()
    {
        // The tree goes before the text that its positions point into. When nothing was loaded,
        // both resets do nothing.
        LoadedTree.reset();
        Preprocessed.reset();
    }

    void SetUp() override
    {
        if (!Preprocessed)
        {
            GTEST_SKIP() << "mingw-w64 headers are not installed";
        }
    }

    struct Tree
    {
        std::shared_ptr<DefinitionStore> store;
        TypeBuilder* registry = nullptr;
        RootNamespace* root = nullptr;
        std::string error;
    };

    static Definition* Find(const std::string& fullName)
    {
        // Callers pass the result to dynamic_cast, so a name that isn't found and a definition of
        // another kind both end as null.
        return LoadedTree->registry->FindType(Platform::Utf8ToUtf16(fullName));
    }
    // The header file name and line of a position of the preprocessed text.
    static std::pair<std::string, std::uint32_t> PlaceOf(std::uintptr_t position)
    {
        const auto index = static_cast<std::uint32_t>(
            (position - reinterpret_cast<std::uintptr_t>(Preprocessed->Text().data())) / sizeof(char16_t));
        const std::string file = Utf8(Preprocessed->FileForIndex(index));
        // Keeps what follows the last backslash. Without one, rfind gives npos, and adding 1 wraps
        // to 0, so the whole name is returned.
        return {file.substr(file.rfind('\\') + 1), Preprocessed->LineForIndex(index)};
    }

    static std::unique_ptr<PreprocessedText> Preprocessed;
    static std::unique_ptr<Tree> LoadedTree;
};

std::unique_ptr<PreprocessedText> WindowsHeaders::Preprocessed;
std::unique_ptr<WindowsHeaders::Tree> WindowsHeaders::LoadedTree;

TEST_F(WindowsHeaders, LoadsWithoutError)
{
    EXPECT_EQ(LoadedTree->error, "");
    // The parse loop can stop early without setting an error, so the floor on the object count
    // catches a tree that is only partly loaded.
    EXPECT_GT(LoadedTree->store->ObjectCount(), 40000u);
}

TEST_F(WindowsHeaders, RectHasFourLongMembers)
{
    const auto* rect = dynamic_cast<const Struct*>(Find("::tagRECT"));
    ASSERT_NE(rect, nullptr);
    const std::vector<const Variable*> members = MembersOf<Variable>(rect->GetScope());
    // This must be an ASSERT: the loop below uses the member index on an array of four names.
    ASSERT_EQ(members.size(), 4u);
    const char* const names[] = {"left", "top", "right", "bottom"};
    for (std::size_t i = 0; i < members.size(); ++i)
    {
        EXPECT_EQ(Describe(*members[i]), std::string(names[i]) + " : ::LONG");
    }
    EXPECT_EQ(Describe(*dynamic_cast<const Typedef*>(Find("::RECT"))), "RECT : ::tagRECT");
}

TEST_F(WindowsHeaders, CreateFileWHasSevenParametersAndStdCall)
{
    const Function* createFile = LoadedTree->registry->FindFunction(u"::CreateFileW");
    ASSERT_NE(createFile, nullptr);
    // The return value isn't counted here. Describe writes it apart, as parameter0 behind the
    // arrow.
    EXPECT_EQ(createFile->ParameterList().size(), 7u);
    EXPECT_EQ(createFile->CallingConvention(), CallingConvention::StdCall);
    EXPECT_EQ(Describe(*createFile),
              "CreateFileW(lpFileName : ::LPCWSTR, dwDesiredAccess : ::DWORD, dwShareMode : ::DWORD, "
              "lpSecurityAttributes : ::LPSECURITY_ATTRIBUTES, dwCreationDisposition : ::DWORD, "
              "dwFlagsAndAttributes : ::DWORD, hTemplateFile : ::HANDLE) -> parameter0 : ::HANDLE");
    const auto [file, line] = PlaceOf(createFile->DefinitionStartPointer());
    EXPECT_EQ(file, "fileapi.h");
    std::ifstream header(std::string(MingwInclude) + "/fileapi.h");
    std::string text;
    for (std::uint32_t number = 0; number < line; ++number)
    {
        std::getline(header, text);
    }
    EXPECT_NE(text.find("CreateFileW"), std::string::npos) << text;
}

TEST_F(WindowsHeaders, MaxPathIsTheConstant260)
{
    const auto* maxPath = dynamic_cast<const Variable*>(Find("::MAX_PATH"));
    ASSERT_NE(maxPath, nullptr);
    EXPECT_EQ(Describe(*maxPath), "MAX_PATH : ::int const =260");
    // The value is checked along a second path, the registry's own symbol lookup, besides the
    // variable's description above.
    EXPECT_EQ(LoadedTree->registry->FindSymbolValue(TypeName(u"", u"MAX_PATH")), 260);
    EXPECT_EQ(PlaceOf(maxPath->DefinitionStartPointer()).first, "minwindef.h");
}

TEST_F(WindowsHeaders, HandleIsATypedefOfAPointerToVoid)
{
    const auto* handle = dynamic_cast<const Typedef*>(Find("::HANDLE"));
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(Describe(*handle), "HANDLE : ::void '*'");
    // The star is written in the header itself. The flag is true only for a typedef of plain void,
    // which gets its star from the model.
    EXPECT_FALSE(handle->IsNoPointerVoidType());
    const Definition* target = handle->VariableType()->TypeDefinition();
    // The kind has to be settled first, because the static_cast below doesn't check it.
    ASSERT_EQ(target->Kind(), DefinitionKind::StandardType);
    EXPECT_EQ(static_cast<const StandardType*>(target)->Type(), StandardTypes::VoidType);
}

// `void __cdecl __declspec(noreturn) abort(void);` of stdlib.h: before the mend it was read as a
// function named `__declspec` and dropped.
TEST_F(WindowsHeaders, AbortOfStdlibIsLoadedUnderItsName)
{
    const Function* abort = LoadedTree->registry->FindFunction(u"::abort");
    ASSERT_NE(abort, nullptr);
    EXPECT_EQ(Describe(*abort), "abort() -> parameter0 : ::void");
    EXPECT_EQ(abort->CallingConvention(), CallingConvention::Cdecl);
    EXPECT_EQ(PlaceOf(abort->DefinitionStartPointer()).first, "stdlib.h");
    EXPECT_EQ(LoadedTree->registry->FindFunction(u"::__declspec"), nullptr);
}

// Read as C++11, wincrypt.h gives `enum CertKeyType : DWORD`; before the mend that stopped the parse
// with "Unable to parse line".
TEST(WindowsHeadersAsCpp11, LoadWithTheEnumBaseTypeOfWincrypt)
{
    // This test stands outside the fixture and parses for itself, so it needs its own check for
    // the headers.
    if (!std::filesystem::exists(std::filesystem::path(MingwInclude) / "windows.h"))
    {
        GTEST_SKIP() << "mingw-w64 headers are not installed";
    }
    FileParser parser;
    parser.AddIncludePath(Platform::FromHostPath(std::string(VANTREL_SOURCE_DIR) + "/bench/stubs"));
    for (const auto& [name, value] : MsvcPresetSymbols())
    {
        parser.AddSymbol(name, value);
    }
    // Set after the presets, so that this is the last value given for the name.
    parser.AddSymbol(u"__cplusplus", u"201103L");
    DefinitionFileLineCollection locations;
    std::shared_ptr<const IRootNamespace> root;
    try
    {
        // Parse fills `locations` along with the tree. The file and line checks below ask it about
        // the definition found in that tree.
        root = parser.Parse(locations, Platform::FromHostPath(std::string(MingwInclude) + "/windows.h"));
    }
    catch (const ParserException& failure)
    {
        FAIL() << Utf8(failure.Message()) << " at " << Utf8(failure.FilePath()) << "(" << failure.LineNumber()
               << ")";
    }
    const auto certKeyType = std::dynamic_pointer_cast<const IEnum>(root->FindType(u"::CertKeyType"));
    ASSERT_NE(certKeyType, nullptr);
    EXPECT_EQ(certKeyType->Members().size(), 9u);
    const std::string path = Utf8(locations.GetDefinitionFilePath(*certKeyType));
    EXPECT_EQ(path.substr(path.find_last_of("\\/") + 1), "wincrypt.h");
    // An exact line of the installed header: a header release that adds or removes lines above the
    // enum shifts this number.
    EXPECT_EQ(locations.GetDefinitionLineNumber(*certKeyType), 3656);
}

} // namespace
} // namespace LoaderTest
