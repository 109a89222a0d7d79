// The tree of a parse as one JSON document for binding generators ("vantrel-definitions", version
// 1; docs/json-format.md describes it and docs/vantrel-definitions.schema.json validates it): every
// definition in one flat list keyed by number, the order of VisitEdges, with the sizes, alignments
// and member offsets of one target. The CLI's `vantrel parse --json` writes it with this call, so a
// host that writes it too gets the same bytes.
#pragma once

#include "vantrel/parser/DefinitionFileLineCollection.h"
#include "vantrel/parser/Definitions.h"
#include "vantrel/parser/Diagnostic.h"
#include "vantrel/parser/Export.h"
#include "vantrel/parser/Layout.h"

#include <ostream>
#include <string>
#include <vector>

namespace Vantrel::Parser
{

// What the document says besides the definitions.
struct DefinitionsJsonOptions
{
    // The target of every "size", "align" and "offset", named by "target" ("x86" or "x64").
    LayoutTarget target = LayoutTarget::Win32;
    // The headers of the parse as the host named them (host paths), listed by "headers".
    std::vector<std::string> headers;
    // Where the definitions were declared: the collection given to the parse that made the tree.
    // Without one, every "file" and "line" is null.
    const DefinitionFileLineCollection* locations = nullptr;
    // How many threads may write the definitions (0: one per processor core): the calling thread
    // and workers, at most three, that write stretches of the list ahead of it, handed on in order.
    // The bytes do not depend on it.
    unsigned jobs = 1;
    // What the parse reported (FileParser::Diagnostics), listed by "diagnostics" when there is any;
    // null or empty writes no such list.
    const std::vector<Diagnostic>* diagnostics = nullptr;
};

// Writes the document of the tree of `root` to `stream`: UTF-8, ended by a line feed, "file" given
// as the host path of the header (ResolveHostPath). The tree must stay alive during the call. A
// failed write shows in the stream's state, as with any output to a stream.
VANTREL_PARSER_API void WriteDefinitionsJson(const IRootNamespace& root, std::ostream& stream,
                                             const DefinitionsJsonOptions& options);

} // namespace Vantrel::Parser
