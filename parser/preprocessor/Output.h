// The receiving end of the preprocessor: the result stream that gets every row in output order,
// the string stream that joins them into the preprocessed text, and the line map that answers, for
// a character index of that text, the file and line it came from.
#pragma once

#include "parser/preprocessor/Rows.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace CppPreprocessor2
{

// Output index to header name and 1-based line, one entry per output line.
class FileLineCollection
{
public:
    struct FileData
    {
        std::uint32_t fileId;
        // Index of the line's first character in the output text; never decreases along the lines.
        std::uint32_t startIndex;
        std::uint32_t lineNumber;
    };

    // Appends the entry of the next output line; file ids are 1, 2, ... in order of first
    // appearance.
    void Add(const std::u16string& fileName, std::uint32_t lineNumber, std::uint32_t startIndex)
    {
        AddLine(FileId(fileName), lineNumber, startIndex);
    }
    // The id of `fileName`, assigned now when the name is new.
    std::uint32_t FileId(const std::u16string& fileName);
    // Appends the entry of the next output line of file `fileId`.
    void AddLine(std::uint32_t fileId, std::uint32_t lineNumber, std::uint32_t startIndex)
    {
        mLines.push_back(FileData{fileId, startIndex, lineNumber});
    }

    // The file name (lowercased) of the line that holds character `index`: an index past the end
    // belongs to the last line. Empty for an empty collection.
    const std::u16string& GetContainingFileForIndex(std::uint32_t index) const;
    // The 1-based line of that line in its file; 0 for an empty collection.
    std::uint32_t GetContainingFileLineNumberForIndex(std::uint32_t index) const;

    const std::vector<FileData>& Lines() const { return mLines; }
    // The name of file `fileId`; empty when there is none.
    const std::u16string& FileNameOf(std::uint32_t fileId) const;

private:
    const FileData* ContainingLine(std::uint32_t index) const;

    std::unordered_map<std::u16string, std::uint32_t> mFileIds;
    std::map<std::uint32_t, std::u16string> mFileNames;
    std::vector<FileData> mLines;
};

// Receives the rows of a preprocessor run.
class CppPreprocessorResultStream
{
public:
    virtual ~CppPreprocessorResultStream() = default;
    // The next row of the output, in its final form.
    virtual void AddRow(const TextFileRow* row) = 0;
    // The row loop is about to raise an error with a location.
    virtual void OnError() = 0;
    // Called once after the last row.
    virtual void Finish() = 0;
    // How many rows it has received.
    virtual std::size_t RowCount() const = 0;
};

// Joins the rows into one text, each trimmed and ended by CR LF, and records the line map. The
// caller's text and line map receive them at Finish; a run that fails leaves them untouched.
class StringPreprocessorResultStream : public CppPreprocessorResultStream
{
public:
    StringPreprocessorResultStream(FileLineCollection& fileLines, std::u16string& result)
        : mResult(result), mFileLines(fileLines)
    {
    }

    // Appends the row's text and its line-map entry; the row itself is not kept.
    void AddRow(const TextFileRow* row) override;
    void OnError() override {}
    // Hands the text (appended to the caller's) and the line map to the caller.
    void Finish() override;
    std::size_t RowCount() const override { return mLines.Lines().size(); }

private:
    std::u16string& mResult;
    FileLineCollection& mFileLines;
    std::u16string mText;
    FileLineCollection mLines;
    // The collection of the row added last and its file id: rows come in runs of one file.
    const TextFileRowCollection* mOwner = nullptr;
    std::uint32_t mFileId = 0;
};

} // namespace CppPreprocessor2
