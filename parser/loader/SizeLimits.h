// The largest object a Windows target holds: an array or a record whose size goes past it cannot
// be laid out for that target, so the loader refuses it where it is declared, and no layout of the
// tree ever reports a size that its target cannot hold. Nor one of a record whose by-value records
// nest deeper than the layout follows, or of a type at the end of a typedef chain too long to follow.
#pragma once

#include "parser/model/Definition.h"

#include <cstdint>

namespace Vantrel::Parser
{

class Typedef;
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
    // Raises PositionedParserException "Typedef chain too long: {0}" (the name) at `position` when
    // the typedef chain from `typedefinition` holds more than MaxTypedefChain typedefs, which no
    // walk of the tree would follow to its end.
    static void CheckTypedefChain(const Typedef& typedefinition, std::uintptr_t position);
};

} // namespace Vantrel::Parser
