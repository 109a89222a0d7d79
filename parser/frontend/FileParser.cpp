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

bool HasLineBreak(const std::u16string& text)
{
    return text.find_first_of(u"\r\n") != std::u16string::npos;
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
