// The library's errors for a misuse of its interface.
#include "vantrel/parser/Errors.h"

#include "parser/platform/Text.h"

namespace Vantrel::Parser
{

// Each error hands a UTF-8 form of its text to its standard exception base, for what(), and keeps
// the UTF-16 original; the base is initialized before the members, so the conversion reads the
// strings before they are moved from.
ArgumentException::ArgumentException(std::u16string message, std::u16string argumentName)
    : std::invalid_argument(Platform::Utf16ToUtf8(message) + " (argument '" +
                            Platform::Utf16ToUtf8(argumentName) + "')"),
      mMessage(std::move(message)), mArgumentName(std::move(argumentName))
{
}

ArgumentException::~ArgumentException() = default;

InvalidOperationException::InvalidOperationException(std::u16string message)
    : std::logic_error(Platform::Utf16ToUtf8(message)), mMessage(std::move(message))
{
}

InvalidOperationException::~InvalidOperationException() = default;

} // namespace Vantrel::Parser
