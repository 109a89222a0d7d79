// The definitions of a tree in one flat, numbered order, as the JSON document lists them: the tree
// from the root down (each definition before what it holds, VisitEdges's OnHeld), then every
// definition that the tree only refers to (OnReferred), each followed by what it holds. Two objects
// of one identity (a forward declaration and the definition that completed it) share one number.
// The edges of every numbered definition are kept as numbers, with the objects referred to, so
// that writers on several threads read them without making handles: every handle of a tree shares
// one reference count, which threads that copy handles contend for.
#pragma once

#include "vantrel/parser/DefinitionWalk.h"
#include "vantrel/parser/Definitions.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace Vantrel::Parser
{

class NumberedWalk : private IDefinitionEdges
{
public:
    // Walks the tree of `root`, which (like every object of its tree) must outlive the walk.
    explicit NumberedWalk(const IRootNamespace& root);

    // The number of definitions.
    std::size_t Size() const { return mDefinitions.size(); }
    // Definition `id`.
    const IDefinition& At(std::size_t id) const { return *mDefinitions[id]; }
    // The number of `definition`; -1 for one the walk did not reach.
    std::int64_t IdOf(const IDefinition& definition) const;
    // The number of a definition's parent; -1 for the root.
    std::int64_t ParentIdOf(std::size_t id) const { return mParents[id]; }
    // The kind of definition `id`.
    DefinitionKind KindOf(std::size_t id) const { return mKinds[id]; }
    // The numbers of what definition `id` holds, in the order of OnHeld.
    std::span<const std::uint32_t> HeldOf(std::size_t id) const
    {
        return {mEdges.data() + mHeldStarts[id], mReferredStarts[id] - mHeldStarts[id]};
    }
    // The numbers of what definition `id` refers to, in the order of OnReferred.
    std::span<const std::uint32_t> ReferredOf(std::size_t id) const
    {
        return {mEdges.data() + mReferredStarts[id], mHeldStarts[id + 1] - mReferredStarts[id]};
    }
    // The object that definition `id` refers to at `index` of ReferredOf: of that number's identity,
    // though not always the numbered object (a forward declaration where the walk numbered the
    // definition that completed it).
    const IDefinition& ReferredObjectOf(std::size_t id, std::size_t index) const
    {
        return *mEdgeObjects[mReferredStarts[id] + index];
    }

private:
    void OnHeld(const IDefinition& held) override;
    void OnReferred(const IDefinition& referred) override;

    // Numbers `definition` and what it holds, and queues what it refers to, when it has no number
    // yet; gives its number.
    std::uint32_t Visit(const IDefinition& definition);
    // Gives `definition` the next number and puts it in `slot`, its free slot in mSlots.
    std::uint32_t Number(const IDefinition& definition, std::size_t slot);

    // The slot of `identity` in mSlots: where it is, or the free slot where it would go.
    std::size_t SlotOf(std::uintptr_t identity) const;

    // Plain pointers: the root's handle keeps the whole tree alive while the walk is read.
    std::vector<const IDefinition*> mDefinitions;
    // The parent's number, -1 for none; 32 bits number any tree that fits in memory.
    std::vector<std::int32_t> mParents;
    std::vector<DefinitionKind> mKinds;
    // Identity -> number, open addressing: the document looks a number up for every reference. A
    // slot holds the number + 1 (0 when free); the identity is the numbered definition's.
    unsigned mSlotBits = 16;
    std::vector<std::uint32_t> mSlots;
    // The edges by number: those of definition `id` start at mHeldStarts[id], what it refers to
    // at mReferredStarts[id], and end where those of `id + 1` start (mHeldStarts has a last entry
    // for the end). The numbers, and the objects as VisitEdges gave them.
    std::vector<std::uint32_t> mHeldStarts;
    std::vector<std::uint32_t> mReferredStarts;
    std::vector<std::uint32_t> mEdges;
    std::vector<const IDefinition*> mEdgeObjects;
    // The edges whose numbers are still to be found: what the numbered definitions refer to, in
    // the order they are numbered in, while the walk is made.
    std::vector<std::uint32_t> mReferenced;
    // The edges of the definition being visited.
    std::vector<const IDefinition*> mHeld;
    std::vector<const IDefinition*> mReferredHere;
};

} // namespace Vantrel::Parser
