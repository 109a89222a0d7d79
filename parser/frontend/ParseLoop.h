// The parsing stage of the pipeline: the preprocessed text, one declaration at a time, into the
// top-level element list, with its progress and timing reports. A failure stops the parse and is
// raised with the header and line that the line map gives for the failing position.
#pragma once

#include "parser/declarations/composite/Scopes.h"
#include "parser/frontend/Progress.h"
#include "parser/preprocessor/Output.h"

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

namespace Vantrel::Parser
{

// The parse loop's error: the message of the failure and the header and line where it lies. The
// facade raises it again as ParserException.
class ParseLoadedFileException : public std::runtime_error
{
public:
    ParseLoadedFileException(std::u16string message, std::int32_t lineNumber, std::u16string fileName);

    const std::u16string& Message() const { return mMessage; }
    std::int32_t LineNumber() const { return mLineNumber; }
    const std::u16string& FileName() const { return mFileName; }

private:
    std::u16string mMessage;
    std::int32_t mLineNumber;
    std::u16string mFileName;
};

// Called after every round of the parse loop with the element list; it may take the elements out
// of the list (a caller that only counts them releases each declaration once it has seen it).
using ParseRoundObserver = std::function<void(CppParser::ParserElementList&)>;

// Parses the zero-terminated preprocessed text `fileData` into `elements` (empty on entry), one
// declaration per round until the text ends, calling `afterRound` (when set) after each round. Reports
// "Parsing headers..." and, on success, "Finished:" with the elapsed time, less the time `afterRound` took.
// Raises ParseLoadedFileException "Unable to parse line" where no declaration parser accepts the text, and
// with the parser's own message for a CppParser::Exception, each with the header and line of the failing
// position in `fileLineMapper`.
void ParseLoadedFile(const char16_t* fileData, const CppPreprocessor2::FileLineCollection& fileLineMapper,
                     CppParser::ParserElementList& elements, const ProgressInterface& progress,
                     const ParseRoundObserver& afterRound = {});

} // namespace Vantrel::Parser
