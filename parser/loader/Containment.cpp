// The by-value containment of records and the checks that refuse a record containing itself.
#include "parser/loader/Containment.h"

#include "parser/model/Compounds.h"
#include "parser/model/Members.h"
#include "parser/model/PositionedParserException.h"
#include "parser/model/TypeName.h"

#include <algorithm>
#include <vector>

namespace Vantrel::Parser
{

namespace
{

// Serves twice: on the member itself, and as the callback FollowTypedefs uses to test the typedefs
// it passes through.
bool HasPointerMarks(const Variable& variable)
{
    return !variable.PointersAndReferences().empty();
}

[[noreturn]] void ContainsItself(const Definition& record, std::uintptr_t position)
{
    throw PositionedParserException(u"Type contains itself: " + FullNameOf(record), position);
}

} // namespace

const Definition* RecordContainment::ValueRecordOf(const Variable& variable)
{
    // A static member takes no room in the record, and a pointer or reference has a size that does
    // not depend on its target, so `struct S { S* next; static S head; };` is no cycle.
    if (variable.IsStatic() || HasPointerMarks(variable))
    {
        return nullptr;
    }
    const Definition* type = FollowTypedefs(variable.VariableType()->TypeDefinition(), HasPointerMarks);
    return type != nullptr && type->IsRecord() ? type : nullptr;
}

// Walks depth first with an explicit stack instead of recursion. The start record is compared too,
// so a record asked about its own identity answers true at once; callers therefore start from the
// held record or the base, not from the owner.
bool RecordContainment::Contains(const Definition& record, std::uintptr_t identity)
{
    // Kept per thread between calls: the check runs for every by-value record member.
    thread_local std::vector<const Definition*> pending;
    thread_local std::vector<const Scope*> visited;
    // An earlier call that returned true may have left entries in both vectors, so they are reset
    // before use.
    pending.assign(1, &record);
    visited.clear();
    while (!pending.empty())
    {
        const Definition* at = pending.back();
        pending.pop_back();
        // Compared before the visited test, so a definition whose scope was already walked but
        // whose identity differs still gets its comparison.
        if (at->Identity() == identity)
        {
            return true;
        }
        // A forward declaration and the definition that completed it share one member scope.
        const Scope& members = static_cast<const Record&>(*at).GetScope();
        // Ends the walk on a cycle that does not pass through `identity`, and expands a record
        // reached along two paths only once.
        if (std::find(visited.begin(), visited.end(), &members) != visited.end())
        {
            continue;
        }
        visited.push_back(&members);
        for (const Definition* member : members.Members())
        {
            if (member->Kind() != DefinitionKind::Variable)
            {
                continue;
            }
            if (const Definition* held = ValueRecordOf(static_cast<const Variable&>(*member)))
            {
                pending.push_back(held);
            }
        }
        if (at->IsClassStructBase())
        {
            for (const IInheritedType* base : static_cast<const ClassStructBase&>(*at).BaseClassList())
            {
                // A base is part of the record by value, so it needs no ValueRecordOf filter. It
                // has to be non-null, as the loop dereferences what it pops.
                pending.push_back(static_cast<const InheritedType*>(base)->BaseDefinition());
            }
        }
    }
    return false;
}

void RecordContainment::CheckMember(const Variable& member, const Definition& owner)
{
    const Definition* held = ValueRecordOf(member);
    if (held == nullptr)
    {
        return;
    }
    // `struct S { union { S s; }; };`: the anonymous union is laid out inside S, so S is checked too.
    for (const Definition* record = &owner; record != nullptr && record->IsRecord();
         record = record->ParentDefinition())
    {
        if (Contains(*held, record->Identity()))
        {
            ContainsItself(*record, member.DefinitionStartPointer());
        }
        // A named record ends the climb, because declaring it inside another does not place it
        // there: in `struct A { struct B { A a; }; };` the member `a` is checked against B only.
        if (!record->Name().empty())
        {
            break;
        }
    }
}

void RecordContainment::CheckBase(const ClassStructBase& base, const ClassStructBase& derived,
                                  std::uintptr_t position)
{
    if (Contains(base, derived.Identity()))
    {
        ContainsItself(derived, position);
    }
}

void RecordContainment::CheckRecord(const Definition& record)
{
    for (const Definition* member : static_cast<const Record&>(record).GetScope().Members())
    {
        if (member->Kind() != DefinitionKind::Variable)
        {
            continue;
        }
        const auto& variable = static_cast<const Variable&>(*member);
        // Each member starts its own walk; starting from `record` would match its identity
        // immediately.
        if (const Definition* held = ValueRecordOf(variable);
            held != nullptr && Contains(*held, record.Identity()))
        {
            ContainsItself(record, variable.DefinitionStartPointer());
        }
    }
    if (record.IsClassStructBase())
    {
        for (const IInheritedType* base : static_cast<const ClassStructBase&>(record).BaseClassList())
        {
            if (Contains(*static_cast<const InheritedType*>(base)->BaseDefinition(), record.Identity()))
            {
                // A cycle through a base is reported at the start of the record, one through a
                // member at that member.
                ContainsItself(record, record.DefinitionStartPointer());
            }
        }
    }
}

} // namespace Vantrel::Parser
