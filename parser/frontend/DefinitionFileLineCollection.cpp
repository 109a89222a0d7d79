// The header and line of a definition: its position in the parse's preprocessed text, located in the
// parse's line map.
#include "vantrel/parser/DefinitionFileLineCollection.h"

#include "parser/frontend/DefinitionLocations.h"
#include "parser/frontend/SourceLocator.h"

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
