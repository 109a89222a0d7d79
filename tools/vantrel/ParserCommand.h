// What the parser subcommands share: their common options (-I, -D, --msvc, --target, --progress, and
// --jobs and --keep-going for those that parse) and the FileParser set up from them, the stage
// reports and the diagnostics on stderr, and parser errors as the shell prints them. The shell itself knows
// none of these options.
#pragma once

#include "Cli.h"
#include "vantrel/parser/Diagnostic.h"
#include "vantrel/parser/FileParser.h"
#include "vantrel/parser/FileParserProgress.h"
#include "vantrel/parser/ParserException.h"

#include <cstddef>
#include <string>
#include <vector>

namespace VantrelCli
{

// The option table of a parser command: -I DIR, -D NAME[=VALUE], --msvc and --progress, then `own`.
std::vector<OptionSpec> ParserOptionSpecs(std::vector<OptionSpec> own = {});

// The --jobs option of the commands that parse (`check`, `parse`).
OptionSpec JobsOptionSpec();

// The --keep-going option of the commands that parse: skip and report the declarations that do not
// parse or load, and go on.
OptionSpec KeepGoingOptionSpec();

// Prints `diagnostics` on stderr in their order, each as `path(line): error: message` or
// `path(line): warning: message` (`vantrel: ...` without a path). With `warningsOnly` the errors are
// left out: after a run that raised, the shell prints the error raised. Returns the errors counted.
std::size_t PrintDiagnostics(const std::vector<Vantrel::Parser::Diagnostic>& diagnostics,
                             bool warningsOnly = false);

// The help text after the options of a parser command: the symbols that --msvc defines.
std::string ParserOptionNotes();

// The layout target of --target: x86 (the default) or x64; UsageError for anything else.
Vantrel::Parser::LayoutTarget TargetOption(const Invocation& invocation);

// Sets the process heap up for one parser run, before it starts; every command that preprocesses or
// parses calls it first. A run allocates and frees tens of megabytes in large blocks (file texts,
// rows, the output and line map, the parser's pool blocks). The C library would hand each freed
// large block back to the system and take fresh, zeroed pages for the next one; since the process
// ends after the run, freed memory is kept for reuse instead. The heap is also grown once, by the
// size a large run needs, and that range is offered to the system for huge pages, so that touching
// it costs a few page faults instead of thousands. Without glibc or huge pages nothing changes.
void PrepareHeapForRun();

// Prints the stage reports and their timings on stderr.
class StderrProgress : public Vantrel::Parser::IFileParserProgress
{
public:
    void OnProgress(const std::u16string& message) override;
    void OnTiming(const std::u16string& message, double seconds) override;
};

// One run of a parser command: a FileParser with the -I directories and the --msvc and -D symbols
// of the invocation, in the order given (the preset first, `-D NAME` alone with the value "1"),
// the threads of --jobs, keep-going with --keep-going, reporting to stderr with --progress, and
// the operands as the library's header paths.
class ParserRun
{
public:
    // Throws UsageError for a -D without a name, a --jobs that is not a whole number from 1 to
    // FileParser::MaxJobs, and a symbol or header that the root text cannot hold
    // (FileParser::CheckSymbol, CheckHeaderPath); then InputError, naming the header as typed, for
    // a header that is not found ("Unable to find file"), that is a directory or no regular file,
    // or that cannot be read.
    explicit ParserRun(const Invocation& invocation);
    ParserRun(const ParserRun&) = delete;
    ParserRun& operator=(const ParserRun&) = delete;

    Vantrel::Parser::FileParser& Parser() { return mParser; }
    // The stderr sink with --progress; null without.
    Vantrel::Parser::IFileParserProgress* Progress() { return mProgress; }
    const std::vector<std::u16string>& Headers() const { return mHeaders; }

private:
    StderrProgress mStderr;
    Vantrel::Parser::IFileParserProgress* mProgress;
    Vantrel::Parser::FileParser mParser;
    std::vector<std::u16string> mHeaders;
};

// Throws UsageError "the output file 'FILE' is the input header 'HEADER'" when the -o file
// `outputPath` is one of the headers that the run's operands name, however either is spelled (found
// through -I, relative, through a link or a hard link). Checked before the run, so that a run that
// would write over its own input does not start.
void RefuseOutputOverOperands(const std::string& outputPath, ParserRun& run);

// The same for every file a run read (`filePaths`, the library paths of PreprocessedText::FilePaths
// or DefinitionFileLineCollection::FilePaths), included headers too; checked after the run and
// before anything is written. A target that does not exist yet is no header.
void RefuseOutputOverFilesRead(const std::string& outputPath, const std::vector<std::u16string>& filePaths);

// A parse failure as the shell reports it: `path(line): error: message`.
InputError ToInputError(const Vantrel::Parser::ParserException& error);

} // namespace VantrelCli
