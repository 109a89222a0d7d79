// The facade: its settings and their checks (header paths and symbols that would break the root
// text), the search for headers, the parses (Parse, PreprocessAndParseLoadedFile and ParseLoadedFile
// over the pipeline's stages), ParseFunction over the parse's registry, and preprocessing alone.
#include "vantrel/parser/FileParser.h"

#include "parser/declarations/core/FunctionParsers.h"
#include "parser/declarations/core/KeywordParsers.h"
#include "parser/declarations/core/Pools.h"
#include "parser/frontend/AnnotationCalls.h"
#include "parser/frontend/DefinitionLocations.h"
#include "parser/frontend/Diagnostics.h"
#include "parser/frontend/GuidCalls.h"
#include "parser/frontend/LoadedMacros.h"
#include "parser/frontend/Loading.h"
#include "parser/frontend/Pipeline.h"
#include "parser/frontend/RootText.h"
#include "parser/loader/ElementLoader.h"
#include "parser/model/PositionedParserException.h"
#include "parser/platform/Files.h"
#include "parser/platform/Text.h"
#include "parser/text/Paths.h"
#include "vantrel/parser/Errors.h"

#include <algorithm>
#include <filesystem>
#include <thread>

namespace Vantrel::Parser
{
namespace
{

// True when `path` names a file (a directory of that name does not count).
bool IsFile(Platform::PathResolver& resolver, const std::u16string& path)
{
    const std::optional<std::string> hostPath = resolver.Resolve(path);
    std::error_code error;
    return hostPath && std::filesystem::is_regular_file(*hostPath, error);
}

bool HasLineBreak(const std::u16string& text)
{
    return text.find_first_of(u"\r\n") != std::u16string::npos;
}

// The places of a text that no header holds.
class NoPlaces final : public DefinitionPlaces
{
public:
    const std::u16string& HeaderOf(std::uintptr_t) const override { return mNone; }
    std::int64_t LineOf(std::uintptr_t) const override { return 0; }

private:
    std::u16string mNone;
};

// A path as the host spells it (`/` separators) or as the library does (`\`): the library's form.
std::u16string WithBackslashes(std::u16string path)
{
    std::replace(path.begin(), path.end(), u'/', u'\\');
    return path;
}

} // namespace

void FileParser::AddIncludePath(std::u16string path)
{
    mAdditionalIncludeDirectories.push_back(WithBackslashes(std::move(path)));
}

void FileParser::AddSymbol(std::u16string name, std::u16string value)
{
    mDefineSymbols.push_back(DefineSymbol(std::move(name), std::move(value)));
}

void FileParser::ClearSymbols()
{
    mDefineSymbols.clear();
}

void FileParser::SetOutputPreprocessorFile(std::u16string path)
{
    mOutputPreprocessorFile = std::move(path);
}

unsigned FileParser::Jobs() const
{
    return mJobs != 0 ? mJobs : std::max(1u, std::thread::hardware_concurrency());
}

void FileParser::SetJobs(unsigned jobs)
{
    mJobs = std::min(jobs, MaxJobs);
}

void FileParser::CheckHeaderPath(const std::u16string& filePath)
{
    if (filePath.find(u'"') != std::u16string::npos)
    {
        throw ParserException(u"Invalid header path " + filePath + u": it contains a double quote", 0, {});
    }
    if (HasLineBreak(filePath))
    {
        throw ParserException(u"Invalid header path " + filePath + u": it contains a line break", 0, {});
    }
}

void FileParser::CheckSymbol(const std::u16string& name, const std::u16string& value)
{
    if (HasLineBreak(name))
    {
        throw ParserException(u"Invalid symbol " + name + u": its name contains a line break", 0, {});
    }
    if (HasLineBreak(value))
    {
        throw ParserException(u"Invalid symbol " + name + u": its value contains a line break", 0, {});
    }
}

std::u16string FileParser::FindFilePath(const std::u16string& hostOrLibraryPath) const
{
    const std::u16string filePath = WithBackslashes(hostOrLibraryPath);
    if (filePath.size() > 2 && ((filePath[0] == u'\\' && filePath[1] == u'\\') || filePath[1] == u':'))
    {
        return filePath;
    }
    Platform::PathResolver resolver;
    std::u16string candidate = General::CombinedFilePath(General::CurrentDirectory(), filePath);
    if (IsFile(resolver, candidate))
    {
        return candidate;
    }
    for (const std::u16string& directory : mAdditionalIncludeDirectories)
    {
        candidate = General::CombinedFilePath(directory, filePath);
        if (IsFile(resolver, candidate))
        {
            // `-I inc` then `api.h`: the root text lies in `inc` and would look for `inc\inc\api.h`,
            // so a header found through a relative directory is named from the working directory.
            return General::CombinedFilePath(General::CurrentDirectory(), candidate);
        }
    }
    throw ParserException(u"Unable to find file " + hostOrLibraryPath, 0, std::u16string());
}

std::shared_ptr<const IRootNamespace> FileParser::Parse(DefinitionFileLineCollection& fileLineCollection,
                                                        const std::vector<std::u16string>& filePaths)
{
    mDiagnostics.clear();
    const RootText root = ComposeRootText(*this, filePaths);
    std::shared_ptr<const IRootNamespace> tree =
        PreprocessAndParseLoadedFile(fileLineCollection, root.text, root.filePath);
    DefinitionFileLineCollection::Data& places = fileLineCollection.Internal();
    // The line map names the root text by its file name.
    const std::u16string rootName = Platform::AsciiLower(General::FileName(root.filePath));
    for (std::uint32_t id = 1; !places.fileLineMapper.FileNameOf(id).empty(); ++id)
    {
        if (Platform::AsciiLower(General::FileName(places.fileLineMapper.FileNameOf(id))) == rootName)
        {
            places.composedRoot = &places.fileLineMapper.FileNameOf(id);
        }
    }
    return tree;
}

std::shared_ptr<const IRootNamespace> FileParser::Parse(DefinitionFileLineCollection& fileLineCollection,
                                                        const std::u16string& filePath)
{
    return Parse(fileLineCollection, std::vector<std::u16string>{FindFilePath(filePath)});
}

std::shared_ptr<const IRootNamespace>
FileParser::PreprocessAndParseLoadedFile(DefinitionFileLineCollection& fileLineCollection,
                                         const std::u16string& loadedFile,
                                         const std::u16string& loadedFilePath)
{
    const CppParser::ParserInitialise pools;
    // The collection serves this parse alone; the trees of earlier parses keep their own places.
    const std::shared_ptr<DefinitionFileLineCollection::Data> places = fileLineCollection.Renew();
    DefinitionFileLineCollection::Data& locations = *places;
    std::u16string text;
    KeptDiagnostics kept(mDiagnostics, mKeepGoing);
    DiagnosticSink& diagnostics = kept.Sink();
    CppPreprocessor2::MacroEndState macros;
    CppPreprocessor2::MacroCallRecorder guidCalls(WithAnnotationMacroNames(GuidMacroNames()));
    PreprocessLoadedFile(loadedFile, loadedFilePath, mAdditionalIncludeDirectories, mOutputPreprocessorFile,
                         mProgress, text, locations.fileLineMapper, diagnostics, &macros, &guidCalls);
    locations.fileStartPointer = reinterpret_cast<std::uintptr_t>(text.c_str());
    const GuidMarks guids = ReadGuidCalls(guidCalls.Calls(), text, locations.fileLineMapper);
    const AnnotationMarks annotations =
        ReadAnnotationCalls(guidCalls.Calls(), text, locations.fileLineMapper);

    LoadedTree tree(mTarget);
    tree.SetPlaces(places);
    ParseAndLoad parse(tree, text, locations.fileLineMapper, ProgressInterface(mProgress), Jobs(),
                       diagnostics, {}, &guids, &annotations);
    // The parse stage succeeded: the new registry replaces the last one, even should loading fail.
    mTypeBuilder = tree.RegistryHandle();
    parse.FinishLoading();
    ApplyConstantsAtEnd(tree, macros);
    AddMacros(tree, macros);
    return tree.RootHandle();
}

std::shared_ptr<const IRootNamespace> FileParser::ParseLoadedFile(const std::u16string& loadedFile)
{
    const CppParser::ParserInitialise pools;
    // A private copy: the parser reads a zero-terminated text, and definitions keep positions in it.
    const std::u16string text = loadedFile;
    const CppPreprocessor2::FileLineCollection noLines;
    LoadedTree tree(mTarget);
    KeptDiagnostics kept(mDiagnostics, mKeepGoing);
    ParseAndLoad parse(tree, text, noLines, ProgressInterface(), Jobs(), kept.Sink());
    mTypeBuilder = tree.RegistryHandle();
    parse.FinishLoading();
    return tree.RootHandle();
}

namespace
{

// An access specifier at the start of `cursor` ("public", "protected", "private"), stepped over;
// false when there is none.
bool SkipAccessSpecifier(const char16_t*& cursor)
{
    CppParser::PublicParser publicParser;
    CppParser::ProtectedParser protectedParser;
    CppParser::PrivateParser privateParser;
    return publicParser.Parse(cursor) || protectedParser.Parse(cursor) || privateParser.Parse(cursor);
}

} // namespace

std::shared_ptr<const IFunction> FileParser::ParseFunction(const std::u16string& function)
{
    if (mTypeBuilder == nullptr)
    {
        throw InvalidOperationException(
            u"A file must have been parsed to attempt to parse an additional function");
    }
    if (function.empty())
    {
        throw ArgumentException(u"Function definition is empty", u"function");
    }
    std::u16string text = function;
    if (text.back() != u';')
    {
        text += u';';
    }
    const std::u16string unparsable = u"Unable to parse function declaration " + function;
    const CppParser::ParserInitialise pools;
    const char16_t* cursor = text.c_str();
    CppParser::FunctionDeclarationParser declaration;
    try
    {
        if (SkipAccessSpecifier(cursor))
        {
            if (*cursor != u':')
            {
                throw ParserException(unparsable, 0, {});
            }
            ++cursor;
            CppParser::SkipWhiteSpace(cursor);
        }
        if (!declaration.Parse(cursor))
        {
            throw ParserException(unparsable, 0, {});
        }
    }
    catch (const CppParser::Exception& error)
    {
        throw ParserException(unparsable + u" - " + error.What(), 0, {});
    }
    // The function and what it makes on the way (a built-in type used for the first time, delegate
    // types) go to a store and registry of their own, over the parse's, which stay as they are.
    auto store = DefinitionStore::Create(mTypeBuilder->Store().shared_from_this());
    // Its positions lie in the declaration's own text, which no header holds.
    store->SetPlaces(std::make_shared<NoPlaces>());
    auto* registry = store->Make<TypeBuilder>(*store, mTypeBuilder.get());
    try
    {
        return store->Share<IFunction>(
            ElementLoader::LoadFunction(declaration, *registry, AccessTypes::Public));
    }
    catch (const PositionedParserException& error)
    {
        throw ParserException(error.Message(), 0, {});
    }
}

PreprocessedText FileParser::Preprocess(const std::vector<std::u16string>& filePaths) const
{
    mDiagnostics.clear();
    const RootText root = ComposeRootText(*this, filePaths);
    PreprocessedText preprocessed;
    KeptDiagnostics kept(mDiagnostics, false);
    PreprocessLoadedFile(root.text, root.filePath, mAdditionalIncludeDirectories, mOutputPreprocessorFile,
                         mProgress, preprocessed.mData->text, preprocessed.mData->lines, kept.Sink());
    return preprocessed;
}

} // namespace Vantrel::Parser

namespace Vantrel::Parser::Debug
{

void DebugHelper::EnableMemoryReporting() {}

} // namespace Vantrel::Parser::Debug
