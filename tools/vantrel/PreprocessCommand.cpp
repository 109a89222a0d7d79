// `vantrel preprocess`: the text the declaration parser would see for a set of headers, one
// `file(line) : text` row per source line, produced by the library's own preprocessing stage over
// the same root text that a parse composes.
#include "Cli.h"
#include "ParserCommand.h"
#include "vantrel/parser/FileParser.h"
#include "vantrel/parser/Text.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

namespace VantrelCli
{
namespace
{

// The -o file of a run. It is opened for appending up front, because the library skips a file it
// cannot create and the user must hear of that; a file that this made is removed again unless the
// run keeps it, so that a failed run leaves nothing behind and an existing file as it was.
class OutputFile
{
public:
    // Throws InputError when the file cannot be written.
    explicit OutputFile(std::string path) : mPath(std::move(path))
    {
        std::error_code error;
        // A link that points nowhere exists as a name: what it would make is not removed through it.
        const bool existed = std::filesystem::exists(std::filesystem::symlink_status(mPath, error));
        if (!std::ofstream(mPath, std::ios::out | std::ios::app))
        {
            throw InputError("cannot write '" + mPath + "'");
        }
        mCreated = !existed;
    }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile()
    {
        if (mCreated && !mKept)
        {
            std::error_code ignored;
            std::filesystem::remove(mPath, ignored);
        }
    }

    const std::string& Path() const { return mPath; }
    // The run succeeded: the file stays.
    void Keep() { mKept = true; }

private:
    std::string mPath;
    bool mCreated = false;
    bool mKept = false;
};

// Throws UsageError when `outputFile` is one of the headers the run reads: the same file, however
// either is spelled (found through -I, relative, through a link). Headers that are not found are
// left to the run, which reports them.
void RefuseOutputOverInput(const std::string& outputFile, ParserRun& run)
{
    for (const std::u16string& header : run.Headers())
    {
        std::u16string resolved;
        try
        {
            resolved = run.Parser().FindFilePath(header);
        }
        catch (const Vantrel::Parser::ParserException&)
        {
            continue;
        }
        std::error_code error;
        if (std::filesystem::equivalent(outputFile, Vantrel::Parser::ToHostPath(resolved), error))
        {
            throw UsageError("the output file '" + outputFile + "' is the input header '" +
                             Vantrel::Parser::ToHostPath(header) + "'");
        }
    }
}

int RunPreprocess(const Invocation& invocation, std::ostream& out)
{
    PrepareHeapForRun();
    ParserRun run(invocation);
    std::optional<OutputFile> outputFile;
    if (invocation.Has("-o"))
    {
        RefuseOutputOverInput(invocation.Value("-o", std::string()), run);
        outputFile.emplace(invocation.Value("-o", std::string()));
        run.Parser().SetOutputPreprocessorFile(Vantrel::Parser::FromHostPath(outputFile->Path()));
    }
    try
    {
        const Vantrel::Parser::PreprocessedText preprocessed = run.Parser().Preprocess(run.Headers());
        PrintDiagnostics(run.Parser().Diagnostics());
        if (outputFile)
        {
            outputFile->Keep();
        }
        else
        {
            preprocessed.Write(out);
        }
    }
    catch (const Vantrel::Parser::ParserException& error)
    {
        PrintDiagnostics(run.Parser().Diagnostics(), true);
        throw ToInputError(error);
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
