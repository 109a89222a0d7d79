// The header and line of a position: its distance from the start of the preprocessed text, looked
// up in the text's line map.
#include "parser/frontend/SourceLocator.h"

namespace Vantrel::Parser
{

SourceLocator::SourceLocator(const CppPreprocessor2::FileLineCollection& lines, std::uintptr_t textStart)
    : mLines(lines), mTextStart(textStart)
{
}

SourceLocator::SourceLocator(const CppPreprocessor2::FileLineCollection& lines, const char16_t* textStart)
    : SourceLocator(lines, reinterpret_cast<std::uintptr_t>(textStart))
{
}

std::optional<std::uint32_t> SourceLocator::IndexOf(std::uintptr_t position) const
{
    if (position == 0 || mTextStart == 0 || position < mTextStart)
    {
        return std::nullopt;
    }
    // Distances are counted in 16-bit code units and taken as 32-bit indices, as the line map keeps them.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(position - mTextStart) / sizeof(char16_t));
}

General::SourceLocation SourceLocator::Locate(std::uintptr_t position) const
{
    const std::optional<std::uint32_t> index = IndexOf(position);
    if (!index)
    {
        return {};
    }
    return {mLines.GetContainingFileForIndex(*index), mLines.GetContainingFileLineNumberForIndex(*index)};
}

General::SourceLocation SourceLocator::Locate(const char16_t* position) const
{
    return Locate(reinterpret_cast<std::uintptr_t>(position));
}

const std::u16string& SourceLocator::HeaderOf(std::uintptr_t position) const
{
    static const std::u16string none;
    const std::optional<std::uint32_t> index = IndexOf(position);
    return index ? mLines.GetContainingFileForIndex(*index) : none;
}

std::int64_t SourceLocator::LineOf(std::uintptr_t position) const
{
    const std::optional<std::uint32_t> index = IndexOf(position);
    return index ? mLines.GetContainingFileLineNumberForIndex(*index) : 0;
}

} // namespace Vantrel::Parser
