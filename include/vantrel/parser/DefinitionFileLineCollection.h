// The header and line of any definition of a parse. The host makes one collection per parse,
// passes it to FileParser::Parse, and afterwards asks it where each definition of that parse's tree
// was declared. The collection owns the parse's line map; the preprocessed text itself is gone once
// the parse returns, and definitions keep only their positions as numbers.
#pragma once

#include "vantrel/parser/Definitions.h"
#include "vantrel/parser/Export.h"

#include <cstdint>
#include <memory>
#include <string>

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
    // without a position (built-in types, the root) and after Dispose.
    std::int64_t GetDefinitionLineNumber(const IDefinition& definition) const;
    // The path of the header (lowercased, as the preprocessor spelled it) that holds the
    // definition's first character; empty for a definition without a position and after Dispose.
    const std::u16string& GetDefinitionFilePath(const IDefinition& definition) const;
    // Both at once, found by one lookup in the line map: for a host that wants the two of every
    // definition.
    DefinitionLocation GetDefinitionLocation(const IDefinition& definition) const;
    // Releases the line map; later calls do nothing, and later lookups answer empty and 0.
    void Dispose();

    // What the library keeps inside; hosts have no use for it.
    struct Data;
    Data& Internal() const { return *mData; }

private:
    std::unique_ptr<Data> mData;
};

} // namespace Vantrel::Parser
