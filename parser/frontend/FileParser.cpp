// The facade's settings, the resolution of header paths and preprocessing alone.
#include "vantrel/parser/FileParser.h"

#include "parser/frontend/Pipeline.h"
#include "parser/frontend/RootText.h"
#include "parser/platform/Files.h"
#include "parser/text/Paths.h"

#include <filesystem>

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

} // namespace

void FileParser::AddIncludePath(std::u16string path)
{
    mAdditionalIncludeDirectories.push_back(std::move(path));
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

std::u16string FileParser::FindFilePath(const std::u16string& filePath) const
{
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
    throw ParserException(u"Unable to find file " + filePath, 0, std::u16string());
}

PreprocessedText FileParser::Preprocess(const std::vector<std::u16string>& filePaths) const
{
    const RootText root = ComposeRootText(*this, filePaths);
    PreprocessedText preprocessed;
    PreprocessLoadedFile(root.text, root.filePath, mAdditionalIncludeDirectories, mOutputPreprocessorFile,
                         mProgress, preprocessed.mData->text, preprocessed.mData->lines);
    return preprocessed;
}

} // namespace Vantrel::Parser
