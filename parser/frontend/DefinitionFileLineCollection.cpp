// The header and line of a definition: its position in the parse's preprocessed text, located in the
// parse's line map.
#include "vantrel/parser/DefinitionFileLineCollection.h"

#include "parser/frontend/DefinitionLocations.h"
#include "parser/frontend/SourceLocator.h"
#include "parser/model/Definition.h"

#include <algorithm>

namespace Vantrel::Parser
{

namespace
{

// True when `definition` may be looked up in `data`: it belongs to the parse `data` serves, or to a
// store that names no parse of its own (a tree built by hand).
bool Serves(const DefinitionFileLineCollection::Data& data, const IDefinition& definition)
{
    const DefinitionPlaces* places = AsDefinition(definition).Store().Places();
    return places == nullptr || places == &data;
}

const std::u16string NoHeader;

} // namespace

const std::u16string& DefinitionFileLineCollection::Data::HeaderOf(std::uintptr_t position) const
{
    const std::u16string& header = SourceLocator(fileLineMapper, fileStartPointer).HeaderOf(position);
    return &header == composedRoot ? NoHeader : header;
}

std::int64_t DefinitionFileLineCollection::Data::LineOf(std::uintptr_t position) const
{
    const SourceLocator locator(fileLineMapper, fileStartPointer);
    return &locator.HeaderOf(position) == composedRoot ? 0 : locator.LineOf(position);
}

DefinitionFileLineCollection::DefinitionFileLineCollection() : mData(std::make_shared<Data>()) {}

DefinitionFileLineCollection::~DefinitionFileLineCollection() = default;

const std::shared_ptr<DefinitionFileLineCollection::Data>& DefinitionFileLineCollection::Renew()
{
    // The trees of earlier parses keep their own data.
    mData = std::make_shared<Data>();
    return mData;
}

std::int64_t DefinitionFileLineCollection::GetDefinitionLineNumber(const IDefinition& definition) const
{
    return Serves(*mData, definition) ? mData->LineOf(definition.DefinitionStartPointer()) : 0;
}

const std::u16string& DefinitionFileLineCollection::GetDefinitionFilePath(const IDefinition& definition) const
{
    return Serves(*mData, definition) ? mData->HeaderOf(definition.DefinitionStartPointer()) : NoHeader;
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

DefinitionLocation DefinitionFileLineCollection::GetDefinitionLocation(const IDefinition& definition) const
{
    if (!Serves(*mData, definition))
    {
        return {NoHeader, 0};
    }
    const CppPreprocessor2::FileLineCollection& map = mData->fileLineMapper;
    const std::optional<std::uint32_t> index =
        SourceLocator(map, mData->fileStartPointer).IndexOf(definition.DefinitionStartPointer());
    const std::vector<CppPreprocessor2::FileLineCollection::FileData>& lines = map.Lines();
    if (!index || lines.empty())
    {
        return {NoHeader, 0};
    }
    // The line that holds the index, as the map's own lookups find it: the last that starts at or
    // before it, the first line for an index before them all.
    const auto after =
        std::upper_bound(lines.begin(), lines.end(), *index,
                         [](std::uint32_t value, const auto& line) { return value < line.startIndex; });
    const auto& line = after == lines.begin() ? lines.front() : *(after - 1);
    const std::u16string& header = map.FileNameOf(line.fileId);
    if (&header == mData->composedRoot)
    {
        return {NoHeader, 0};
    }
    return {header, line.lineNumber};
}

void DefinitionFileLineCollection::Dispose()
{
    // A fresh, empty map answers empty names and line 0; the old one is freed once no tree holds it.
    Renew();
}

} // namespace Vantrel::Parser
