// `vantrel check`: whether a set of headers is within reach of the parser before a host loads it.
// The headers are preprocessed as `vantrel preprocess` does and every declaration is parsed; one
// summary line reports what was read, and the first failure (with --keep-going, every one) is
// reported with its header and line.
#include "Cli.h"
#include "ParserCommand.h"
#include "vantrel/parser/Check.h"
#include "vantrel/parser/FileParser.h"

#include <cstdio>
#include <vector>

namespace VantrelCli
{
namespace
{

// Runs the parser over the given headers and turns the outcome into one summary line and an exit
// code. Failures arrive in two ways: gathered in the diagnostics list when the check returns, or
// as a ParserException that ends it and leaves here as an input error for the shell to print. The
// static registration at the end hands the function to the shell's table.
int RunCheck(const Invocation& invocation, std::ostream& out)
{
    PrepareHeapForRun();
    ParserRun run(invocation);
    // Declared outside the try, so the handler can still print what was gathered before the
    // exception.
    std::vector<Vantrel::Parser::Diagnostic> diagnostics;
    try
    {
        const Vantrel::Parser::CheckSummary summary =
            Vantrel::Parser::CheckHeaders(run.Parser(), run.Headers(), run.Progress(), &diagnostics);
        // One count picks both the summary's opening and the exit code, so a run that prints "ok"
        // also exits 0.
        const std::size_t errors = PrintDiagnostics(diagnostics);
        char seconds[32];
        // 1.23456 prints as 1.235, without touching the number format of `out`.
        std::snprintf(seconds, sizeof seconds, "%.3f", summary.seconds);
        if (errors == 0)
        {
            out << "ok: ";
        }
        else
        {
            out << errors << (errors == 1 ? " error: " : " errors: ");
        }
        out << summary.headersRead << " headers read, " << summary.outputLines << " output lines, "
            << summary.declarationsParsed << " declarations parsed, " << summary.definitionsLoaded
            << " definitions loaded in " << seconds << " s\n";
        return errors == 0 ? ExitSuccess : ExitInputError;
    }
    catch (const Vantrel::Parser::ParserException& error)
    {
        // Printed before the throw: no summary follows, and the shell reports only the exception
        // itself.
        PrintDiagnostics(diagnostics, true);
        throw ToInputError(error);
    }
}

// Constructing the object is what adds the command. `minOperands` of 1 makes the argument parser
// refuse a run without a header, with exit code 2, before RunCheck is called.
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
        "that does not parse or load is reported as 'header(line): error: message' with exit status 1.\n"
        "With --keep-going, every such declaration is skipped to its end and reported so, in text\n"
        "order, a declaration that names a skipped one is skipped in turn, and the summary line (then\n"
        "starting with the count of errors) is printed all the same, with exit status 1; so is an\n"
        "'#include' whose file cannot be found or read, a failed '#if', '#else' or '#endif' and a bad\n"
        "macro call (the limits of preprocessing still end the run). An '#error' line in an active\n"
        "branch is reported as 'header(line): warning: #error text' and stops nothing.",
    .options = ParserOptionSpecs({JobsOptionSpec(), KeepGoingOptionSpec()}),
    .notes = ParserOptionNotes(),
    .minOperands = 1,
    .run = RunCheck,
});

} // namespace
} // namespace VantrelCli
