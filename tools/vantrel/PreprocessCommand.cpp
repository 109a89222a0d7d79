// `vantrel preprocess`: the text the declaration parser would see for a set of headers, one
// `file(line) : text` row per source line, produced by the library's own preprocessing stage over
// the same root text that a parse composes.
#include "Cli.h"
#include "ParserCommand.h"
#include "vantrel/parser/FileParser.h"
#include "vantrel/parser/Text.h"

#include <chrono>
#include <optional>
#include <string>

namespace VantrelCli
{
namespace
{

// The rows go to stdout, or with -o to a file that is put in place only once all of them are
// written; an -o file that the run read (a header named or included) is refused before it is.
int RunPreprocess(const Invocation& invocation, std::ostream& out)
{
    PrepareHeapForRun();
    ParserRun run(invocation);
    std::optional<OutputFile> outputFile;
    if (invocation.Has("-o"))
    {
        const std::string& outputPath = invocation.Value("-o", std::string());
        RefuseOutputOverOperands(outputPath, run);
        // Made before the run, so that a file that cannot be written is told before the work.
        outputFile.emplace(outputPath);
    }
    Vantrel::Parser::PreprocessedText preprocessed;
    try
    {
        preprocessed = run.Parser().Preprocess(run.Headers());
        PrintDiagnostics(run.Parser().Diagnostics());
    }
    catch (const Vantrel::Parser::ParserException& error)
    {
        PrintDiagnostics(run.Parser().Diagnostics(), true);
        throw ToInputError(error);
    }
    if (!outputFile)
    {
        preprocessed.Write(out);
        return ExitSuccess;
    }
    RefuseOutputOverFilesRead(outputFile->Path(), preprocessed.FilePaths());
    const auto start = std::chrono::steady_clock::now();
    if (run.Progress() != nullptr)
    {
        run.Progress()->OnProgress(u"Writing preprocessed file...");
    }
    preprocessed.Write(outputFile->Stream());
    outputFile->Commit();
    if (run.Progress() != nullptr)
    {
        run.Progress()->OnTiming(
            u"Finished writing preprocessed file:",
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return ExitSuccess;
}

const CommandRegistration Registration({
    .name = "preprocess",
    .order = 10,
    .summary = "the preprocessed text the parser sees, one 'file(line) : text' row per source line",
    .operands = "HEADER...",
    .description =
        "Preprocesses the headers as a parse does: a root text defines the -D and --msvc symbols and\n"
        "includes each HEADER, then every source line of every included file becomes one row\n"
        "'file(line) : text'. Rows the preprocessor removes (directives, inactive regions, comments)\n"
        "are empty; integer-valued #define constants become 'const int NAME = VALUE;'. The rows go to\n"
        "stdout in UTF-8, or to FILE with -o.",
    .options = ParserOptionSpecs({{"-o", "FILE", "write the rows to FILE instead of stdout", false}}),
    .notes = ParserOptionNotes(),
    .minOperands = 1,
    .run = RunPreprocess,
});

} // namespace
} // namespace VantrelCli
