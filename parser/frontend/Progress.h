// The adapter through which the pipeline stages reach the host's progress sink.
#pragma once

#include "parser/text/Paths.h"
#include "vantrel/parser/FileParserProgress.h"

#include <optional>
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
    // Reports reach a sink: only then are timings worth taking.
    bool HasSink() const { return mSink != nullptr; }

private:
    IFileParserProgress* mSink = nullptr;
};

// Times a stage for the timing reports. Without a sink nobody reads a timing, so the clock is not
// read at all: a run without progress reports makes no clock call per declaration.
class StageTimer
{
public:
    explicit StageTimer(const ProgressInterface& progress);

    // Seconds since construction; 0 without a sink.
    double GetSeconds() const;

private:
    std::optional<General::PerformanceTimer> mTimer;
};

// Reports `message` with the seconds `timer` has run.
void ReportMessage(const std::u16string& message, const StageTimer& timer, const ProgressInterface& progress);

} // namespace Vantrel::Parser
