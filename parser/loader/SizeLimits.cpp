// The refusal of arrays and records larger than the target holds, and of records held by value
// deeper than the layout follows.
#include "parser/loader/SizeLimits.h"

#include "parser/layout/LayoutContext.h"
#include "parser/model/Members.h"
#include "parser/model/PositionedParserException.h"
#include "parser/model/TypeName.h"

namespace Vantrel::Parser
{

void SizeLimits::CheckArray(const Variable& variable, LayoutTarget target, std::uintptr_t position)
{
    const std::optional<std::span<const std::int32_t>> dimensions = variable.ArrayDimensions();
    // Both no dimensions and an empty list mean there is no array to measure, so the variable
    // passes without a layout being computed.
    if (!dimensions || dimensions->empty())
    {
        return;
    }
    LayoutContext context(target);
    // The limit itself is allowed: only a size at least one byte past it is refused.
    if (context.VariableInfo(variable, IsLaidOutMember(variable), 0).size > MaxObjectSize(target))
    {
        throw PositionedParserException(u"Array is too large: " + std::u16string(variable.Name()), position);
    }
}

void SizeLimits::CheckRecord(const Definition& record, LayoutTarget target)
{
    // A fresh context for each call, so that CutOff below speaks of this record's layout alone.
    LayoutContext context(target);
    const std::int64_t size = context.Record(record, 0).size;
    // Asked only after Record has run, and before the size is judged: a record cut off for depth
    // is refused for its nesting, whatever size came out.
    if (context.CutOff())
    {
        throw PositionedParserException(u"Records nested too deeply: " + FullNameOf(record),
                                        record.DefinitionStartPointer());
    }
    if (size > MaxObjectSize(target))
    {
        throw PositionedParserException(u"Type is too large: " + FullNameOf(record),
                                        record.DefinitionStartPointer());
    }
}

} // namespace Vantrel::Parser
