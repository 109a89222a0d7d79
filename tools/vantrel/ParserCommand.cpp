// The shared pieces of the parser subcommands.
#include "ParserCommand.h"

#include "vantrel/parser/Text.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace VantrelCli
{

std::u16string LibraryPath(const std::string& hostPath)
{
    std::u16string path = Vantrel::Parser::FromUtf8(hostPath);
    std::replace(path.begin(), path.end(), u'/', u'\\');
    return path;
}

std::string HostPath(const std::u16string& libraryPath)
{
    std::string path = Vantrel::Parser::ToUtf8(libraryPath);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::vector<std::u16string> LibraryPaths(const std::vector<std::string>& hostPaths)
{
    std::vector<std::u16string> paths;
    paths.reserve(hostPaths.size());
    for (const std::string& path : hostPaths)
    {
        paths.push_back(LibraryPath(path));
    }
    return paths;
}

void ApplyParserOptions(const ParserOptions& options, Vantrel::Parser::FileParser& parser)
{
    for (const std::string& directory : options.includeDirectories)
    {
        parser.AddIncludePath(LibraryPath(directory));
    }
    for (const auto& [name, value] : options.symbols)
    {
        parser.AddSymbol(Vantrel::Parser::FromUtf8(name), Vantrel::Parser::FromUtf8(value));
    }
}

InputError ToInputError(const Vantrel::Parser::ParserException& error)
{
    return InputError(Vantrel::Parser::ToUtf8(error.Message()), HostPath(error.FilePath()),
                      error.LineNumber());
}

void StderrProgress::OnProgress(const std::u16string& message)
{
    std::cerr << Vantrel::Parser::ToUtf8(message) << "\n";
}

void StderrProgress::OnTiming(const std::u16string& message, double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f s", seconds);
    std::cerr << Vantrel::Parser::ToUtf8(message) << " " << text << "\n";
}

} // namespace VantrelCli
