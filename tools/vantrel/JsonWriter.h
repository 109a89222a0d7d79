// The tree of a parse as one JSON document for binding generators ("vantrel-definitions", version
// 1; docs/json-format.md describes it and docs/vantrel-definitions.schema.json validates it):
// every definition in one flat list keyed by number, written as a stream, through the public
// interfaces only.
#pragma once

#include "vantrel/parser/DefinitionFileLineCollection.h"
#include "vantrel/parser/Definitions.h"
#include "vantrel/parser/Layout.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace VantrelCli
{

// What the document says besides the definitions.
struct JsonDocument
{
    Vantrel::Parser::LayoutTarget target = Vantrel::Parser::LayoutTarget::Win32;
    // The headers the command was given, as host paths.
    std::vector<std::string> headers;
    // The host path of a header as the line map names it.
    std::function<std::string(const std::u16string&)> hostPath;
};

// Writes the document for `root` to `out` (UTF-8, ended by a line feed); locations come from
// `locations`.
void WriteJson(std::ostream& out, const Vantrel::Parser::IRootNamespace& root,
               const Vantrel::Parser::DefinitionFileLineCollection& locations, const JsonDocument& document);

} // namespace VantrelCli
