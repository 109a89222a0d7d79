// The host-facing error of a parse: what() leads with the header and line, as compilers print them.
#include "vantrel/parser/ParserException.h"

#include "parser/platform/Text.h"
#include "vantrel/parser/Text.h"

namespace Vantrel::Parser
{
namespace
{

std::string Described(const std::u16string& message, std::int64_t lineNumber, const std::string& hostPath)
{
    std::string text = Platform::Utf16ToUtf8(message);
    // Without a path the line number is dropped too, as it would refer to nothing.
    if (hostPath.empty())
    {
        return text;
    }
    return hostPath + "(" + std::to_string(lineNumber) + "): " + text;
}

// An empty path stays empty, which makes Described leave out the prefix.
std::string HostPathOf(const std::u16string& filePath)
{
    return filePath.empty() ? std::string() : ResolveHostPath(filePath);
}

} // namespace

// `filePath` is copied, not moved, because HostPathOf reads it in the same argument list, whose
// evaluation order is unspecified.
ParserException::ParserException(std::u16string message, std::int64_t lineNumber, std::u16string filePath)
    : ParserException(std::move(message), lineNumber, filePath, HostPathOf(filePath))
{
}

// The base is initialized before the members, so Described reads `message` and `hostFilePath`
// before they are moved from.
ParserException::ParserException(std::u16string message, std::int64_t lineNumber, std::u16string filePath,
                                 std::string hostFilePath)
    : std::runtime_error(Described(message, lineNumber, hostFilePath)), mMessage(std::move(message)),
      mFilePath(std::move(filePath)), mHostFilePath(std::move(hostFilePath)), mLineNumber(lineNumber)
{
}

} // namespace Vantrel::Parser
