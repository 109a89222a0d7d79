// The callback through which a parse tells the host which stage it is in and how long each took.
#pragma once

#include "vantrel/parser/Export.h"

#include <string>

namespace Vantrel::Parser
{

class VANTREL_PARSER_API IFileParserProgress
{
public:
    virtual ~IFileParserProgress() = default;
    // A stage begins ("Loading headers and preprocessing...", "Parsing headers...", ...).
    virtual void OnProgress(const std::u16string& message) = 0;
    // A stage ended after `seconds` of wall-clock time ("Finished:", ...).
    virtual void OnTiming(const std::u16string& message, double seconds) = 0;
};

} // namespace Vantrel::Parser
