// `vantrel check`: whether a set of headers is within reach of the parser before a host loads it.
// The headers are preprocessed as `vantrel preprocess` does and every declaration is parsed; one
// summary line reports what was read, and the first failure is reported with its header and line.
#include "Cli.h"
#include "ParserCommand.h"
#include "vantrel/parser/Check.h"
#include "vantrel/parser/FileParser.h"

#include <cstdio>

namespace VantrelCli
{
namespace
{

int RunCheck(const Invocation& invocation, std::ostream& out)
{
    PrepareHeapForRun();
    ParserRun run(invocation);
    try
    {
        const Vantrel::Parser::CheckSummary summary =
            Vantrel::Parser::CheckHeaders(run.Parser(), run.Headers(), run.Progress());
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.3f", summary.seconds);
        out << "ok: " << summary.headersRead << " headers read, " << summary.outputLines << " output lines, "
            << summary.declarationsParsed << " declarations parsed, " << summary.definitionsLoaded
            << " definitions loaded in " << seconds << " s\n";
    }
    catch (const Vantrel::Parser::ParserException& error)
    {
        throw ToInputError(error);
    }
    return ExitSuccess;
}

const CommandRegistration Registration({
    .name = "check",
    .order = 20,
    .summary = "whether the parser reads a set of headers: preprocess, parse and load every declaration",
    .operands = "HEADER...",
    .description =
        "Preprocesses the headers as 'vantrel preprocess' does (a root text defines the -D and --msvc\n"
        "symbols and includes each HEADER), then parses every declaration of the preprocessed text and\n"
        "loads it into definitions, as 'vantrel parse' does, without writing the tree. Prints one\n"
        "summary line: the headers read, the lines of the preprocessed text, the declarations parsed\n"
        "(nested ones included), the definitions loaded and the seconds taken. The first declaration\n"
        "that does not parse or load is reported as 'header(line): error: message' with exit status 1.",
    .options = ParserOptionSpecs({JobsOptionSpec()}),
    .notes = ParserOptionNotes(),
    .minOperands = 1,
    .run = RunCheck,
});

} // namespace
} // namespace VantrelCli
