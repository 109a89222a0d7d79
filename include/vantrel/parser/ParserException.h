// The one error in which a failed parse reaches the host: a message with the header and line
// where the failure lies.
#pragma once

#include "vantrel/parser/Export.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace Vantrel::Parser
{

class VANTREL_PARSER_API ParserException : public std::runtime_error
{
public:
    // A failure in `filePath` at `lineNumber`; an empty path and line 0 when there is no location.
    ParserException(std::u16string message, std::int64_t lineNumber, std::u16string filePath);

    const std::u16string& Message() const { return mMessage; }
    std::int64_t LineNumber() const { return mLineNumber; }
    const std::u16string& FilePath() const { return mFilePath; }

private:
    std::u16string mMessage;
    std::u16string mFilePath;
    std::int64_t mLineNumber = 0;
};

} // namespace Vantrel::Parser
