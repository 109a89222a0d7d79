// What the parser subcommands share: host and library paths, a FileParser set up from the common
// options, the stage reports on stderr, and parser errors as the shell prints them.
#pragma once

#include "Cli.h"
#include "vantrel/parser/FileParser.h"
#include "vantrel/parser/FileParserProgress.h"
#include "vantrel/parser/ParserException.h"

#include <string>
#include <vector>

namespace VantrelCli
{

// A host path (`/` separators, UTF-8) as the library's backslash path, and back.
std::u16string LibraryPath(const std::string& hostPath);
std::string HostPath(const std::u16string& libraryPath);

// The command's operands as library paths.
std::vector<std::u16string> LibraryPaths(const std::vector<std::string>& hostPaths);

// Gives a parser the -I directories and the -D / --msvc symbols, in the order given.
void ApplyParserOptions(const ParserOptions& options, Vantrel::Parser::FileParser& parser);

// A parse failure as the shell reports it: `path(line): error: message`.
InputError ToInputError(const Vantrel::Parser::ParserException& error);

// Prints the stage reports and their timings on stderr.
class StderrProgress : public Vantrel::Parser::IFileParserProgress
{
public:
    void OnProgress(const std::u16string& message) override;
    void OnTiming(const std::u16string& message, double seconds) override;
};

} // namespace VantrelCli
