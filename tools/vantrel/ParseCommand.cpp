// `vantrel parse`: the tree of definitions of a set of headers, as an outline for a person or as the
// JSON document that binding generators read (docs/json-format.md).
#include "Cli.h"
#include "OutlineWriter.h"
#include "ParserCommand.h"
#include "vantrel/parser/DefinitionFileLineCollection.h"
#include "vantrel/parser/DefinitionsJson.h"
#include "vantrel/parser/FileParser.h"

#include <memory>
#include <optional>

namespace VantrelCli
{
namespace
{

// The steps run in a fixed order: heap setup, option and header checks, the parse, then the
// output. Wrong use and unreadable headers leave as exceptions from the ParserRun constructor,
// before any parsing. The result is ExitInputError when a keep-going parse recorded at least one
// error, although the tree is still written; a parse that raises leaves through ToInputError and
// writes no tree.
int RunParse(const Invocation& invocation, std::ostream& out)
{
    // Comes before ParserRun so that the parser's own allocations already fall under the new heap
    // thresholds.
    PrepareHeapForRun();
    ParserRun run(invocation);
    if (invocation.Has("-o"))
    {
        // Only the operands can be compared at this point; which headers they include is known
        // after the parse, so a second check follows there.
        RefuseOutputOverOperands(invocation.Value("-o", ""), run);
    }
    // Declared outside the try block because the parse fills it and the output check, the outline
    // and the JSON document all read it afterwards.
    Vantrel::Parser::DefinitionFileLineCollection locations;
    std::shared_ptr<const Vantrel::Parser::IRootNamespace> root;
    try
    {
        root = run.Parser().Parse(locations, run.Headers());
    }
    catch (const Vantrel::Parser::ParserException& error)
    {
        // Warnings gathered before the failure are still shown; errors are left out because the
        // exception thrown next carries the one that ended the run.
        PrintDiagnostics(run.Parser().Diagnostics(), true);
        throw ToInputError(error);
    }
    // A keep-going parse writes the tree of what it read, and fails the run.
    const int status = PrintDiagnostics(run.Parser().Diagnostics()) == 0 ? ExitSuccess : ExitInputError;

    // The output file is made only once the parse has succeeded, so a failed run leaves none.
    const std::string outputPath = invocation.Value("-o", "");
    // Lives until the function returns, because `target` below may refer to the stream inside it.
    std::optional<OutputFile> file;
    if (!outputPath.empty())
    {
        // Now covers included headers as well. It has to precede the emplace, so that a refused
        // path never gets as far as an output file.
        RefuseOutputOverFilesRead(outputPath, locations.FilePaths());
        file.emplace(outputPath);
    }
    std::ostream& target = file ? file->Stream() : out;
    if (invocation.Has("--json"))
    {
        Vantrel::Parser::DefinitionsJsonOptions options;
        options.target = run.Parser().Target();
        // The operands as the user typed them, not the converted paths of run.Headers().
        options.headers = invocation.Positionals();
        // This and the diagnostics are passed as addresses, so `locations` and `run` must stay
        // alive and unchanged until the writer returns.
        options.locations = &locations;
        options.diagnostics = &run.Parser().Diagnostics();
        // The document is written on several threads unless --jobs says how many: they pay off
        // there, where the parse's do not.
        options.jobs = invocation.Has("--jobs") ? run.Parser().Jobs() : 0;
        Vantrel::Parser::WriteDefinitionsJson(*root, target, options);
    }
    else
    {
        WriteOutline(target, *root, locations, run.Parser().Target(), invocation.Has("--all"));
    }
    if (file)
    {
        // Comes after the last write, since committing is what puts the finished file in place; an
        // exception from either writer skips it.
        file->Commit();
    }
    // With --keep-going this can be a failure status although the output was written and committed
    // in full.
    return status;
}

// Built during static initialization, which also runs ParserOptionSpecs and ParserOptionNotes.
// Those helpers must therefore not rely on dynamically initialized globals of other source files,
// whose order of construction is unspecified.
const CommandRegistration Registration({
    .name = "parse",
    .order = 15,
    .summary = "the tree of definitions of a set of headers, as an outline or as JSON",
    .operands = "HEADER...",
    .description =
        "Preprocesses the headers (a root text defines the -D and --msvc symbols and includes each\n"
        "HEADER), parses every declaration and loads it into definitions: namespaces, classes, structs,\n"
        "interfaces, unions, enums, functions, function pointers, variables, constants and typedefs.\n"
        "Writes the tree as an outline, one line per definition indented by nesting:\n"
        "'kind name  (header:line)' and the facts to scan for (signatures and calling conventions,\n"
        "typedef targets, constant values, and pack, size and alignment of records for the --target);\n"
        "the constants of the -D and --msvc symbols, which no header declares, only with --all.\n"
        "After the definitions, one line per macro defined at the end of the headers: '#define NAME\n"
        "= 42 (unsigned long)' for a value and its C type, '#define NAME -> ::CreateFileW' for a name\n"
        "of the tree, '#define NAME(a, b)' for a function-like macro, '#define NAME: not a value\n"
        "(reason)' otherwise, each with its '(header:line)'; those of the symbols only with --all.\n"
        "With --json, writes the document 'vantrel-definitions' version 2 instead: every definition in\n"
        "a flat list with numeric ids, as docs/json-format.md describes. The first declaration that does\n"
        "not parse or load is reported as 'header(line): error: message' with exit status 1.\n"
        "With --keep-going, every such declaration is skipped to its end and reported so, in text\n"
        "order, a declaration that names a skipped one is skipped in turn, and the tree of the rest is\n"
        "written all the same, with exit status 1; so is an '#include' whose file cannot be found or\n"
        "read, a failed '#if', '#else' or '#endif' and a bad macro call (the limits of preprocessing\n"
        "still end the run). An '#error' line in an active branch is reported as 'header(line):\n"
        "warning: #error text' and stops nothing.\n"
        "\n"
        "Headers are read as C unless __cplusplus is defined: '-D __cplusplus=199711L' (the value MSVC\n"
        "gives it by default) reads them as C++, as a C++ compiler sees them. Their '#ifdef __cplusplus'\n"
        "branches then count: 'extern \"C\"' blocks around the C declarations, references, and COM\n"
        "interfaces as structs that derive from IUnknown with pure virtual member functions, instead\n"
        "of C structs with an lpVtbl pointer to a table of function pointers.",
    .options = ParserOptionSpecs({
        JobsOptionSpec(),
        KeepGoingOptionSpec(),
        {"--json", "", "write the JSON document instead of the outline", false},
        {"--all", "", "list the -D and --msvc symbols in the outline too", false},
        {"-o", "FILE", "write to FILE instead of standard output", false},
    }),
    .notes = ParserOptionNotes(),
    .minOperands = 1,
    .run = RunParse,
});

} // namespace
} // namespace VantrelCli
