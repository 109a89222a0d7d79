// The error of the model, the constant evaluator and the loader: a fixed message and the position,
// in the preprocessed text of the running parse, of the declaration concerned. The front end turns
// the position into a header and line and reports the error with them; nothing else catches it.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace Vantrel::Parser
{

class PositionedParserException : public std::runtime_error
{
public:
    // `position` is the address of a character of the preprocessed text as a number; 0 for none.
    PositionedParserException(std::u16string message, std::uintptr_t position);

    const std::u16string& Message() const { return mMessage; }
    std::uintptr_t Position() const { return mPosition; }

private:
    std::u16string mMessage;
    std::uintptr_t mPosition;
};

} // namespace Vantrel::Parser
