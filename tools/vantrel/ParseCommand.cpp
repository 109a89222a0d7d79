// `vantrel parse`: the tree of definitions of a set of headers, as an outline for a person or as the
// JSON document that binding generators read (docs/json-format.md).
#include "Cli.h"
#include "JsonWriter.h"
#include "OutlineWriter.h"
#include "ParserCommand.h"
#include "vantrel/parser/DefinitionFileLineCollection.h"
#include "vantrel/parser/FileParser.h"
#include "vantrel/parser/Text.h"

#include <fstream>
#include <memory>
#include <unordered_map>

namespace VantrelCli
{
namespace
{

// The host path of each header the line map names, resolved once per header.
class HostPaths
{
public:
    const std::string& Of(const std::u16string& libraryPath)
    {
        auto it = mPaths.find(libraryPath);
        if (it == mPaths.end())
        {
            it = mPaths.emplace(libraryPath, Vantrel::Parser::ResolveHostPath(libraryPath)).first;
        }
        return it->second;
    }

private:
    std::unordered_map<std::u16string, std::string> mPaths;
};

int RunParse(const Invocation& invocation, std::ostream& out)
{
    PrepareHeapForRun();
    ParserRun run(invocation);
    Vantrel::Parser::DefinitionFileLineCollection locations;
    std::shared_ptr<const Vantrel::Parser::IRootNamespace> root;
    try
    {
        root = run.Parser().Parse(locations, run.Headers());
    }
    catch (const Vantrel::Parser::ParserException& error)
    {
        PrintDiagnostics(run.Parser().Diagnostics(), true);
        throw ToInputError(error);
    }
    // A keep-going parse writes the tree of what it read, and fails the run.
    const int status = PrintDiagnostics(run.Parser().Diagnostics()) == 0 ? ExitSuccess : ExitInputError;

    // The output file is made only once the parse has succeeded, so a failed run leaves none.
    const std::string outputPath = invocation.Value("-o", "");
    std::ofstream file;
    if (!outputPath.empty())
    {
        file.open(outputPath, std::ios::binary);
        if (!file)
        {
            throw InputError("cannot write '" + outputPath + "'");
        }
    }
    std::ostream& target = outputPath.empty() ? out : file;
    if (invocation.Has("--json"))
    {
        HostPaths paths;
        JsonDocument document;
        document.target = run.Parser().Target();
        document.headers = invocation.Positionals();
        document.hostPath = [&paths](const std::u16string& libraryPath) { return paths.Of(libraryPath); };
        WriteJson(target, *root, locations, document);
    }
    else
    {
        WriteOutline(target, *root, locations, run.Parser().Target());
    }
    if (!target.flush())
    {
        throw InputError("cannot write '" +
                         (outputPath.empty() ? std::string("standard output") : outputPath) + "'");
    }
    return status;
}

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
        "typedef targets, constant values, and pack, size and alignment of records for the --target).\n"
        "With --json, writes the document 'vantrel-definitions' version 1 instead: every definition in\n"
        "a flat list with numeric ids, as docs/json-format.md describes. The first declaration that does\n"
        "not parse or load is reported as 'header(line): error: message' with exit status 1.\n"
        "With --keep-going, every such declaration is skipped to its end and reported so, in text\n"
        "order, a declaration that names a skipped one is skipped in turn, and the tree of the rest is\n"
        "written all the same, with exit status 1. An '#error' line in an active branch is reported as\n"
        "'header(line): warning: #error text' and stops nothing.\n"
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
        {"-o", "FILE", "write to FILE instead of standard output", false},
    }),
    .notes = ParserOptionNotes(),
    .minOperands = 1,
    .run = RunParse,
});

} // namespace
} // namespace VantrelCli
