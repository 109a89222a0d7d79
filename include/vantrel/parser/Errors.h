// The errors by which the library refuses a misuse of its interface (as opposed to ParserException,
// the failure of a parse): a bad argument and an operation called out of order. Both carry their
// message as UTF-16 text as the rest of the library; what() gives it in UTF-8. Each derives from
// the standard error of its kind, so a host may catch either.
//
// Raised by:
// - ArgumentException "Definition was null" (argument "definition"): a type made without a
//   definition inside the library; "Function definition is empty" (argument "function"):
//   FileParser::ParseFunction with an empty text.
// - InvalidOperationException "A file must have been parsed to attempt to parse an additional
//   function": FileParser::ParseFunction before any parse.
#pragma once

#include "vantrel/parser/Export.h"

#include <stdexcept>
#include <string>

namespace Vantrel::Parser
{

class VANTREL_PARSER_API ArgumentException : public std::invalid_argument
{
public:
    ArgumentException(std::u16string message, std::u16string argumentName);
    ~ArgumentException() override;

    const std::u16string& Message() const { return mMessage; }
    // The name of the argument that was refused.
    const std::u16string& ArgumentName() const { return mArgumentName; }

private:
    std::u16string mMessage;
    std::u16string mArgumentName;
};

class VANTREL_PARSER_API InvalidOperationException : public std::logic_error
{
public:
    explicit InvalidOperationException(std::u16string message);
    ~InvalidOperationException() override;

    const std::u16string& Message() const { return mMessage; }

private:
    std::u16string mMessage;
};

} // namespace Vantrel::Parser
