// The string result stream and the line map of the preprocessed text.
#include "parser/preprocessor/Output.h"

#include <algorithm>

namespace CppPreprocessor2
{
namespace
{

// The answer for a file that is not there.
const std::u16string& EmptyName()
{
    // Static, so the reference handed out stays valid after the call.
    static const std::u16string empty;
    return empty;
}

} // namespace

std::uint32_t FileLineCollection::FileId(const std::u16string& fileName)
{
    // The new id is computed before the insertion, so the first name gets 1; a known name keeps
    // its id.
    const auto [found, isNew] =
        mFileIds.try_emplace(fileName, static_cast<std::uint32_t>(mFileIds.size() + 1));
    if (isNew)
    {
        mFileNames.emplace(found->second, fileName);
    }
    return found->second;
}

const std::u16string& FileLineCollection::FileNameOf(std::uint32_t fileId) const
{
    const auto found = mFileNames.find(fileId);
    return found == mFileNames.end() ? EmptyName() : found->second;
}

const FileLineCollection::FileData* FileLineCollection::ContainingLine(std::uint32_t index) const
{
    if (mLines.empty())
    {
        return nullptr;
    }
    // Finds the first line that starts after `index`; the one before it holds the character. With
    // starts 0, 7 and 9, index 8 gives the line at 7. The search relies on start indexes never
    // decreasing.
    const auto after =
        std::upper_bound(mLines.begin(), mLines.end(), index,
                         [](std::uint32_t value, const FileData& line) { return value < line.startIndex; });
    // An index before the first start, possible when the caller's text was not empty, gives the
    // first line.
    return after == mLines.begin() ? &mLines.front() : &*(after - 1);
}

const std::u16string& FileLineCollection::GetContainingFileForIndex(std::uint32_t index) const
{
    const FileData* line = ContainingLine(index);
    return line == nullptr ? EmptyName() : FileNameOf(line->fileId);
}

std::uint32_t FileLineCollection::GetContainingFileLineNumberForIndex(std::uint32_t index) const
{
    const FileData* line = ContainingLine(index);
    return line == nullptr ? 0 : line->lineNumber;
}

void StringPreprocessorResultStream::AddRow(const TextFileRow* row)
{
    // Comparing owners saves a name lookup per row.
    if (row->owner != mOwner)
    {
        mOwner = row->owner;
        mFileId = mLines.FileId(mOwner->FileName());
    }
    // Taken before the row's text is appended. The caller's text counts too, since Finish puts the
    // rows after it: behind 10 characters, a row `ab` starts at 10 and the next at 14.
    mLines.AddLine(mFileId, row->lineNumber, static_cast<std::uint32_t>(mResult.size() + mText.size()));
    const Parsing::StringRange text = Parsing::Trimmed(row->range);
    // Most rows are empty: directives, inactive regions and comments leave just the line break.
    if (!text.Empty())
    {
        mText.append(text.begin, text.Size());
    }
    mText.append(u"\r\n", 2);
}

void StringPreprocessorResultStream::Finish()
{
    if (mResult.empty())
    {
        mResult = std::move(mText);
    }
    else
    {
        mResult += mText;
    }
    // Replaces the caller's map, whereas the text is appended.
    mFileLines = std::move(mLines);
}

} // namespace CppPreprocessor2
