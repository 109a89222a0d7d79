// The sink of a parse's diagnostics and the raising of its error.
#include "parser/frontend/Diagnostics.h"

#include "vantrel/parser/ParserException.h"

namespace Vantrel::Parser
{

void DiagnosticSink::Report(Diagnostic diagnostic)
{
    mDiagnostics.push_back(std::move(diagnostic));
    const Diagnostic& kept = mDiagnostics.back();
    if (kept.severity != DiagnosticSeverity::Error)
    {
        return;
    }
    ++mErrorCount;
    throw ParserException(kept.message, kept.location.line, kept.location.header);
}

void DiagnosticSink::ReportError(std::u16string message, General::SourceLocation location)
{
    Report({DiagnosticSeverity::Error, std::move(location), std::move(message)});
}

} // namespace Vantrel::Parser
