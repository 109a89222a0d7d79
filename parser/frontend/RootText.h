// The root text of a parse: the small file that defines the host's symbols and includes the
// requested headers, composed from a FileParser's settings. The preprocessing stage starts from it.
#pragma once

#include "vantrel/parser/FileParser.h"

#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Parser
{

// The root text and the path it is taken to have.
struct RootText
{
    std::u16string text;
    std::u16string filePath;
};

// The root text for `filePaths`: one "#define {0} {1}" line per symbol of `settings`, then one
// `#include` line per path resolved by settings.FindFilePath, each ended by CR LF; taken to be
// "__myfile__x_.h" in the directory of the last header. Raises ParserException "Unable to find
// file {0}" for a header not found, and the errors of FileParser::CheckSymbol and CheckHeaderPath
// (for the resolved path) for what the lines cannot hold.
RootText ComposeRootText(const FileParser& settings, const std::vector<std::u16string>& filePaths);

// True when `fileName` (a file name without directory, compared lowercased) is the one a composed
// root text is known by.
bool IsRootTextName(std::u16string_view fileName);

} // namespace Vantrel::Parser
