// The preprocessor driver: one root text in, one preprocessed text and its line map out. The row
// loop runs over a file's rows in order, hands each row to the conditional, `#undef`, `#include`
// and `#define`/expansion steps, and passes every row to the result stream. This is the top of
// the folder: it uses the files that handle each step, and none of them uses it.
#pragma once

#include "parser/preprocessor/CallRows.h"
#include "parser/preprocessor/MacroExpander.h"
#include "parser/preprocessor/MacroTable.h"
#include "parser/preprocessor/PreprocessorException.h"
#include "parser/preprocessor/Rows.h"
#include "parser/text/SourceLocation.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace CppPreprocessor2
{

class CppPreprocessorResultStream;
class MacroCallRecorder;

// A row the run went on through, with its file and line: an `#error` row in an active branch
// ("#error" and its text, a warning), or in a run that keeps going an `#include` whose file it could
// not find or read (the error it would have raised).
struct PreprocessorReport
{
    std::u16string message;
    General::SourceLocation location;
    bool error = false;
};

// A macro defined at the end of a run, with texts of its own: the run's files go with the run.
struct EndMacro
{
    std::u16string name;
    // The file of the definition in force (an index into MacroEndState::files) and its 1-based
    // line. The symbols of a parse are defined by the root text, under its name.
    std::uint32_t file = 0;
    std::uint32_t line = 0;
    bool functionLike = false;
    bool variadic = false;
    std::vector<std::u16string> parameters;
    // The replacement text as written, trimmed.
    std::u16string replacement;
    // An object-like macro's name alone expanded under the macros at the end, trimmed; empty with
    // `expansionFailure` (the expander's message) set when the expansion fails.
    std::u16string expansion;
    std::u16string expansionFailure;
};

// A name whose `const int` row was produced by a definition that is not in force at the end: the
// end removes its constant, or gives it the value of the definition in force.
struct EndConstant
{
    std::u16string name;
    // The file (an index into MacroEndState::files) and line of the `const int` row.
    std::uint32_t file = 0;
    std::uint32_t line = 0;
    // The value the `const int` row of the definition in force would have; none when the name is
    // not defined at the end or its definition is no integer constant.
    std::optional<std::u16string> value;
};

// The macros at the end of a run.
struct MacroEndState
{
    // The lowercased file names, as the line map has them.
    std::vector<std::u16string> files;
    // In the order their definitions in force were made.
    std::vector<EndMacro> macros;
    std::vector<EndConstant> constants;
};

// Includes nested deeper than this stop the run with an error instead of exhausting the stack.
inline constexpr std::uint32_t MaxIncludeDepth = 200;

// The state of one Preprocess call, shared by every file of the run.
struct PreprocessorContext
{
    PreprocessorContext(const std::vector<std::u16string>& includePaths,
                        CppPreprocessorResultStream& resultStream, FileLoaderBase& includeLoader)
        : paths(includePaths), stream(resultStream), expander(symbols), files(includeLoader),
          rowExpander(expander, rowTexts)
    {
    }
    PreprocessorContext(const PreprocessorContext&) = delete;
    PreprocessorContext& operator=(const PreprocessorContext&) = delete;

    // The include directories, searched in order after the includer's and the start directory.
    const std::vector<std::u16string>& paths;
    CppPreprocessorResultStream& stream;
    // The start directory while the outermost file is processed; empty before.
    std::u16string rootDirectory;
    // The macros of the run; a definition made in one file is seen by every later row. The table
    // also remembers the names whose `const int` row has been produced.
    MacroTable symbols;
    // Expands with `symbols` for every row, condition and `#define` value of the run.
    MacroExpander expander;
    // Every included file; owns the texts that rows, macros and the stream point into.
    FileCache files;
    // The texts the row loop gives rows (expansions, `const int` declarations); macros defined
    // in expanded rows point into them.
    RowTextStore rowTexts;
    // The expansion step of every row that is no definition.
    RowExpander rowExpander;
    // Files being processed right now, the root text included.
    std::uint32_t includeDepth = 0;
    // The files whose rows the run has begun to process, the root text included.
    std::unordered_set<const TextFileRowCollection*> filesRead;
    // Where the reports of the run go, in row order; none are kept when null.
    std::vector<PreprocessorReport>* reports = nullptr;
    // The errors of a row are reported to `reports` and the row skipped instead of ending the run
    // (only when `reports` is set): an `#include` whose file cannot be found, read or loaded, an
    // unmatched `#endif` or `#else`, an `#if` that does not evaluate (its condition counts as
    // false), a bad macro call; so is a file that ends inside a conditional block. The limits
    // (PreprocessorLimitError) still end it.
    bool keepGoing = false;
    // The recorder of the run's watched calls; null when none are watched.
    MacroCallRecorder* recorder = nullptr;
};

class CppPreprocessor
{
public:
    // Preprocesses `fileData`, known as `fileName` in directory `startDirectory`, searching
    // includes in `paths` after the includer's and the start directory. Every row reaches
    // `result`, which is finished at the end. `fileData` must stay alive until then. Raises
    // CppPreprocessor2Exception with the file and line of the failing row; `result` is not
    // finished then. `reports`, when given, receives the warnings of the run, those before a
    // failure included, and with `keepGoing` the errors it went on through (those that
    // PreprocessorContext::keepGoing lists), each row skipped. `endState`, when given, receives the
    // macros at the end of the run; `recorder`, when given, the calls of the macros it watches.
    static void Preprocess(const std::u16string& startDirectory, const std::u16string& fileName,
                           const std::u16string& fileData, const std::vector<std::u16string>& paths,
                           CppPreprocessorResultStream& result,
                           std::vector<PreprocessorReport>* reports = nullptr,
                           MacroEndState* endState = nullptr, MacroCallRecorder* recorder = nullptr,
                           bool keepGoing = false);
    // As above, with included files read through `includeLoader` instead of from disk.
    static void Preprocess(const std::u16string& startDirectory, const std::u16string& fileName,
                           const std::u16string& fileData, const std::vector<std::u16string>& paths,
                           CppPreprocessorResultStream& result, FileLoaderBase& includeLoader,
                           std::vector<PreprocessorReport>* reports = nullptr,
                           MacroEndState* endState = nullptr, MacroCallRecorder* recorder = nullptr,
                           bool keepGoing = false);

    // The row loop over the rows of one file in `directory`; includes are processed in place,
    // recursively. Raises "Couldn't find matching #endif for #if/#ifdef/#ifndef" when the file ends
    // inside a conditional block; an error without location gets the file name and the row's line.
    // The rows are only read; the loop works on a copy of each row in turn.
    static void ProcessFileRows(PreprocessorContext& context, const std::u16string& directory,
                                const TextFileRowCollection& rows);
};

} // namespace CppPreprocessor2
