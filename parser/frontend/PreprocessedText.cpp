// The result of preprocessing alone, over the preprocessor's line map.
#include "vantrel/parser/PreprocessedText.h"

#include "parser/frontend/Pipeline.h"

namespace Vantrel::Parser
{

// Wraps the text and line map of Data, held through mData, and answers questions about indexes
// from the map alone. The special members are defined here because Data is complete only with
// Pipeline.h included. A move takes mData along, so a moved-from object may only be assigned to or
// destroyed.
PreprocessedText::PreprocessedText() : mData(std::make_unique<Data>()) {}
PreprocessedText::PreprocessedText(PreprocessedText&& other) noexcept = default;
PreprocessedText& PreprocessedText::operator=(PreprocessedText&& other) noexcept = default;
PreprocessedText::~PreprocessedText() = default;

const std::u16string& PreprocessedText::Text() const
{
    return mData->text;
}

std::size_t PreprocessedText::LineCount() const
{
    return mData->lines.Lines().size();
}

const std::u16string& PreprocessedText::FileForIndex(std::uint32_t index) const
{
    return mData->lines.GetContainingFileForIndex(index);
}

std::uint32_t PreprocessedText::LineForIndex(std::uint32_t index) const
{
    return mData->lines.GetContainingFileLineNumberForIndex(index);
}

// File ids count from 1 without gaps, so the first empty name ends the list; id 1 lands at
// position 0.
std::vector<std::u16string> PreprocessedText::FilePaths() const
{
    std::vector<std::u16string> paths;
    for (std::uint32_t id = 1; !mData->lines.FileNameOf(id).empty(); ++id)
    {
        paths.push_back(mData->lines.FileNameOf(id));
    }
    return paths;
}

void PreprocessedText::Write(std::ostream& out) const
{
    WritePreprocessedRows(out, mData->text, mData->lines);
}

} // namespace Vantrel::Parser
