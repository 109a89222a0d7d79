// The header and line of a definition: its position's distance from the start of the parse's
// preprocessed text, looked up in the parse's line map.
#include "vantrel/parser/DefinitionFileLineCollection.h"

#include "parser/frontend/DefinitionLocations.h"

namespace Vantrel::Parser
{

namespace
{

// The character index of `definition` in the text that starts at `start`; none for a definition
// without a position or before the text is known.
std::optional<std::uint32_t> IndexOf(const IDefinition& definition, std::uintptr_t start)
{
    const std::uintptr_t position = definition.DefinitionStartPointer();
    if (position == 0 || start == 0 || position < start)
    {
        return std::nullopt;
    }
    // Distances are counted in 16-bit code units and taken as 32-bit indices, as the line map keeps them.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(position - start) / sizeof(char16_t));
}

} // namespace

DefinitionFileLineCollection::DefinitionFileLineCollection() : mData(std::make_unique<Data>()) {}

DefinitionFileLineCollection::~DefinitionFileLineCollection() = default;

std::int64_t DefinitionFileLineCollection::GetDefinitionLineNumber(const IDefinition& definition) const
{
    const std::optional<std::uint32_t> index = IndexOf(definition, mData->fileStartPointer);
    return index ? mData->fileLineMapper.GetContainingFileLineNumberForIndex(*index) : 0;
}

const std::u16string& DefinitionFileLineCollection::GetDefinitionFilePath(const IDefinition& definition) const
{
    static const std::u16string none;
    const std::optional<std::uint32_t> index = IndexOf(definition, mData->fileStartPointer);
    return index ? mData->fileLineMapper.GetContainingFileForIndex(*index) : none;
}

std::vector<std::u16string> DefinitionFileLineCollection::FilePaths() const
{
    std::vector<std::u16string> paths;
    for (std::uint32_t id = 1; !mData->fileLineMapper.FileNameOf(id).empty(); ++id)
    {
        paths.push_back(mData->fileLineMapper.FileNameOf(id));
    }
    return paths;
}

void DefinitionFileLineCollection::Dispose()
{
    // A fresh, empty map answers empty names and line 0; the old one is freed once.
    *mData = Data();
}

} // namespace Vantrel::Parser
