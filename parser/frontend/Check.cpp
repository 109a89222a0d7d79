// The check of a header set: a whole parse, whose tree is dropped, and the counts of what it read.
#include "vantrel/parser/Check.h"

#include "parser/declarations/composite/ClassParsers.h"
#include "parser/declarations/composite/NamespaceParsers.h"
#include "parser/declarations/composite/ParserElement.h"
#include "parser/declarations/composite/UnionEnumParsers.h"
#include "parser/declarations/core/Pools.h"
#include "parser/frontend/AnnotationCalls.h"
#include "parser/frontend/Diagnostics.h"
#include "parser/frontend/GuidCalls.h"
#include "parser/frontend/Loading.h"
#include "parser/frontend/ParseLoop.h"
#include "parser/frontend/Pipeline.h"
#include "parser/frontend/RootText.h"
#include "parser/platform/Text.h"
#include "parser/text/Paths.h"

#include <unordered_set>

namespace Vantrel::Parser
{

namespace
{

// The elements of `elements` and of every list nested in them. The nesting is bounded by the
// parser's own depth limit, so the recursion is too.
std::size_t CountDeclarations(const CppParser::ParserElementList& elements)
{
    std::size_t count = 0;
    for (const CppParser::ParserElement* element : elements)
    {
        count += 1 + CountDeclarations(element->GetScopeElements()) +
                 CountDeclarations(element->GetNamespace().GetElements()) +
                 CountDeclarations(element->GetClass().GetElements()) +
                 CountDeclarations(element->GetStruct().GetElements()) +
                 CountDeclarations(element->GetInterface().GetElements()) +
                 CountDeclarations(element->GetUnion().GetElements());
    }
    return count;
}

// The distinct files of `lines` other than the root text `rootFilePath`, which the line map knows
// by the file-name part it was preprocessed under.
std::size_t CountHeaders(const CppPreprocessor2::FileLineCollection& lines,
                         const std::u16string& rootFilePath)
{
    const std::u16string root = Platform::AsciiLower(General::FileName(rootFilePath));
    // Lines come in runs of one file: collect each run's file once, then name each file once.
    std::unordered_set<std::uint32_t> files;
    const CppPreprocessor2::FileLineCollection::FileData* previous = nullptr;
    for (const CppPreprocessor2::FileLineCollection::FileData& line : lines.Lines())
    {
        if (previous == nullptr || line.fileId != previous->fileId)
        {
            files.insert(line.fileId);
        }
        previous = &line;
    }
    std::size_t count = 0;
    for (const std::uint32_t file : files)
    {
        if (lines.FileNameOf(file) != root)
        {
            ++count;
        }
    }
    return count;
}

} // namespace

CheckSummary CheckHeaders(const FileParser& settings, const std::vector<std::u16string>& filePaths,
                          IFileParserProgress* progress, std::vector<Diagnostic>* reported)
{
    const General::PerformanceTimer timer;
    const CppParser::ParserInitialise pools;
    std::vector<Diagnostic> unused;
    KeptDiagnostics kept(reported != nullptr ? *reported : unused, settings.KeepGoing());
    DiagnosticSink& diagnostics = kept.Sink();
    const RootText root = ComposeRootText(settings, filePaths);
    std::u16string text;
    CppPreprocessor2::FileLineCollection lines;
    // The GUIDs are loaded as a parse loads them, so that the check meets what the parse meets.
    CppPreprocessor2::MacroCallRecorder guidCalls(WithAnnotationMacroNames(GuidMacroNames()));
    PreprocessLoadedFile(root.text, root.filePath, settings.AdditionalIncludeDirectories(),
                         settings.OutputPreprocessorFile(), progress, text, lines, diagnostics, nullptr,
                         &guidCalls);
    const GuidMarks guids = ReadGuidCalls(guidCalls.Calls(), text, lines);
    const AnnotationMarks annotations = ReadAnnotationCalls(guidCalls.Calls(), text, lines);

    LoadedTree tree(settings.Target());
    std::size_t declarations = 0;
    ParseAndLoad parse(
        tree, text, lines, ProgressInterface(progress), settings.Jobs(), diagnostics,
        [&declarations](const CppParser::ParserElementList& parsed)
        { declarations += CountDeclarations(parsed); },
        &guids, &annotations);
    parse.FinishLoading();

    CheckSummary summary;
    summary.headersRead = CountHeaders(lines, root.filePath);
    summary.outputLines = lines.Lines().size();
    summary.declarationsParsed = declarations;
    summary.definitionsLoaded = tree.DefinitionCount();
    summary.seconds = timer.GetSeconds();
    return summary;
}

} // namespace Vantrel::Parser
