// The public sizing, alignment, packing and record-layout operations. Each call makes one
// LayoutContext, so the records it meets are laid out once per call and never cached across calls.
#include "vantrel/parser/Layout.h"

#include "parser/layout/LayoutContext.h"
#include "parser/layout/RecordLayoutBuilder.h"
#include "parser/model/Compounds.h"
#include "parser/model/Members.h"
#include "parser/model/Scope.h"

#include <algorithm>

namespace Vantrel::Parser
{

const char* DescribeUnknownLayout(UnknownLayout reason)
{
    switch (reason)
    {
    case UnknownLayout::TemplateMember:
        return "has a member of a template type";
    case UnknownLayout::Templated:
        return "is a template";
    case UnknownLayout::Incomplete:
        return "is incomplete";
    case UnknownLayout::UnknownMember:
        return "has a member or base whose layout is not known";
    }
    // The switch has no default, so a compiler that warns about unhandled enumerators can point
    // out a new reason without a text; only a value outside the cases gets here.
    return "";
}

std::int32_t TypeHelpers::GetPointerCount(const IVariable& variable)
{
    // Only the variable's own marks count, not those of a typedef it names. An empty last bracket
    // is recorded as a '*' too, so `char* argv[]` gives 2.
    return static_cast<std::int32_t>(
        std::count(variable.PointersAndReferences().begin(), variable.PointersAndReferences().end(), u'*'));
}

std::int64_t DefinitionTypeSizer::GetDefinitionSize(const IDefinition& definition)
{
    return GetDefinitionSize(definition, TreeTarget(AsDefinition(definition)));
}

std::int64_t DefinitionTypeSizer::GetDefinitionSize(const IDefinition& definition, LayoutTarget target)
{
    // An unknown layout and a true size of 0 both come out as 0 here; GetKnownSize tells them
    // apart.
    return GetKnownSize(definition, target).value_or(0);
}

std::optional<std::int64_t> DefinitionTypeSizer::GetKnownSize(const IDefinition& definition)
{
    return GetKnownSize(definition, TreeTarget(AsDefinition(definition)));
}

std::optional<std::int64_t> DefinitionTypeSizer::GetKnownSize(const IDefinition& definition,
                                                              LayoutTarget target)
{
    const Definition& own = AsDefinition(definition);
    LayoutContext context(target);
    // Whether the definition is a non-static variable of a record changes the result: on Win64
    // `char& r` takes 8 bytes as a member but 1 elsewhere, and `char a[]` takes 0 as a member but
    // 8, a pointer, elsewhere.
    const ElementInfo info = context.TypeInfo(own, IsLaidOutMember(own), 0);
    if (info.unknown)
    {
        return std::nullopt;
    }
    return info.size;
}

std::optional<UnknownLayout> DefinitionTypeSizer::GetUnknownLayout(const IDefinition& definition)
{
    return GetUnknownLayout(definition, TreeTarget(AsDefinition(definition)));
}

std::optional<UnknownLayout> DefinitionTypeSizer::GetUnknownLayout(const IDefinition& definition,
                                                                   LayoutTarget target)
{
    const Definition& own = AsDefinition(definition);
    LayoutContext context(target);
    return context.TypeInfo(own, IsLaidOutMember(own), 0).unknown;
}

std::int32_t StructByteAligner::GetAlignment(const IDefinition& definition, std::int32_t packingSize)
{
    return GetAlignment(definition, packingSize, TreeTarget(AsDefinition(definition)));
}

std::int32_t StructByteAligner::GetAlignment(const IDefinition& definition, std::int32_t packingSize,
                                             LayoutTarget target)
{
    const Definition& own = AsDefinition(definition);
    // `info.record` below points to facts that this context holds, so the context must outlive its
    // use.
    LayoutContext context(target);
    const ElementInfo info = context.TypeInfo(own, IsLaidOutMember(own), 0);
    if (info.unknown)
    {
        return 0;
    }
    std::int32_t required = info.requiredAlignment;
    if (own.IsRecord() && info.record->hasDeclaredAlignment)
    {
        // struct __declspec(align(4)) R { double d; }: a member of type R demands all of R's 8.
        required = std::max(required, info.alignment);
    }
    // The pack lowers only the natural alignment, and a pack of 0 or less lowers nothing. Under
    // pack 2, a plain `int` gets min(4, 2) = 2, while `__declspec(align(16)) int` gets max(2, 16)
    // = 16.
    const std::int32_t capped = packingSize > 0 ? std::min(info.alignment, packingSize) : info.alignment;
    return std::max(capped, required);
}

std::int32_t StructByteAligner::GetAlignment(const IDefinition& definition)
{
    return GetAlignment(definition, TreeTarget(AsDefinition(definition)));
}

std::int32_t StructByteAligner::GetAlignment(const IDefinition& definition, LayoutTarget target)
{
    const Definition& own = AsDefinition(definition);
    // A record asked about itself gives the alignment of its finished layout, with no cap by a
    // surrounding pack; other definitions are aligned under the pack of the nearest enclosing
    // record.
    if (own.IsRecord())
    {
        LayoutContext context(target);
        return context.Record(own, 0).alignment;
    }
    return GetAlignment(
        definition, DefinitionPackingHelper::GetPackingSize(&definition, ParserConstants::DefaultPackingSize),
        target);
}

std::int64_t StructByteAligner::GetAlignedSize(std::int64_t size, std::int32_t alignment)
{
    // A negative size passes through, since AlignedSize would turn it into 0. Otherwise the size
    // is rounded up: 13 at alignment 8 has remainder 5 and gives 13 - 5 + 8 = 16.
    return size < 0 ? size : AlignedSize(size, alignment);
}

std::optional<AlignerVariableType> StructByteAligner::GetAlignerVariableType(std::int32_t alignment)
{
    switch (alignment)
    {
    case 1:
    case 2:
    case 4:
    case 8:
        // The cast relies on each enumerator having its alignment in bytes as its value; 16 or 0
        // has no such type and gives none.
        return static_cast<AlignerVariableType>(alignment);
    default:
        return std::nullopt;
    }
}

std::int32_t DefinitionPackingHelper::GetPackingSize(const IDefinition* definition,
                                                     std::int32_t defaultPackingSize)
{
    // The walk starts at the definition itself, so a record answers with its own pack and a member
    // with that of the nearest enclosing record.
    for (const Definition* at = definition == nullptr ? nullptr : &AsDefinition(*definition); at != nullptr;
         at = at->ParentDefinition())
    {
        const Definition* resolved = ResolveTypedefs(at);
        const Record* record = resolved == nullptr ? nullptr : AsRecord(*resolved);
        // An interface is passed over in favour of what encloses it. RecordPack calls back into
        // this function for an interface, so without this test the two would call each other
        // without end.
        if (record != nullptr && record->Tag() != TagKind::Interface)
        {
            // A completed forward declaration: the members were laid down where the completing
            // definition stands, under that one's pack.
            return RecordPack(record->GetScope());
        }
    }
    return defaultPackingSize;
}

RecordLayout RecordLayouts::GetRecordLayout(const IDefinition& record)
{
    return GetRecordLayout(record, TreeTarget(AsDefinition(record)));
}

RecordLayout RecordLayouts::GetRecordLayout(const IDefinition& record, LayoutTarget target)
{
    const Record* own = AsRecord(AsDefinition(record));
    RecordLayout layout;
    if (own == nullptr)
    {
        return layout;
    }
    LayoutContext context(target);
    // The outermost record is built directly, because LayoutContext::Record passes null and keeps
    // only the summary facts; the context still serves the records nested in it.
    RecordLayoutBuilder(context, own->GetScope(), 0).LayOut(&layout);
    return layout;
}

} // namespace Vantrel::Parser
