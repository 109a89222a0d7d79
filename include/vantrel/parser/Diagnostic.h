// What a run of the parser reports besides its result: each error and warning with the header and
// line it concerns, in the order the stages met them (the preprocessor's first, then the parse's in
// text order). A host reads them from FileParser::Diagnostics after a parse or a preprocessing run.
#pragma once

#include <cstdint>
#include <string>

namespace Vantrel::Parser
{

enum class DiagnosticSeverity
{
    // A declaration that did not parse or load, or a preprocessor error a keep-going run went on
    // past; without keep-going the first one ends the run.
    Error,
    // Something the run went on through, such as an `#error` line in an active branch.
    Warning,
};

// One report: how grave, where, and what. `header` is the path of the header as the preprocessor
// spelled it (lowercased), empty with `line` 0 when the report has no place.
struct Diagnostic
{
    DiagnosticSeverity severity = DiagnosticSeverity::Error;
    std::u16string header;
    std::int64_t line = 0;
    std::u16string message;

    bool operator==(const Diagnostic& other) const = default;
};

} // namespace Vantrel::Parser
