// The object a host creates to read C/C++ headers: it keeps the include directories, the
// predefined symbols, the path of an optional preprocessed-output file and the layout target between
// calls, composes the root text that defines the symbols and includes the requested headers, and
// runs the pipeline over it: preprocessing, parsing, and loading the declarations into a tree of
// definitions. It keeps the type registry of its last parse, so that single function declarations
// can later be parsed against that parse's types.
//
// A FileParser is used by one thread at a time; parses of different FileParsers may run in different
// threads at once. A parse may itself use worker threads (SetJobs), which end before it returns.
#pragma once

#include "vantrel/parser/DefinitionFileLineCollection.h"
#include "vantrel/parser/Definitions.h"
#include "vantrel/parser/Diagnostic.h"
#include "vantrel/parser/Export.h"
#include "vantrel/parser/FileParserProgress.h"
#include "vantrel/parser/Layout.h"
#include "vantrel/parser/ParserException.h"
#include "vantrel/parser/PreprocessedText.h"
#include "vantrel/parser/Text.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::Parser
{

class TypeBuilder;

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

    // Appends a directory to search for includes, after the includer's and the root directory. A
    // path may be spelled as the host spells it (`/home/me/sdk`) or with `\` separators.
    void AddIncludePath(std::u16string path);
    // Appends a symbol that the root text defines; an empty value defines it as empty.
    void AddSymbol(std::u16string name, std::u16string value);
    // Forgets the symbols; the include directories stay.
    void ClearSymbols();
    // The path of the preprocessed-output file; empty writes none. The file is written whole or not
    // at all, through a temporary file beside it. One that cannot be created is skipped; a run that
    // cannot write it whole (a full disk) raises ParserException "Unable to write file {0}: {1}"
    // (the path, the system's reason; line 0, no path) and leaves the file as it was.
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

    // `filePath` may be spelled as the host spells it (`/` separators, as FromUtf8 gives it) or with
    // `\`. It comes back unchanged (in the `\` form) when it starts with `\\` or has a drive (and is
    // longer than 2); else the first existing of the path combined with the current directory and
    // with each include directory (a relative include directory taken from the current directory).
    // Raises ParserException "Unable to find file {0}", line 0, no path, otherwise.
    std::u16string FindFilePath(const std::u16string& filePath) const;

    // The most threads a parse may use.
    static constexpr unsigned MaxJobs = 256;

    // How many threads a parse uses: the calling thread, which loads the declarations in text
    // order, and workers that parse the text ahead of it (at most three: the loading on the calling
    // thread is the slower half, so more would only hold memory). 1 parses and loads on the calling
    // thread alone, and is the default: the loading of what another core parsed is slower by about
    // what the parse ahead saves (windows.h), so more threads only cost processor time. The result
    // of a parse, its errors included, does not depend on it.
    unsigned Jobs() const;
    // Sets Jobs (at most MaxJobs); 0 is the number of processor cores.
    void SetJobs(unsigned jobs);

    // The target whose sizes `sizeof` gives in the constants of the headers (array dimensions,
    // enumerators); Win32 unless set. It does not choose the symbols: a host defines those.
    LayoutTarget Target() const { return mTarget; }
    void SetTarget(LayoutTarget target) { mTarget = target; }

    // Whether a parse goes on past a declaration it cannot read; off unless set. Off, the first
    // failure ends the parse as a ParserException. On, a top-level declaration that does not parse
    // or load is skipped to its end (its `;`, or a `}` that no declarator follows) and reported in
    // Diagnostics, and the parse goes on: the tree holds every other declaration, and a declaration
    // that names a skipped one is skipped and reported in its turn, so that no definition refers to
    // one the tree does not hold. A bad member of an `extern "C"` block skips only itself; a bad
    // member of a namespace skips the whole namespace. A preprocessor error is reported at its row,
    // which is skipped, and the run goes on: an `#include` whose file cannot be found or read, an
    // unmatched `#endif` or `#else`, an `#if` that does not evaluate (counted as false), a bad macro
    // call, a header that ends inside a conditional block. Only a limit (includes or expansions
    // nested too deep, an expansion or the run past its budget) still ends it.
    bool KeepGoing() const { return mKeepGoing; }
    void SetKeepGoing(bool keepGoing) { mKeepGoing = keepGoing; }

    // What the last Parse, ParseLoadedFile, PreprocessAndParseLoadedFile or Preprocess reported,
    // also when it raised: the preprocessor's warnings (an `#error` line in an active branch, as
    // "#error" and its text) and, with keep-going, the errors it went on past, in row order, then
    // the skipped declarations of a keep-going parse in
    // text order, each an error with its header, line and message. Without keep-going, a failure
    // is the last entry as well as the ParserException raised.
    const std::vector<Diagnostic>& Diagnostics() const { return mDiagnostics; }

    // Parses `filePaths` (each resolved as FindFilePath does) into a tree of definitions: the root
    // text is preprocessed, every declaration parsed and loaded, and forward declarations completed.
    // `fileLineCollection` receives the parse's line map, for the header and line of each definition;
    // it serves this one parse. Reports the stages to the progress sink. Raises ParserException with
    // the message, header and line of the first failure; with KeepGoing, only for a failure that
    // leaves no text to parse (a header not found, a preprocessor error it cannot go on past).
    std::shared_ptr<const IRootNamespace> Parse(DefinitionFileLineCollection& fileLineCollection,
                                                const std::vector<std::u16string>& filePaths);
    std::shared_ptr<const IRootNamespace> Parse(DefinitionFileLineCollection& fileLineCollection,
                                                const std::u16string& filePath);
    // The same from the text of a root file, taken to be the file `loadedFilePath` (its directory
    // is where includes are searched first).
    std::shared_ptr<const IRootNamespace>
    PreprocessAndParseLoadedFile(DefinitionFileLineCollection& fileLineCollection,
                                 const std::u16string& loadedFile, const std::u16string& loadedFilePath);
    // Parses and loads a text that needs no preprocessing; no progress reports, no output file, and
    // errors carry no location.
    std::shared_ptr<const IRootNamespace> ParseLoadedFile(const std::u16string& loadedFile);
    // One function declaration ("int f(int);", with or without the ';', optionally after an access
    // specifier and ':') against the types of the last parse that reached loading; the function's
    // qualifier must name a namespace, class, struct or interface of that parse, which becomes its
    // parent, and it is added to nothing. Raises InvalidOperationException "A file must have been
    // parsed to attempt to parse an additional function" before any parse, ArgumentException
    // "Function definition is empty" (argument "function") for an empty text, and ParserException
    // "Unable to parse function declaration {0}" (or "... {0} - {1}" with the parser's message) for
    // a text that does not parse, or the loader's errors.
    std::shared_ptr<const IFunction> ParseFunction(const std::u16string& function);

    // Runs the preprocessing stage of a parse alone: the same root text, the same progress reports,
    // the preprocessed-output file written when set. Raises ParserException with the header and
    // line of a preprocessor error.
    PreprocessedText Preprocess(const std::vector<std::u16string>& filePaths) const;

private:
    // The registry of the last parse that reached loading; it keeps that parse's tree alive.
    std::shared_ptr<TypeBuilder> mTypeBuilder;
    IFileParserProgress* mProgress = nullptr;
    std::vector<std::u16string> mAdditionalIncludeDirectories;
    std::vector<DefineSymbol> mDefineSymbols;
    std::u16string mOutputPreprocessorFile;
    LayoutTarget mTarget = LayoutTarget::Win32;
    // 0: the number of processor cores.
    unsigned mJobs = 1;
    bool mKeepGoing = false;
    // Set by Preprocess too, which changes no setting.
    mutable std::vector<Diagnostic> mDiagnostics;
};

namespace Debug
{

class VANTREL_PARSER_API DebugHelper
{
public:
    // Kept for hosts written against earlier versions; it has no effect.
    static void EnableMemoryReporting();
};

} // namespace Debug

} // namespace Vantrel::Parser
