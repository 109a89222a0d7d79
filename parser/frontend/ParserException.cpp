// The host-facing error of a parse.
#include "vantrel/parser/ParserException.h"

#include "parser/platform/Text.h"

namespace Vantrel::Parser
{

ParserException::ParserException(std::u16string message, std::int64_t lineNumber, std::u16string filePath)
    : std::runtime_error(Platform::Utf16ToUtf8(message)), mMessage(std::move(message)),
      mFilePath(std::move(filePath)), mLineNumber(lineNumber)
{
}

} // namespace Vantrel::Parser
