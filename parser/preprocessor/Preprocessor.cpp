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

// Finds the file that an `#include` row names and runs the row loop over its rows, so that they
// reach the stream before the `#include` row.
void ProcessInclude(PreprocessorContext& context, const std::u16string& directory, Parsing::StringRange path)
{
    const IncludedFile file =
        FindInclude(context.files, directory, context.rootDirectory, context.paths, path);
    if (context.includeDepth >= MaxIncludeDepth)
    {
        throw CppPreprocessor2Exception(u"Includes nested deeper than " + DecimalText(MaxIncludeDepth) +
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
    if (context.warnings != nullptr)
    {
        if (std::optional<std::u16string> message = ErrorDirectiveMessage(row.range))
        {
            context.warnings->push_back({std::move(*message), {rows.FileName(), row.lineNumber}});
        }
    }
    const Parsing::StringRange includePath = IncludePath(row);
    if (!includePath.Empty())
    {
        ProcessInclude(context, directory, includePath);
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
                                 std::vector<PreprocessorWarning>* warnings, MacroEndState* endState,
                                 MacroCallRecorder* recorder)
{
    FileLoader diskLoader;
    Preprocess(startDirectory, fileName, fileData, paths, result, diskLoader, warnings, endState, recorder);
}

void CppPreprocessor::Preprocess(const std::u16string& startDirectory, const std::u16string& fileName,
                                 const std::u16string& fileData, const std::vector<std::u16string>& paths,
                                 CppPreprocessorResultStream& result, FileLoaderBase& includeLoader,
                                 std::vector<PreprocessorWarning>* warnings, MacroEndState* endState,
                                 MacroCallRecorder* recorder)
{
    // The root text takes the same loading steps as an included file.
    FileLoaderMock rootLoader;
    rootLoader.Add(fileName, fileData);
    FileCache rootCache(rootLoader);
    // The loader above always has the root text; no rows stand in should it not.
    const TextFileRowCollection noRows;
    const TextFileRowCollection* rootRows = rootCache.GetPreparedRows(fileName);

    PreprocessorContext context(paths, result, includeLoader);
    context.warnings = warnings;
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
            if (!error.FileName().empty() && error.LineNumber() != 0)
            {
                throw;
            }
            context.stream.OnError();
            throw CppPreprocessor2Exception(error.What(), rows.FileName(), list[index].lineNumber);
        }
        context.stream.AddRow(&row);
    }
    if (conditions.OpenBlockCount() != 0)
    {
        throw CppPreprocessor2Exception(u"Couldn't find matching #endif for #if/#ifdef/#ifndef",
                                        rows.FileName(), conditions.InnermostBlockLineNumber());
    }
}

} // namespace CppPreprocessor2
