// The tree of a parse as a readable outline for a person: one line per definition, indented by
// nesting, `kind name  (header:line)` followed by the facts a person scans for — a function's
// signature and calling convention, a typedef's target, a variable's type and a constant's value, a
// record's pack, size and alignment.
#pragma once

#include "vantrel/parser/DefinitionFileLineCollection.h"
#include "vantrel/parser/Definitions.h"
#include "vantrel/parser/Layout.h"

#include <ostream>

namespace VantrelCli
{

// `symbols`: also the constants of the command line's symbols (-D, --msvc), which have no header.
void WriteOutline(std::ostream& out, const Vantrel::Parser::IRootNamespace& root,
                  const Vantrel::Parser::DefinitionFileLineCollection& locations,
                  Vantrel::Parser::LayoutTarget target, bool symbols);

} // namespace VantrelCli
