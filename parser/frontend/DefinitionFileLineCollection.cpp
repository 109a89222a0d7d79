// The header and line of a definition: its position in the parse's preprocessed text, located in the
// parse's line map.
#include "vantrel/parser/DefinitionFileLineCollection.h"

#include "parser/frontend/DefinitionLocations.h"
#include "parser/frontend/SourceLocator.h"
#include "parser/model/Definition.h"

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

void DefinitionFileLineCollection::Dispose()
{
    // A fresh, empty map answers empty names and line 0; the old one is freed once no tree holds it.
    Renew();
}

} // namespace Vantrel::Parser
