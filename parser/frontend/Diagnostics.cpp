// The sink of a parse's diagnostics and the raising of its error.
#include "parser/frontend/Diagnostics.h"

#include "vantrel/parser/ParserException.h"

namespace Vantrel::Parser
{

void DiagnosticSink::Report(Diagnostic diagnostic)
{
    // The diagnostic is stored before anything can be thrown, so the list also holds the error
    // that ends the parse. From here on only `kept` is read, as `diagnostic` has been moved from.
    mDiagnostics.push_back(std::move(diagnostic));
    const Diagnostic& kept = mDiagnostics.back();
    if (kept.severity != DiagnosticSeverity::Error)
    {
        return;
    }
    ++mErrorCount;
    if (!mKeepGoing)
    {
        throw ParserException(kept.message, kept.line, kept.header);
    }
}

void DiagnosticSink::ReportError(std::u16string message, const General::SourceLocation& location)
{
    Report({DiagnosticSeverity::Error, location.header, location.line, std::move(message)});
}

void DiagnosticSink::ReportFatal(std::u16string message, const General::SourceLocation& location)
{
    // Doesn't go through Report, which returns after an error when keep-going is set, while this
    // method must throw either way.
    mDiagnostics.push_back({DiagnosticSeverity::Error, location.header, location.line, std::move(message)});
    ++mErrorCount;
    const Diagnostic& kept = mDiagnostics.back();
    throw ParserException(kept.message, kept.line, kept.header);
}

void DiagnosticSink::ReportWarning(std::u16string message, const General::SourceLocation& location)
{
    Report({DiagnosticSeverity::Warning, location.header, location.line, std::move(message)});
}

KeptDiagnostics::KeptDiagnostics(std::vector<Diagnostic>& target, bool keepGoing)
    : mTarget(target), mSink(keepGoing)
{
    mTarget.clear();
}

KeptDiagnostics::~KeptDiagnostics()
{
    // Also runs while a ParserException unwinds the stack, which is how the list outlives a failed
    // parse. `mTarget` is a reference and must outlive this object.
    mTarget = std::move(mSink.mDiagnostics);
}

} // namespace Vantrel::Parser
