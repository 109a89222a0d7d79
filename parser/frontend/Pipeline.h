// The preprocessing stage of the pipeline: the root text through the preprocessor into one
// preprocessed text and its line map, with progress and timing reports, the preprocessed-output
// file, and the report of preprocessor errors with their header and line.
#pragma once

#include "parser/frontend/Diagnostics.h"
#include "parser/frontend/Progress.h"
#include "parser/preprocessor/Output.h"
#include "parser/preprocessor/Preprocessor.h"
#include "vantrel/parser/PreprocessedText.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace CppPreprocessor2
{
class MacroCallRecorder;
}

namespace Vantrel::Parser
{

// Preprocesses `fileData`, known as `fileName` in `startDirectory`, into `result` and
// `fileLineMapper`, searching includes in `paths` after the includer's and the start directory.
// Writes the preprocessed-output file when `outputFilePath` is not empty. Reports each stage to
// `progress`, and a preprocessor error, with its message, line and file, to `diagnostics`.
// `endState`, when given, receives the macros at the end of the headers, and `recorder` the calls of
// the macros it watches.
void PreprocessFile(const std::u16string& fileData, const std::u16string& startDirectory,
                    const std::u16string& fileName, const std::vector<std::u16string>& paths,
                    std::u16string& result, CppPreprocessor2::FileLineCollection& fileLineMapper,
                    const std::u16string& outputFilePath, const ProgressInterface& progress,
                    DiagnosticSink& diagnostics, CppPreprocessor2::MacroEndState* endState = nullptr,
                    CppPreprocessor2::MacroCallRecorder* recorder = nullptr);

// Preprocesses a root text taken to be the file `loadedFilePath`, as a parse does: the file's
// directory is the start directory, `outputFilePath` (may be empty) receives the preprocessed
// file, `progress` (may be null) the reports, `diagnostics` a preprocessor error, `endState` (may
// be null) the macros at the end, `recorder` (may be null) the watched calls.
void PreprocessLoadedFile(const std::u16string& loadedFile, const std::u16string& loadedFilePath,
                          const std::vector<std::u16string>& includeDirectories,
                          const std::u16string& outputFilePath, IFileParserProgress* progress,
                          std::u16string& result, CppPreprocessor2::FileLineCollection& fileLineMapper,
                          DiagnosticSink& diagnostics, CppPreprocessor2::MacroEndState* endState = nullptr,
                          CppPreprocessor2::MacroCallRecorder* recorder = nullptr);
// The same with diagnostics of its own: a preprocessor error is raised as ParserException all the
// same.
void PreprocessLoadedFile(const std::u16string& loadedFile, const std::u16string& loadedFilePath,
                          const std::vector<std::u16string>& includeDirectories,
                          const std::u16string& outputFilePath, IFileParserProgress* progress,
                          std::u16string& result, CppPreprocessor2::FileLineCollection& fileLineMapper);

// Writes `result` to the file `outputFilePath` in the format of WritePreprocessedRows, whole or not
// at all (Platform::WriteWholeFile). A file that cannot be created is skipped silently; one that
// cannot be written whole (a full disk) raises ParserException "Unable to write file {0}: {1}" (the
// path, the system's reason; line 0, no path), with the file as it was.
void WritePreprocessorFile(const std::u16string& outputFilePath, const std::u16string& result,
                           const CppPreprocessor2::FileLineCollection& fileLineMapper);

// Writes every line of `result` as `file(line) : text` and "\n", in UTF-8: the file name of the
// header and the line that the line map gives for the line's first character.
void WritePreprocessedRows(std::ostream& out, const std::u16string& result,
                           const CppPreprocessor2::FileLineCollection& fileLineMapper);

// What a PreprocessedText holds: the text and its line map.
struct PreprocessedText::Data
{
    std::u16string text;
    CppPreprocessor2::FileLineCollection lines;
};

} // namespace Vantrel::Parser
