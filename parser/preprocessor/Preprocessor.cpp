// The preprocessor's entry point and its row loop: every row of a file goes through the
// conditional, `#undef`, `#include` and `#define`/expansion steps in that order and then to the
// result stream, so the output has exactly one line per source row. In an inactive region only
// the conditional directives take the steps; every other row goes out empty at once.
#include "parser/preprocessor/Preprocessor.h"

#include "parser/platform/Text.h"
#include "parser/preprocessor/Conditionals.h"
#include "parser/preprocessor/DefineDirectives.h"
#include "parser/preprocessor/Includes.h"
#include "parser/preprocessor/MacroCallRecorder.h"
#include "parser/preprocessor/MacroValues.h"
#include "parser/preprocessor/Output.h"
#include "parser/preprocessor/Pragmas.h"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace CppPreprocessor2
{
namespace
{

// Holds the start directory in the context while the outermost file is processed, counts the
// nesting of files, and lets only the first reading of a file's rows in the run grow the
// expansion budget: a header that includes itself, or is included again, earns no more of it.
class FileScope
{
public:
    FileScope(PreprocessorContext& context, const std::u16string& directory,
              const TextFileRowCollection& rows)
        : mContext(context), mSetsRoot(context.rootDirectory.empty()),
          mCountedInput(context.expander.CountsInput())
    {
        if (mSetsRoot)
        {
            mContext.rootDirectory = directory;
        }
        ++mContext.includeDepth;
        mContext.expander.CountInput(mContext.filesRead.insert(&rows).second);
    }
    FileScope(const FileScope&) = delete;
    FileScope& operator=(const FileScope&) = delete;
    ~FileScope()
    {
        mContext.expander.CountInput(mCountedInput);
        --mContext.includeDepth;
        if (mSetsRoot)
        {
            mContext.rootDirectory.clear();
        }
    }

private:
    PreprocessorContext& mContext;
    bool mSetsRoot;
    bool mCountedInput;
};

// The row's include path when it is an `#include "..."` or `#include <...>` row; empty otherwise.
Parsing::StringRange IncludePath(const TextFileRow& row)
{
    if (*row.range.begin != u'#')
    {
        return {};
    }
    IncludeParser parser;
    Parsing::TryParse(parser, row.range);
    return parser.path;
}

std::u16string DecimalText(std::uint32_t value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// True when the run keeps going past `error`: it is then reported at its own location, or at
// `location` when it has none. Otherwise the caller raises it.
bool ReportedToGoOn(PreprocessorContext& context, const CppPreprocessor2Exception& error,
                    const General::SourceLocation& location)
{
    if (!context.keepGoing || context.reports == nullptr)
    {
        return false;
    }
    const bool located = !error.FileName().empty() && error.LineNumber() != 0;
    context.reports->push_back({error.What(), located ? error.Location() : location, true});
    return true;
}

// Finds the file that an `#include` row names and runs the row loop over its rows, so that they
// reach the stream before the `#include` row. In a run that keeps going, a file that cannot be
// found, read or loaded is reported at the row (`includer`, `line`) or at its own failing line, and
// the row is skipped: nothing of the run's state depends on it yet.
void ProcessInclude(PreprocessorContext& context, const std::u16string& directory, Parsing::StringRange path,
                    const std::u16string& includer, std::uint32_t line)
{
    IncludedFile file;
    try
    {
        file = FindInclude(context.files, directory, context.rootDirectory, context.paths, path);
    }
    catch (const CppPreprocessor2Exception& error)
    {
        if (!ReportedToGoOn(context, error, {includer, line}))
        {
            throw;
        }
        return;
    }
    if (context.includeDepth >= MaxIncludeDepth)
    {
        throw PreprocessorLimitError(u"Includes nested deeper than " + DecimalText(MaxIncludeDepth) +
                                     u" levels at file " + Platform::AsciiLower(file.path));
    }
    CppPreprocessor::ProcessFileRows(context, file.directory, *file.rows);
}

// '#' 'error' text: the message of an `#error` row ("#error" and its text); none for another row.
std::optional<std::u16string> ErrorDirectiveMessage(Parsing::StringRange row)
{
    const char16_t* p = Parsing::SkipSpace(row.begin, row.end);
    if (p == row.end || *p != u'#')
    {
        return std::nullopt;
    }
    p = Parsing::SkipSpace(p + 1, row.end);
    const char16_t* keywordEnd = Parsing::WordEnd(p, row.end);
    constexpr std::u16string_view error = u"error";
    if (std::u16string_view(p, static_cast<std::size_t>(keywordEnd - p)) != error)
    {
        return std::nullopt;
    }
    const Parsing::StringRange text = Parsing::Trimmed(Parsing::StringRange{keywordEnd, row.end});
    std::u16string message(u"#error");
    if (!text.Empty())
    {
        message += u' ';
        message.append(text.begin, text.end);
    }
    return message;
}

// The row loop's steps for `row`, the working copy of `rows[index]`, before it goes to the stream:
// the conditional step, then `#undef`, `#include`, `#define` or expansion, and last the emptying
// of directive rows other than `#pragma pack`. Returns the index of the last row that a macro call
// over several rows took in (`index` when none).
std::size_t ProcessRow(PreprocessorContext& context, const std::u16string& directory,
                       IfBlockHandler& conditions, TextFileRow& row, const TextFileRowCollection& rows,
                       std::size_t index)
{
    TextFileRowIfHandlerLineReader reader(row);
    conditions.Process(reader, context.expander);
    if (row.IsEmpty() || ProcessUndefRow(context.symbols, row))
    {
        return index;
    }
    // An `#error` the headers hit for a compiler they do not know is not fatal: it is reported, and
    // the row takes the steps of any other directive row.
    if (context.reports != nullptr)
    {
        if (std::optional<std::u16string> message = ErrorDirectiveMessage(row.range))
        {
            context.reports->push_back({std::move(*message), {rows.FileName(), row.lineNumber}});
        }
    }
    const Parsing::StringRange includePath = IncludePath(row);
    if (!includePath.Empty())
    {
        ProcessInclude(context, directory, includePath, rows.FileName(), row.lineNumber);
        row.Clear();
        return index;
    }
    std::size_t last = index;
    if (!ProcessDefineRow(context.symbols, context.expander, row, context.rowTexts))
    {
        last = context.rowExpander.ExpandRow(row, rows.Rows(), index);
    }
    if (!row.IsEmpty() && *row.range.begin == u'#' && !IsPragmaPack(row.range))
    {
        row.Clear();
    }
    return last;
}

// Gives the file names of the end state their numbers.
class EndFiles
{
public:
    explicit EndFiles(std::vector<std::u16string>& files) : mFiles(files) {}

    std::uint32_t Number(const std::u16string* file)
    {
        static const std::u16string none;
        const auto [place, added] = mNumbers.try_emplace(file, static_cast<std::uint32_t>(mFiles.size()));
        if (added)
        {
            mFiles.push_back(file != nullptr ? *file : none);
        }
        return place->second;
    }

private:
    std::vector<std::u16string>& mFiles;
    std::unordered_map<const std::u16string*, std::uint32_t> mNumbers;
};

// The name alone expanded under the macros at the end, or why it cannot be.
void ExpandAlone(MacroExpander& expander, std::u16string_view name, std::u16string& scratch, EndMacro& macro)
{
    scratch.clear();
    try
    {
        const Parsing::StringRange text(name.data(), name.data() + name.size());
        const Parsing::StringRange expansion =
            expander.Expand(text, scratch)
                ? Parsing::Trimmed(Parsing::StringRange(scratch.data(), scratch.data() + scratch.size()))
                : text;
        macro.expansion.assign(expansion.begin, expansion.end);
    }
    catch (const CppPreprocessor2Exception& error)
    {
        macro.expansionFailure = error.What();
    }
}

// The macros of `context` at the end of its run.
void TakeEndState(PreprocessorContext& context, MacroEndState& state)
{
    EndFiles files(state.files);
    std::u16string scratch;
    const std::vector<MacroTable::MacroState> macros = context.symbols.States();
    state.macros.reserve(macros.size());
    for (const MacroTable::MacroState& entry : macros)
    {
        const MacroDefinition* definition = entry.definition;
        if (definition != nullptr)
        {
            EndMacro& macro = state.macros.emplace_back();
            macro.name = entry.name;
            macro.file = files.Number(definition->file);
            macro.line = definition->line;
            macro.functionLike = definition->IsFunctionLike();
            macro.variadic = definition->variadic;
            for (const Parsing::StringRange parameter : definition->parameters)
            {
                macro.parameters.emplace_back(parameter.View());
            }
            macro.replacement = definition->value.View();
            if (!macro.functionLike)
            {
                ExpandAlone(context.expander, entry.name, scratch, macro);
            }
        }
        if (entry.constantFile == nullptr ||
            (definition != nullptr && definition->file == entry.constantFile &&
             definition->line == entry.constantLine))
        {
            continue;
        }
        EndConstant& constant = state.constants.emplace_back();
        constant.name = entry.name;
        constant.file = files.Number(entry.constantFile);
        constant.line = entry.constantLine;
        ValueExpansion whole;
        Parsing::StringRange value;
        try
        {
            if (definition != nullptr && !definition->IsFunctionLike() &&
                ConstantRowValue(context.expander, definition->value, whole, value))
            {
                constant.value.emplace(value.View());
            }
        }
        catch (const CppPreprocessor2Exception&)
        {
            // A value that does not expand is no constant.
        }
    }
}

} // namespace

void CppPreprocessor::Preprocess(const std::u16string& startDirectory, const std::u16string& fileName,
                                 const std::u16string& fileData, const std::vector<std::u16string>& paths,
                                 CppPreprocessorResultStream& result,
                                 std::vector<PreprocessorReport>* reports, MacroEndState* endState,
                                 MacroCallRecorder* recorder, bool keepGoing)
{
    FileLoader diskLoader;
    Preprocess(startDirectory, fileName, fileData, paths, result, diskLoader, reports, endState, recorder,
               keepGoing);
}

void CppPreprocessor::Preprocess(const std::u16string& startDirectory, const std::u16string& fileName,
                                 const std::u16string& fileData, const std::vector<std::u16string>& paths,
                                 CppPreprocessorResultStream& result, FileLoaderBase& includeLoader,
                                 std::vector<PreprocessorReport>* reports, MacroEndState* endState,
                                 MacroCallRecorder* recorder, bool keepGoing)
{
    // The root text takes the same loading steps as an included file.
    FileLoaderMock rootLoader;
    rootLoader.Add(fileName, fileData);
    FileCache rootCache(rootLoader);
    // The loader above always has the root text; no rows stand in should it not.
    const TextFileRowCollection noRows;
    const TextFileRowCollection* rootRows = rootCache.GetPreparedRows(fileName);

    PreprocessorContext context(paths, result, includeLoader);
    context.reports = reports;
    context.keepGoing = keepGoing;
    context.recorder = recorder;
    if (recorder != nullptr)
    {
        recorder->SetRowSource(result);
        context.rowExpander.SetRecorder(recorder);
    }
    ProcessFileRows(context, startDirectory, rootRows != nullptr ? *rootRows : noRows);
    if (endState != nullptr)
    {
        TakeEndState(context, *endState);
    }
    result.Finish();
}

void CppPreprocessor::ProcessFileRows(PreprocessorContext& context, const std::u16string& directory,
                                      const TextFileRowCollection& rows)
{
    const FileScope scope(context, directory, rows);
    IfBlockHandler conditions;
    const std::vector<TextFileRow>& list = rows.Rows();
    // Rows before this index that a macro call over several rows took in are empty.
    std::size_t firstNotTaken = 0;
    for (std::size_t index = 0; index < list.size(); ++index)
    {
        // An empty row changes nothing on its way (not even the conditional state) and reaches
        // the output as it is; most rows are empty.
        if (list[index].IsEmpty())
        {
            context.stream.AddRow(&list[index]);
            continue;
        }
        TextFileRow row = list[index];
        const std::size_t callsBefore = context.recorder != nullptr ? context.recorder->Calls().size() : 0;
        // Rows that a macro call took in, and in an inactive region every row but a conditional
        // directive, go out empty: the conditional step would only empty them.
        if (index < firstNotTaken || (conditions.InInactiveRegion() && !IsConditionalDirective(row.range)))
        {
            row.Clear();
            context.stream.AddRow(&row);
            continue;
        }
        try
        {
            const std::size_t last = ProcessRow(context, directory, conditions, row, rows, index);
            firstNotTaken = std::max(firstNotTaken, last + 1);
        }
        catch (const CppPreprocessor2Exception& error)
        {
            // An error with a location comes from an included file that could not go on.
            if (!error.FileName().empty() && error.LineNumber() != 0)
            {
                throw;
            }
            // A row's step leaves the run's state as sound as before it when it fails (a failed `#if`
            // has opened its block inactive), so a run that keeps going skips the row and drops
            // what its expansion recorded; only the limits stop it.
            const General::SourceLocation location{rows.FileName(), list[index].lineNumber};
            if (dynamic_cast<const PreprocessorLimitError*>(&error) == nullptr &&
                ReportedToGoOn(context, error, location))
            {
                if (context.recorder != nullptr)
                {
                    context.recorder->DropCallsFrom(callsBefore);
                }
                row.Clear();
                context.stream.AddRow(&row);
                continue;
            }
            context.stream.OnError();
            throw CppPreprocessor2Exception(error.What(), rows.FileName(), list[index].lineNumber);
        }
        context.stream.AddRow(&row);
    }
    if (conditions.OpenBlockCount() != 0)
    {
        // The blocks end with the file; a run that keeps going goes on in the includer.
        CppPreprocessor2Exception error(u"Couldn't find matching #endif for #if/#ifdef/#ifndef",
                                        rows.FileName(), conditions.InnermostBlockLineNumber());
        if (!ReportedToGoOn(context, error, error.Location()))
        {
            throw error;
        }
    }
}

} // namespace CppPreprocessor2
