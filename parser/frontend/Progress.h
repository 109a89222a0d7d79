// The adapter through which the pipeline stages reach the host's progress sink.
#pragma once

#include "parser/text/Paths.h"
#include "vantrel/parser/FileParserProgress.h"

#include <string>

namespace Vantrel::Parser
{

// Forwards reports to the host's sink; without one every report is dropped. Copies refer to the
// same sink.
class ProgressInterface
{
public:
    ProgressInterface() = default;
    explicit ProgressInterface(IFileParserProgress* sink) : mSink(sink) {}

    // A stage begins.
    void OnProgress(const std::u16string& message) const;
    // A stage ended after `seconds`.
    void OnTiming(const std::u16string& message, double seconds) const;

private:
    IFileParserProgress* mSink = nullptr;
};

// Reports `message` with the seconds `timer` has run.
void ReportMessage(const std::u16string& message, const General::PerformanceTimer& timer,
                   const ProgressInterface& progress);

} // namespace Vantrel::Parser
