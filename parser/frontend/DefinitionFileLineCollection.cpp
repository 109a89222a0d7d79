// The header and line of a definition: its position in the parse's preprocessed text, located in the
// parse's line map.
#include "vantrel/parser/DefinitionFileLineCollection.h"

#include "parser/frontend/DefinitionLocations.h"
#include "parser/frontend/SourceLocator.h"

#include <algorithm>

namespace Vantrel::Parser
{

DefinitionFileLineCollection::DefinitionFileLineCollection() : mData(std::make_unique<Data>()) {}

DefinitionFileLineCollection::~DefinitionFileLineCollection() = default;

std::int64_t DefinitionFileLineCollection::GetDefinitionLineNumber(const IDefinition& definition) const
{
    return SourceLocator(mData->fileLineMapper, mData->fileStartPointer)
        .LineOf(definition.DefinitionStartPointer());
}

const std::u16string& DefinitionFileLineCollection::GetDefinitionFilePath(const IDefinition& definition) const
{
    return SourceLocator(mData->fileLineMapper, mData->fileStartPointer)
        .HeaderOf(definition.DefinitionStartPointer());
}

DefinitionLocation DefinitionFileLineCollection::GetDefinitionLocation(const IDefinition& definition) const
{
    static const std::u16string none;
    const CppPreprocessor2::FileLineCollection& map = mData->fileLineMapper;
    const std::optional<std::uint32_t> index =
        SourceLocator(map, mData->fileStartPointer).IndexOf(definition.DefinitionStartPointer());
    const std::vector<CppPreprocessor2::FileLineCollection::FileData>& lines = map.Lines();
    if (!index || lines.empty())
    {
        return {none, 0};
    }
    // The line that holds the index, as the map's own lookups find it: the last that starts at or
    // before it, the first line for an index before them all.
    const auto after =
        std::upper_bound(lines.begin(), lines.end(), *index,
                         [](std::uint32_t value, const auto& line) { return value < line.startIndex; });
    const auto& line = after == lines.begin() ? lines.front() : *(after - 1);
    return {map.FileNameOf(line.fileId), line.lineNumber};
}

void DefinitionFileLineCollection::Dispose()
{
    // A fresh, empty map answers empty names and line 0; the old one is freed once.
    *mData = Data();
}

} // namespace Vantrel::Parser
