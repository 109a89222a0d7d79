// `vantrel check`: whether a set of headers is within reach of the parser before a host loads it.
// The headers are preprocessed as `vantrel preprocess` does and every declaration is parsed; one
// summary line reports what was read, and the first failure is reported with its header and line.
#include "Cli.h"
#include "vantrel/parser/Check.h"
#include "vantrel/parser/FileParser.h"
#include "vantrel/parser/Text.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace VantrelCli
{
namespace
{

// A host path (`/` separators, UTF-8) as the library's backslash path.
std::u16string LibraryPath(const std::string& hostPath)
{
    std::u16string path = Vantrel::Parser::FromUtf8(hostPath);
    std::replace(path.begin(), path.end(), u'/', u'\\');
    return path;
}

// A library path as the host writes it.
std::string HostPath(const std::u16string& libraryPath)
{
    std::string path = Vantrel::Parser::ToUtf8(libraryPath);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// Prints the stage reports on stderr.
class StderrProgress : public Vantrel::Parser::IFileParserProgress
{
public:
    void OnProgress(const std::u16string& message) override
    {
        std::cerr << Vantrel::Parser::ToUtf8(message) << "\n";
    }
    void OnTiming(const std::u16string& message, double seconds) override
    {
        char text[32];
        std::snprintf(text, sizeof text, "%.3f s", seconds);
        std::cerr << Vantrel::Parser::ToUtf8(message) << " " << text << "\n";
    }
};

int RunCheck(const Invocation& invocation, std::ostream& out)
{
    const ParserOptions& options = invocation.Parser();
    Vantrel::Parser::FileParser settings;
    for (const std::string& directory : options.includeDirectories)
    {
        settings.AddIncludePath(LibraryPath(directory));
    }
    for (const auto& [name, value] : options.symbols)
    {
        settings.AddSymbol(Vantrel::Parser::FromUtf8(name), Vantrel::Parser::FromUtf8(value));
    }
    std::vector<std::u16string> headers;
    for (const std::string& header : invocation.Positionals())
    {
        headers.push_back(LibraryPath(header));
    }

    StderrProgress progress;
    try
    {
        const Vantrel::Parser::CheckSummary summary =
            Vantrel::Parser::CheckHeaders(settings, headers, options.progress ? &progress : nullptr);
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.3f", summary.seconds);
        out << "ok: " << summary.headersRead << " headers read, " << summary.outputLines << " output lines, "
            << summary.declarationsParsed << " declarations parsed in " << seconds << " s\n";
    }
    catch (const Vantrel::Parser::ParserException& error)
    {
        throw InputError(Vantrel::Parser::ToUtf8(error.Message()), HostPath(error.FilePath()),
                         error.LineNumber());
    }
    return ExitSuccess;
}

const CommandRegistration registration(CommandSpec{
    "check",
    20,
    "whether the parser reads a set of headers: preprocess and parse every declaration",
    "HEADER...",
    "Preprocesses the headers as 'vantrel preprocess' does (a root text defines the -D and --msvc\n"
    "symbols and includes each HEADER), then parses every declaration of the preprocessed text, as\n"
    "a parse does before it builds definitions. Prints one summary line: the headers read, the\n"
    "lines of the preprocessed text, the declarations parsed (nested ones included) and the\n"
    "seconds taken. The first declaration that does not parse is reported as\n"
    "'header(line): error: message' with exit status 1.",
    true,
    {},
    1,
    RunCheck,
});

} // namespace
} // namespace VantrelCli
