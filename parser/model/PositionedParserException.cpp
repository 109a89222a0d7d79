// The positioned error of the model and the loader.
#include "parser/model/PositionedParserException.h"

#include "parser/platform/Text.h"

namespace Vantrel::Parser
{

PositionedParserException::PositionedParserException(std::u16string message, std::uintptr_t position)
    : std::runtime_error(Platform::Utf16ToUtf8(message)), mMessage(std::move(message)), mPosition(position)
{
}

} // namespace Vantrel::Parser
