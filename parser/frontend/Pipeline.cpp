// The preprocessing stage of the pipeline and the preprocessed-output file.
#include "parser/frontend/Pipeline.h"

#include "parser/platform/Files.h"
#include "parser/platform/Text.h"
#include "parser/preprocessor/Preprocessor.h"
#include "vantrel/parser/ParserException.h"

#include <algorithm>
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

// Appends `value` in decimal digits.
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

// Appends `text` in UTF-8; ASCII, nearly all of a header, is copied code unit by code unit.
void AppendUtf8(std::string& out, std::u16string_view text)
{
    const std::size_t start = out.size();
    out.resize(start + text.size());
    char* const target = out.data() + start;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] >= 0x80)
        {
            out.resize(start + i);
            out += Platform::Utf16ToUtf8(text.substr(i));
            return;
        }
        target[i] = static_cast<char>(text[i]);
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
    // The rows of the text and the lines of the map both run in text order, so one cursor
    // through the map finds each row's line.
    const std::vector<CppPreprocessor2::FileLineCollection::FileData>& lines = fileLineMapper.Lines();
    std::size_t line = 0;
    std::uint32_t lastFileId = 0;
    std::string fileName;
    std::string buffer;
    const char16_t* const text = result.data();
    const char16_t* const end = text + result.size();
    // The final line break ends the last line; it does not start another.
    for (const char16_t* rowStart = text; rowStart != end;)
    {
        const char16_t* rowEnd = std::find(rowStart, end, u'\n');
        Parsing::StringRange row(rowStart, rowEnd);
        row.SkipLeadingWhitespace();
        row.TrimTrailingWhitespace();
        rowStart = rowEnd == end ? end : rowEnd + 1;

        const auto index = static_cast<std::uint32_t>(row.begin - text);
        while (line + 1 < lines.size() && lines[line + 1].startIndex <= index)
        {
            ++line;
        }
        std::uint32_t lineNumber = 0;
        if (!lines.empty())
        {
            if (lines[line].fileId != lastFileId)
            {
                lastFileId = lines[line].fileId;
                fileName = Platform::Utf16ToUtf8(General::FileName(fileLineMapper.FileNameOf(lastFileId)));
            }
            lineNumber = lines[line].lineNumber;
        }
        buffer += fileName;
        buffer += '(';
        AppendDecimal(buffer, lineNumber);
        buffer += ") : ";
        AppendUtf8(buffer, row.View());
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
