// What the stages of a parse report: each diagnostic with its severity, header, line and message,
// gathered by one sink per parse. Today a parse ends at its first error, which the sink raises as
// the ParserException that reaches the host; warnings are kept and the stage goes on.
#pragma once

#include "parser/text/SourceLocation.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Vantrel::Parser
{

enum class DiagnosticSeverity
{
    Error,
    Warning,
};

// One report of a stage: how grave, where (none for a failure without a place), and what.
struct Diagnostic
{
    DiagnosticSeverity severity = DiagnosticSeverity::Error;
    General::SourceLocation location;
    std::u16string message;
};

// The diagnostics of one parse, in the order the stages report them: text order within a stage. A
// stage reports on the thread that runs the parse; a stage whose Report returns goes on.
class DiagnosticSink
{
public:
    // Keeps `diagnostic`. An error then ends the parse: it is raised as ParserException with its
    // message, line and header.
    void Report(Diagnostic diagnostic);
    // Reports the error `message` at `location`.
    void ReportError(std::u16string message, General::SourceLocation location);

    const std::vector<Diagnostic>& Diagnostics() const { return mDiagnostics; }
    std::size_t ErrorCount() const { return mErrorCount; }

private:
    std::vector<Diagnostic> mDiagnostics;
    std::size_t mErrorCount = 0;
};

} // namespace Vantrel::Parser
