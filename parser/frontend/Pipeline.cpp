// The preprocessing stage of the pipeline and the preprocessed-output file.
#include "parser/frontend/Pipeline.h"

#include "parser/platform/Files.h"
#include "parser/platform/Text.h"
#include "parser/preprocessor/Preprocessor.h"
#include "vantrel/parser/ParserException.h"

#include <fstream>
#include <ostream>

namespace Vantrel::Parser
{
namespace
{

// The directory part of `path`; empty when the path is a bare file name.
std::u16string DirectoryOf(const std::u16string& path)
{
    if (path.find_first_of(u"\\:") == std::u16string::npos)
    {
        return {};
    }
    return General::ParentDirectory(path);
}

void AppendDecimal(std::string& out, std::uint32_t value)
{
    char digits[10];
    int count = 0;
    do
    {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0)
    {
        out.push_back(digits[--count]);
    }
}

} // namespace

void PreprocessFile(const std::u16string& fileData, const std::u16string& startDirectory,
                    const std::u16string& fileName, const std::vector<std::u16string>& paths,
                    std::u16string& result, CppPreprocessor2::FileLineCollection& fileLineMapper,
                    const std::u16string& outputFilePath, const ProgressInterface& progress)
{
    progress.OnProgress(u"Loading headers and preprocessing...");
    const General::PerformanceTimer timer;
    CppPreprocessor2::StringPreprocessorResultStream stream(fileLineMapper, result);
    try
    {
        CppPreprocessor2::CppPreprocessor::Preprocess(startDirectory, fileName, fileData, paths, stream);
    }
    catch (const CppPreprocessor2::CppPreprocessor2Exception& error)
    {
        throw ParserException(error.What(), error.LineNumber(), error.FileName());
    }
    ReportMessage(u"Finished:", timer, progress);

    if (!outputFilePath.empty())
    {
        const General::PerformanceTimer writeTimer;
        progress.OnProgress(u"Writing preprocessed file...");
        WritePreprocessorFile(outputFilePath, result, fileLineMapper);
        ReportMessage(u"Finished writing preprocessed file:", writeTimer, progress);
    }
}

void PreprocessLoadedFile(const std::u16string& loadedFile, const std::u16string& loadedFilePath,
                          const std::vector<std::u16string>& includeDirectories,
                          const std::u16string& outputFilePath, IFileParserProgress* progress,
                          std::u16string& result, CppPreprocessor2::FileLineCollection& fileLineMapper)
{
    const ProgressInterface adapter(progress);
    const std::vector<std::u16string> paths(includeDirectories);
    PreprocessFile(loadedFile, DirectoryOf(loadedFilePath), General::FileName(loadedFilePath), paths, result,
                   fileLineMapper, outputFilePath, adapter);
}

void WritePreprocessorFile(const std::u16string& outputFilePath, const std::u16string& result,
                           const CppPreprocessor2::FileLineCollection& fileLineMapper)
{
    Platform::PathResolver resolver;
    std::ofstream out(resolver.PathForWriting(outputFilePath), std::ios::out | std::ios::trunc);
    if (!out)
    {
        return;
    }
    WritePreprocessedRows(out, result, fileLineMapper);
}

void WritePreprocessedRows(std::ostream& out, const std::u16string& result,
                           const CppPreprocessor2::FileLineCollection& fileLineMapper)
{
    CppPreprocessor2::TextFileRowCollection rows;
    rows.Load(std::u16string(), Parsing::StringRange(result));
    std::vector<CppPreprocessor2::TextFileRow>& list = rows.Rows();
    // The final line break ends the last line; it does not start another.
    if (!list.empty() && !result.empty() && result.back() == u'\n')
    {
        list.pop_back();
    }
    std::string buffer;
    const std::u16string* lastFile = nullptr;
    std::string lastFileName;
    for (const CppPreprocessor2::TextFileRow& row : list)
    {
        const auto index = static_cast<std::uint32_t>(row.range.begin - result.data());
        const std::u16string& file = fileLineMapper.GetContainingFileForIndex(index);
        if (&file != lastFile)
        {
            lastFile = &file;
            lastFileName = Platform::Utf16ToUtf8(General::FileName(file));
        }
        buffer += lastFileName;
        buffer += '(';
        AppendDecimal(buffer, fileLineMapper.GetContainingFileLineNumberForIndex(index));
        buffer += ") : ";
        buffer += Platform::Utf16ToUtf8(row.range.View());
        buffer += '\n';
        if (buffer.size() >= (1u << 16))
        {
            out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            buffer.clear();
        }
    }
    out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
}

} // namespace Vantrel::Parser
