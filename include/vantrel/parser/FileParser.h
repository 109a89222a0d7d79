// The object a host creates to read C/C++ headers: it keeps the include directories, the
// predefined symbols and the path of an optional preprocessed-output file between calls, composes
// the root text that defines the symbols and includes the requested headers, and runs the
// pipeline over it.
#pragma once

#include "vantrel/parser/Export.h"
#include "vantrel/parser/FileParserProgress.h"
#include "vantrel/parser/ParserException.h"
#include "vantrel/parser/PreprocessedText.h"

#include <string>
#include <utility>
#include <vector>

namespace Vantrel::Parser
{

class VANTREL_PARSER_API FileParser
{
public:
    // A predefined macro symbol: `#define Name Value`.
    class DefineSymbol
    {
    public:
        DefineSymbol(std::u16string name, std::u16string value)
            : Name(std::move(name)), Value(std::move(value))
        {
        }

        // Read-only fields spelled as the hosts of this interface know them.
        // NOLINTBEGIN(readability-identifier-naming)
        const std::u16string Name;
        const std::u16string Value;
        // NOLINTEND(readability-identifier-naming)
    };

    FileParser() = default;
    // `progress` receives the stage reports of every run; it may be null and is not owned.
    explicit FileParser(IFileParserProgress* progress) : mProgress(progress) {}

    // Appends a directory to search for includes, after the includer's and the root directory.
    void AddIncludePath(std::u16string path);
    // Appends a symbol that the root text defines; an empty value defines it as empty.
    void AddSymbol(std::u16string name, std::u16string value);
    // Forgets the symbols; the include directories stay.
    void ClearSymbols();
    // The path of the preprocessed-output file; empty writes none.
    const std::u16string& OutputPreprocessorFile() const { return mOutputPreprocessorFile; }
    void SetOutputPreprocessorFile(std::u16string path);

    const std::vector<std::u16string>& AdditionalIncludeDirectories() const
    {
        return mAdditionalIncludeDirectories;
    }
    const std::vector<DefineSymbol>& DefineSymbols() const { return mDefineSymbols; }

    // The root text names each header in one `#include "..."` line and defines each symbol in one
    // `#define` line, so neither may break those lines. These raise ParserException (line 0, no
    // path) naming the path or symbol: "Invalid header path {0}: it contains a double quote" or
    // "... a line break"; "Invalid symbol {0}: its name contains a line break" or "its value ...".
    // A parse checks every header, as resolved, and every symbol before it composes the root text.
    static void CheckHeaderPath(const std::u16string& filePath);
    static void CheckSymbol(const std::u16string& name, const std::u16string& value);

    // `filePath` unchanged when it starts with `\\` or has a drive (and is longer than 2); else the
    // first existing of the path combined with the current directory and with each include
    // directory (a relative include directory taken from the current directory). Raises
    // ParserException "Unable to find file {0}", line 0, no path, otherwise.
    std::u16string FindFilePath(const std::u16string& filePath) const;

    // Runs the preprocessing stage of a parse alone: the same root text, the same progress reports,
    // the preprocessed-output file written when set. Raises ParserException with the header and
    // line of a preprocessor error.
    PreprocessedText Preprocess(const std::vector<std::u16string>& filePaths) const;

private:
    IFileParserProgress* mProgress = nullptr;
    std::vector<std::u16string> mAdditionalIncludeDirectories;
    std::vector<DefineSymbol> mDefineSymbols;
    std::u16string mOutputPreprocessorFile;
};

} // namespace Vantrel::Parser
