// The header and line of any definition of a parse. The host passes a collection to FileParser::Parse
// and afterwards asks it where each definition of that parse's tree was declared (each definition
// also says so itself: IDefinition::FilePath and LineNumber). A collection serves the last parse it
// was given to: reused for another parse, it answers for that one, and empty and 0 for the
// definitions of an earlier one, never another parse's place.
#pragma once

#include "vantrel/parser/Definitions.h"
#include "vantrel/parser/Export.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel::Parser
{

// Where a definition was declared: the header path and line that GetDefinitionFilePath and
// GetDefinitionLineNumber give. The path is held by the collection.
struct DefinitionLocation
{
    const std::u16string& filePath;
    std::int64_t lineNumber;
};

class VANTREL_PARSER_API DefinitionFileLineCollection
{
public:
    DefinitionFileLineCollection();
    ~DefinitionFileLineCollection();
    DefinitionFileLineCollection(const DefinitionFileLineCollection&) = delete;
    DefinitionFileLineCollection& operator=(const DefinitionFileLineCollection&) = delete;

    // The 1-based line of the definition's first character in its header; 0 for a definition
    // without a position (built-in types, the root), of another parse, and after Dispose.
    std::int64_t GetDefinitionLineNumber(const IDefinition& definition) const;
    // The path of the header (lowercased, as the preprocessor spelled it) that holds the
    // definition's first character; empty for a definition without a position, of another parse,
    // and after Dispose.
    const std::u16string& GetDefinitionFilePath(const IDefinition& definition) const;
    // Both at once, found by one lookup in the line map: for a host that wants the two of every
    // definition.
    DefinitionLocation GetDefinitionLocation(const IDefinition& definition) const;
    // The files whose lines the parse's text holds (lowercased paths, as GetDefinitionFilePath names them),
    // each once, in the order of their first line: every header the run read, and the root text under the
    // path it is taken to have. A file without any text gives no line and is not among them. Empty after
    // Dispose.
    std::vector<std::u16string> FilePaths() const;
    // Releases the line map; later calls do nothing, and later lookups answer empty and 0.
    void Dispose();

    // What the library keeps inside; hosts have no use for it. Renew starts the data of a new parse.
    struct Data;
    Data& Internal() const { return *mData; }
    const std::shared_ptr<Data>& Renew();

private:
    std::shared_ptr<Data> mData;
};

} // namespace Vantrel::Parser
