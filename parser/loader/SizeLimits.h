// The largest object a Windows target holds: an array or a record whose size goes past it cannot
// be laid out for that target, so the loader refuses it where it is declared, and no layout of the
// tree ever reports a size that its target cannot hold. Nor one of a record whose by-value records
// nest deeper than the layout follows.
#pragma once

#include "parser/model/Definition.h"

#include <cstdint>

namespace Vantrel::Parser
{

class Variable;

class SizeLimits
{
public:
    // Raises PositionedParserException "Array is too large: {0}" (the name) at `position` when
    // `variable` has array dimensions and its size goes past what `target` holds.
    static void CheckArray(const Variable& variable, LayoutTarget target, std::uintptr_t position);
    // Raises PositionedParserException "Type is too large: {0}" (the full name of the record) at the
    // record when the class, struct, interface or union `record`, just loaded, is larger than what
    // `target` holds, and "Records nested too deeply: {0}" when it holds records by value (as
    // members or bases) nested deeper than the layout follows (LayoutContext::MaxNesting).
    static void CheckRecord(const Definition& record, LayoutTarget target);
};

} // namespace Vantrel::Parser
