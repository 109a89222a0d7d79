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
    // what() is "path(line): message" with the host path, or the message alone without a location.
    ParserException(std::u16string message, std::int64_t lineNumber, std::u16string filePath);

    // The message alone, without the location.
    const std::u16string& Message() const { return mMessage; }
    // The 1-based line in the header; 0 when the failure has no location.
    std::int64_t LineNumber() const { return mLineNumber; }
    // The header as the preprocessor named it (a library path: lowercased, `\` separators); empty
    // when the failure has no location.
    const std::u16string& FilePath() const { return mFilePath; }
    // The same header as a host path (UTF-8, `/`, the letter case it has on disk); empty when the
    // failure has no location.
    const std::string& HostFilePath() const { return mHostFilePath; }

private:
    ParserException(std::u16string message, std::int64_t lineNumber, std::u16string filePath,
                    std::string hostFilePath);

    std::u16string mMessage;
    std::u16string mFilePath;
    std::string mHostFilePath;
    std::int64_t mLineNumber = 0;
};

} // namespace Vantrel::Parser
