// The preprocessing stage of the pipeline and the preprocessed-output file.
#include "parser/frontend/Pipeline.h"

#include "parser/platform/Files.h"
#include "parser/platform/Text.h"
#include "parser/preprocessor/Preprocessor.h"
#include "vantrel/parser/ParserException.h"

#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <ostream>
#include <string_view>
#include <vector>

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

// The rows of the preprocessed-output file in UTF-8, gathered in a buffer of fixed size that is
// handed to the stream whenever the next row might not fit, so that writing megabytes of rows
// costs one pass over the text and a few large writes.
class RowWriter
{
public:
    explicit RowWriter(std::ostream& out) : mOut(out), mBuffer(BufferSize), mFill(mBuffer.data()) {}
    RowWriter(const RowWriter&) = delete;
    RowWriter& operator=(const RowWriter&) = delete;

    // The file name (UTF-8) that the rows written next begin with.
    void SetFileName(std::string_view fileName)
    {
        // Padded, so that the name is copied in whole blocks of Block bytes.
        mFileName.assign(fileName);
        mFileNameSize = fileName.size();
        mFileName.append(Block, '\0');
    }

    // Writes `fileName(lineNumber) : row` and a line feed.
    void Write(std::uint32_t lineNumber, std::u16string_view row)
    {
        // A code unit takes at most three bytes of UTF-8; the prefix fits in PrefixRoom beyond the name.
        const std::size_t worst = mFileNameSize + PrefixRoom + 3 * row.size();
        if (Room() < worst)
        {
            Flush();
            if (mBuffer.size() < worst)
            {
                mBuffer.resize(worst);
                mFill = mBuffer.data();
            }
        }
        char* out = AppendPrefix(mFill, lineNumber);
        out = AppendUtf8(out, row);
        *out++ = '\n';
        mFill = out;
    }

    // Writes `fileName(lineNumber) : ` and a line feed: an empty row, the most common kind.
    void WriteEmpty(std::uint32_t lineNumber)
    {
        const std::size_t needed = mFileNameSize + PrefixRoom + 1;
        if (Room() < needed)
        {
            Flush();
            if (mBuffer.size() < needed)
            {
                mBuffer.resize(needed);
                mFill = mBuffer.data();
            }
        }
        char* out = AppendPrefix(mFill, lineNumber);
        *out++ = '\n';
        mFill = out;
    }

    // Writes `fileName(lineNumber) : ` and then the row that starts at `row`, when the row is
    // ASCII and fits in the buffer; its text ends at the next line feed or at `end` and loses the
    // whitespace before it. Returns where the row's text ends (at the line feed or `end`), or null
    // with nothing written when the row must go through Write.
    const char16_t* TryWriteAscii(std::uint32_t lineNumber, const char16_t* row, const char16_t* end)
    {
        const std::size_t needed = mFileNameSize + PrefixRoom + ShortRow;
        if (Room() < needed)
        {
            Flush();
            if (Room() < needed)
            {
                return nullptr;
            }
        }
        char* out = AppendPrefix(mFill, lineNumber);
        const char16_t* rowEnd = CopyAscii(row, end, out, mBuffer.data() + mBuffer.size() - 1);
        if (rowEnd == nullptr)
        {
            return nullptr;
        }
        while (rowEnd != row && rowEnd[-1] <= 32)
        {
            --out;
            --rowEnd;
        }
        *out++ = '\n';
        mFill = out;
        return rowEnd;
    }

    // Hands what is gathered to the stream.
    void Flush()
    {
        mOut.write(mBuffer.data(), static_cast<std::streamsize>(mFill - mBuffer.data()));
        mFill = mBuffer.data();
    }

private:
    static constexpr std::size_t BufferSize = std::size_t(1) << 18;
    // The prefix is copied in blocks of this many bytes, each a fixed-size copy the compiler inlines;
    // a block may run past the bytes that count, into room that the next bytes overwrite.
    static constexpr std::size_t Block = 16;
    // Room the prefix needs beyond the file name: a partial block, "(", ten digits in one block,
    // ") : ".
    static constexpr std::size_t PrefixRoom = 3 * Block;
    // Room kept free for the text of a row written by TryWriteAscii; longer rows go through Write.
    static constexpr std::size_t ShortRow = 4096;

    // Copies ASCII code units from `p` to `out` up to the next line feed or `end`; returns where
    // it stopped, or null when a unit is not ASCII or `limit` is reached first. Eight units are
    // looked at in one step where the processor allows.
    static const char16_t* CopyAscii(const char16_t* p, const char16_t* end, char*& out, const char* limit)
    {
#if defined(__SSE2__)
        const __m128i highBits = _mm_set1_epi16(static_cast<short>(0xFF80));
        const __m128i lineFeeds = _mm_set1_epi16(u'\n');
        const __m128i zero = _mm_setzero_si128();
        while (end - p >= 8 && limit - out >= 8)
        {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(units, highBits), zero);
            const __m128i lineFeed = _mm_cmpeq_epi16(units, lineFeeds);
            if (_mm_movemask_epi8(ascii) != 0xFFFF || _mm_movemask_epi8(lineFeed) != 0)
            {
                break;
            }
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(units, units));
            p += 8;
            out += 8;
        }
#endif
        for (; p != end && *p != u'\n'; ++p)
        {
            if (*p >= 0x80 || out == limit)
            {
                return nullptr;
            }
            *out++ = static_cast<char>(*p);
        }
        return p;
    }

    std::size_t Room() const
    {
        return mBuffer.size() - static_cast<std::size_t>(mFill - mBuffer.data());
    }

    // Writes `fileName(lineNumber) : ` at `out`; returns the end.
    char* AppendPrefix(char* out, std::uint32_t lineNumber)
    {
        for (std::size_t i = 0; i < mFileNameSize; i += Block)
        {
            std::memcpy(out + i, mFileName.data() + i, Block);
        }
        out += mFileNameSize;
        *out++ = '(';
        out = AppendLineNumber(out, lineNumber);
        std::memcpy(out, ") : ", 4);
        return out + 4;
    }

    // Writes `value` in decimal digits at `out`; returns the end. Rows mostly follow each other in
    // one file, so the last digit of the last number is counted up by one where that gives `value`.
    // Up to eight digits are kept in one word, which is stored whole and read back whole: the
    // processor hands such a store on to the load, where it would stall on bytes stored one by one.
    char* AppendLineNumber(char* out, std::uint32_t value)
    {
        if (value == mLastNumber + 1 && mLastNumber != 0 && mDigitCount <= WordDigits &&
            ((mDigitWord >> LastDigitShift()) & 0xFF) != '9')
        {
            mDigitWord += std::uint64_t(1) << LastDigitShift();
        }
        else
        {
            Spell(value);
        }
        mLastNumber = value;
        if (mDigitCount <= WordDigits)
        {
            std::memcpy(out, &mDigitWord, WordDigits);
        }
        else
        {
            std::memcpy(out, mDigits, Block);
        }
        return out + mDigitCount;
    }

    // Spells `value` into mDigits and mDigitWord.
    void Spell(std::uint32_t value)
    {
        char reversed[Block];
        mDigitCount = 0;
        for (std::uint32_t rest = value;; rest /= 10)
        {
            reversed[mDigitCount++] = static_cast<char>('0' + rest % 10);
            if (rest < 10)
            {
                break;
            }
        }
        for (std::size_t i = 0; i < mDigitCount; ++i)
        {
            mDigits[i] = reversed[mDigitCount - 1 - i];
        }
        std::memcpy(&mDigitWord, mDigits, WordDigits);
    }

    // Where the last digit lies in mDigitWord, whose bytes are the digits in memory order.
    unsigned LastDigitShift() const
    {
        const auto index = static_cast<unsigned>(mDigitCount - 1);
        return 8 * (std::endian::native == std::endian::little ? index : WordDigits - 1 - index);
    }

    // Writes `text` in UTF-8 at `out`; returns the end. ASCII, nearly all of a header, is copied
    // code unit by code unit; from the first other unit on the rest goes through the converter.
    static char* AppendUtf8(char* out, std::u16string_view text)
    {
        for (std::size_t i = 0; i < text.size(); ++i)
        {
            if (text[i] >= 0x80)
            {
                const std::string rest = Platform::Utf16ToUtf8(text.substr(i));
                std::memcpy(out, rest.data(), rest.size());
                return out + rest.size();
            }
            *out++ = static_cast<char>(text[i]);
        }
        return out;
    }

    std::ostream& mOut;
    std::vector<char> mBuffer;
    char* mFill;
    std::string mFileName;
    std::size_t mFileNameSize = 0;
    // The digits of the line number written last (the first eight also as one word, the rest of
    // the array past them copied with them as one block), their number, and that line number.
    static constexpr std::size_t WordDigits = sizeof(std::uint64_t);
    char mDigits[Block] = {};
    std::uint64_t mDigitWord = 0;
    std::size_t mDigitCount = 0;
    std::uint32_t mLastNumber = 0;
};

} // namespace

void PreprocessFile(const std::u16string& fileData, const std::u16string& startDirectory,
                    const std::u16string& fileName, const std::vector<std::u16string>& paths,
                    std::u16string& result, CppPreprocessor2::FileLineCollection& fileLineMapper,
                    const std::u16string& outputFilePath, const ProgressInterface& progress,
                    DiagnosticSink& diagnostics, CppPreprocessor2::MacroEndState* endState,
                    CppPreprocessor2::MacroCallRecorder* recorder)
{
    progress.OnProgress(u"Loading headers and preprocessing...");
    const StageTimer timer(progress);
    CppPreprocessor2::StringPreprocessorResultStream stream(fileLineMapper, result);
    std::vector<CppPreprocessor2::PreprocessorReport> reports;
    // The reports of the rows before a failure come before it. Only a run that keeps going reports
    // errors it went on through.
    const auto reportWarnings = [&]
    {
        for (CppPreprocessor2::PreprocessorReport& report : reports)
        {
            if (report.error)
            {
                diagnostics.ReportError(std::move(report.message), report.location);
            }
            else
            {
                diagnostics.ReportWarning(std::move(report.message), report.location);
            }
        }
        reports.clear();
    };
    try
    {
        CppPreprocessor2::CppPreprocessor::Preprocess(startDirectory, fileName, fileData, paths, stream,
                                                      &reports, endState, recorder, diagnostics.KeepGoing());
    }
    catch (const CppPreprocessor2::CppPreprocessor2Exception& error)
    {
        reportWarnings();
        // No text to parse on: the run ends here, keep-going or not.
        diagnostics.ReportFatal(error.What(), error.Location());
    }
    reportWarnings();
    ReportMessage(u"Finished:", timer, progress);

    if (!outputFilePath.empty())
    {
        const StageTimer writeTimer(progress);
        progress.OnProgress(u"Writing preprocessed file...");
        WritePreprocessorFile(outputFilePath, result, fileLineMapper);
        ReportMessage(u"Finished writing preprocessed file:", writeTimer, progress);
    }
}

void PreprocessLoadedFile(const std::u16string& loadedFile, const std::u16string& loadedFilePath,
                          const std::vector<std::u16string>& includeDirectories,
                          const std::u16string& outputFilePath, IFileParserProgress* progress,
                          std::u16string& result, CppPreprocessor2::FileLineCollection& fileLineMapper,
                          DiagnosticSink& diagnostics, CppPreprocessor2::MacroEndState* endState,
                          CppPreprocessor2::MacroCallRecorder* recorder)
{
    const ProgressInterface adapter(progress);
    const std::vector<std::u16string> paths(includeDirectories);
    PreprocessFile(loadedFile, DirectoryOf(loadedFilePath), General::FileName(loadedFilePath), paths, result,
                   fileLineMapper, outputFilePath, adapter, diagnostics, endState, recorder);
}

void PreprocessLoadedFile(const std::u16string& loadedFile, const std::u16string& loadedFilePath,
                          const std::vector<std::u16string>& includeDirectories,
                          const std::u16string& outputFilePath, IFileParserProgress* progress,
                          std::u16string& result, CppPreprocessor2::FileLineCollection& fileLineMapper)
{
    DiagnosticSink diagnostics;
    PreprocessLoadedFile(loadedFile, loadedFilePath, includeDirectories, outputFilePath, progress, result,
                         fileLineMapper, diagnostics);
}

void WritePreprocessorFile(const std::u16string& outputFilePath, const std::u16string& result,
                           const CppPreprocessor2::FileLineCollection& fileLineMapper)
{
    Platform::PathResolver resolver;
    const Platform::WriteOutcome outcome =
        Platform::WriteWholeFile(resolver.PathForWriting(outputFilePath), [&](std::ostream& out)
                                 { WritePreprocessedRows(out, result, fileLineMapper); });
    // A file that cannot be made is skipped; one that cannot be written whole is an error, since
    // the host would otherwise read a cut-off file as the whole text.
    if (outcome.opened && !outcome.problem.empty())
    {
        throw ParserException(u"Unable to write file " + outputFilePath + u": " +
                                  Platform::Utf8ToUtf16(outcome.problem),
                              0, std::u16string());
    }
}

void WritePreprocessedRows(std::ostream& out, const std::u16string& result,
                           const CppPreprocessor2::FileLineCollection& fileLineMapper)
{
    // The rows of the text and the lines of the map both run in text order, so one cursor
    // through the map finds each row's line.
    const std::vector<CppPreprocessor2::FileLineCollection::FileData>& lines = fileLineMapper.Lines();
    std::size_t line = 0;
    std::uint32_t lastFileId = 0;
    RowWriter writer(out);
    const char16_t* const text = result.data();
    const char16_t* const end = text + result.size();
    // The final line break ends the last line; it does not start another.
    for (const char16_t* rowStart = text; rowStart != end;)
    {
        // Nearly every row is ASCII: it is written as it is scanned. The others take the general
        // path below. Most rows are empty (directives, comments and inactive branches leave only
        // the line break), and an empty row ends in CR LF.
        const char16_t* first = rowStart;
        if (end - rowStart >= 2 && rowStart[0] == u'\r' && rowStart[1] == u'\n')
        {
            ++first;
        }
        while (first != end && *first <= 32 && *first != u'\n')
        {
            ++first;
        }
        const auto firstIndex = static_cast<std::uint32_t>(first - text);
        while (line + 1 < lines.size() && lines[line + 1].startIndex <= firstIndex)
        {
            ++line;
        }
        std::uint32_t lineNumber = 0;
        if (!lines.empty())
        {
            if (lines[line].fileId != lastFileId)
            {
                lastFileId = lines[line].fileId;
                writer.SetFileName(
                    Platform::Utf16ToUtf8(General::FileName(fileLineMapper.FileNameOf(lastFileId))));
            }
            lineNumber = lines[line].lineNumber;
        }
        if (first != end && *first == u'\n')
        {
            writer.WriteEmpty(lineNumber);
            rowStart = first + 1;
            continue;
        }
        if (const char16_t* written = writer.TryWriteAscii(lineNumber, first, end))
        {
            while (written != end && *written != u'\n')
            {
                ++written;
            }
            rowStart = written == end ? end : written + 1;
            continue;
        }
        const char16_t* rowEnd = rowStart;
        while (rowEnd != end && *rowEnd != u'\n')
        {
            ++rowEnd;
        }
        const char16_t* last = rowEnd;
        while (last != first && last[-1] <= 32)
        {
            --last;
        }
        rowStart = rowEnd == end ? end : rowEnd + 1;
        writer.Write(lineNumber, std::u16string_view(first, static_cast<std::size_t>(last - first)));
    }
    writer.Flush();
}

} // namespace Vantrel::Parser
