// The sizes and alignments of types as the MSVC ABI lays them out for one Windows target, with the
// records met on the way laid out once per context. Every public layout operation makes one
// LayoutContext and asks it; the record walk itself is RecordLayoutBuilder.
//
// Three alignments are kept apart, as the compiler keeps them: the natural alignment a type asks
// for, the cap `#pragma pack` puts on it inside a record, and the alignment `__declspec(align(N))`
// demands, which no pack lowers.
#pragma once

#include "parser/model/Definition.h"
#include "vantrel/parser/Layout.h"

#include <cstdint>
#include <optional>
#include <unordered_map>

namespace Vantrel::Parser
{

class Scope;
class Variable;

// What a record passes on to the records that hold it, as a member or as a base.
struct RecordFacts
{
    std::int64_t size = 0;
    std::int32_t alignment = 1;
    // The largest `__declspec(align(N))` of the record, its members and bases; 0 for none.
    std::int32_t requiredAlignment = 0;
    // The record itself carries `__declspec(align(N))`: as a member it then asks for its whole
    // alignment whatever the pack.
    bool hasDeclaredAlignment = false;
    // The size before the tail padding that a required alignment adds: what a base takes up.
    std::int64_t nonVirtualSize = 0;
    // A vtable pointer at offset 0, its own or its primary base's.
    bool hasVtablePointer = false;
    // Zero-sized parts at either end: two such neighbouring bases get a byte between them.
    bool endsWithZeroSizedObject = false;
    bool leadsWithZeroSizedBase = false;
    // Why the record has no layout; none when it has one (size and alignment are then 0).
    std::optional<UnknownLayout> unknown;
};

// The size and alignments of one type, or of one member with its declarator.
struct ElementInfo
{
    std::int64_t size = 0;
    // The alignment the type asks for before a pack caps it.
    std::int32_t alignment = 1;
    // The alignment that `__declspec(align(N))` demands, on the member itself, on the first
    // typedef on the way that has one, or anywhere inside the record at the base of the type; no
    // pack lowers it. 0 for none.
    std::int32_t requiredAlignment = 0;
    // The record at the base of the type (the element record of an array), else null.
    const RecordFacts* record = nullptr;
    // Why the type has no layout (a record of unknown layout at its base, not behind a pointer);
    // none when it has one.
    std::optional<UnknownLayout> unknown;
};

class LayoutContext
{
public:
    explicit LayoutContext(LayoutTarget target) : mTarget(target) {}
    LayoutContext(const LayoutContext&) = delete;
    LayoutContext& operator=(const LayoutContext&) = delete;

    LayoutTarget Target() const { return mTarget; }

    // `definition` used as a type. `asMember` says that it is the type of a record member, where an
    // array without a size takes no room and a reference is stored as a pointer; elsewhere the
    // first decays to a pointer and the second is its referent. Kinds that are no type (functions,
    // namespaces, enum values, parameters) give size 0 and alignment 0.
    ElementInfo TypeInfo(const Definition& definition, bool asMember, int depth);
    // A variable or typedef with its pointer marks, array dimensions and declared alignment.
    ElementInfo VariableInfo(const Variable& variable, bool asMember, int depth);
    // The facts of a class, struct, interface or union, laid out once per context. A record met
    // again while it is being laid out (one that contains itself) counts as empty there, and
    // records nested deeper than MaxNesting count as empty, so no input recurses without bound.
    const RecordFacts& Record(const Definition& record, int depth);
    // True once a record nested deeper than MaxNesting was met and counted as empty.
    bool CutOff() const { return mCutOff; }

    static constexpr int MaxNesting = 256;

private:
    struct Entry
    {
        RecordFacts facts;
        bool inProgress = false;
        bool done = false;
    };

    ElementInfo PointerInfo(std::int32_t width) const
    {
        return ElementInfo{width, width, 0, nullptr, std::nullopt};
    }

    LayoutTarget mTarget;
    // Keyed by the member scope, which a forward declaration shares with its completion.
    std::unordered_map<const Scope*, Entry> mRecords;
    RecordFacts mEmpty;
    bool mCutOff = false;
};

// Sizes are exact up to MaxLayoutSize and stop there instead of overflowing: no target holds an
// object that large (MaxObjectSize), so a size at the cap is only ever reported as too large.
constexpr std::int64_t MaxLayoutSize = std::int64_t{1} << 62;
// The largest object `target` can hold: what its size_t counts on Win32, and on Win64 what its
// size in bits still fits 64 bits, as the compilers demand.
std::int64_t MaxObjectSize(LayoutTarget target);
// `size` held to 0..MaxLayoutSize.
std::int64_t CappedSize(std::int64_t size);
// `size` times `count` (both at least 0), capped.
std::int64_t MultipliedSize(std::int64_t size, std::int64_t count);
// `size` raised to a multiple of `alignment` (unchanged for an alignment of 0 or less), capped.
std::int64_t AlignedSize(std::int64_t size, std::int32_t alignment);

// The pack that governs the members of the record that owns `scope`: the pack recorded where it
// was defined (the completing definition, for a forward declaration); for an interface, which
// records none, the pack of its surroundings.
std::int32_t RecordPack(const Scope& scope);
// True for a member variable that a record lays out: a non-static variable of a class, struct,
// interface or union.
bool IsLaidOutMember(const Definition& definition);

} // namespace Vantrel::Parser
