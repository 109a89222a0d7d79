// The composition of the root text from a FileParser's settings.
#include "parser/frontend/RootText.h"

#include "parser/platform/Text.h"
#include "parser/text/Paths.h"

namespace Vantrel::Parser
{
namespace
{

// The name the root text is known by, in the directory of the last header.
constexpr char16_t RootFileName[] = u"__myfile__x_.h";

} // namespace

RootText ComposeRootText(const FileParser& settings, const std::vector<std::u16string>& filePaths)
{
    RootText root;
    for (const FileParser::DefineSymbol& symbol : settings.DefineSymbols())
    {
        FileParser::CheckSymbol(symbol.Name, symbol.Value);
        root.text += u"#define " + symbol.Name + u" " + symbol.Value + u"\r\n";
    }
    std::u16string rootDirectory;
    for (const std::u16string& filePath : filePaths)
    {
        const std::u16string resolved = settings.FindFilePath(filePath);
        FileParser::CheckHeaderPath(resolved);
        root.text += u"#include \"" + resolved + u"\"\r\n";
        rootDirectory = General::ParentDirectory(resolved);
    }
    root.filePath = rootDirectory.empty()
                        ? std::u16string(RootFileName)
                        : std::u16string(General::CombinedFilePath(rootDirectory, RootFileName));
    return root;
}

bool IsRootTextName(std::u16string_view fileName)
{
    return Platform::AsciiLower(std::u16string(fileName)) == RootFileName;
}

} // namespace Vantrel::Parser
