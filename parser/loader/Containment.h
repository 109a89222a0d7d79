// Records held by value: a class, struct or union contains the records of its by-value members
// (through typedefs and anonymous members) and its bases. A record that contains itself has no
// size, so the loader refuses it where the member or base that closes the cycle is declared, and
// sizing never has to follow such a cycle.
#pragma once

#include "parser/model/Definition.h"

#include <cstdint>

namespace Vantrel::Parser
{

class ClassStructBase;
class Variable;

class RecordContainment
{
public:
    // The record that `variable` holds by value: its type, followed through typedefs without
    // pointer marks, when that is a class, struct, interface or union and neither the variable nor a
    // typedef on the way is a pointer or reference and the variable is not static; null otherwise.
    static const Definition* ValueRecordOf(const Variable& variable);
    // True when `record` is the definition of identity `identity`, or holds one by value, directly or
    // through other records.
    static bool Contains(const Definition& record, std::uintptr_t identity);
    // Raises PositionedParserException "Type contains itself: {0}" (the full name of the record) at
    // the member when `member`, just added to the scope owned by `owner`, makes a record contain
    // itself: the owner, or a record around it that an anonymous owner is part of.
    static void CheckMember(const Variable& member, const Definition& owner);
    // The same for a base just added to `derived`, at `position`.
    static void CheckBase(const ClassStructBase& base, const ClassStructBase& derived,
                          std::uintptr_t position);
    // The same for every by-value member and base of `record`, after a forward declaration of it
    // was completed by a definition whose members were loaded before.
    static void CheckRecord(const Definition& record);
};

} // namespace Vantrel::Parser
