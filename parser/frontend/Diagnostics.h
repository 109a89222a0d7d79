// What the stages of a parse report: each diagnostic with its severity, header, line and message,
// gathered by one sink per parse. Without keep-going a parse ends at its first error, which the sink
// raises as the ParserException that reaches the host; with keep-going the sink keeps every error
// and the stage goes on. Warnings are always kept and the stage goes on.
#pragma once

#include "parser/text/SourceLocation.h"
#include "vantrel/parser/Diagnostic.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Vantrel::Parser
{

// The diagnostics of one parse, in the order the stages report them: text order within a stage. A
// stage reports on the thread that runs the parse; a stage whose Report returns goes on.
class DiagnosticSink
{
public:
    // `keepGoing`: errors are kept like warnings instead of ending the parse.
    explicit DiagnosticSink(bool keepGoing = false) : mKeepGoing(keepGoing) {}

    // Keeps `diagnostic`. Without keep-going an error then ends the parse: it is raised as
    // ParserException with its message, line and header.
    void Report(Diagnostic diagnostic);
    // Reports the error `message` at `location`.
    void ReportError(std::u16string message, const General::SourceLocation& location);
    // Reports the error `message` at `location` and raises it, keep-going or not: the stage
    // cannot go on.
    [[noreturn]] void ReportFatal(std::u16string message, const General::SourceLocation& location);
    // Reports the warning `message` at `location`.
    void ReportWarning(std::u16string message, const General::SourceLocation& location);

    bool KeepGoing() const { return mKeepGoing; }
    const std::vector<Diagnostic>& Diagnostics() const { return mDiagnostics; }
    std::size_t ErrorCount() const { return mErrorCount; }

private:
    friend class KeptDiagnostics;

    bool mKeepGoing;
    std::vector<Diagnostic> mDiagnostics;
    std::size_t mErrorCount = 0;
};

// A sink whose diagnostics go to `target` (emptied first) when it ends, on every way out: the host
// reads them after a parse that raised too.
class KeptDiagnostics
{
public:
    KeptDiagnostics(std::vector<Diagnostic>& target, bool keepGoing);
    ~KeptDiagnostics();
    KeptDiagnostics(const KeptDiagnostics&) = delete;
    KeptDiagnostics& operator=(const KeptDiagnostics&) = delete;

    DiagnosticSink& Sink() { return mSink; }

private:
    std::vector<Diagnostic>& mTarget;
    DiagnosticSink mSink;
};

} // namespace Vantrel::Parser
