// The definitions of a tree in one flat, numbered order, as the JSON document lists them: the tree
// from the root down (each definition before what it holds, VisitEdges's OnHeld), then every
// definition that the tree only refers to (OnReferred), each followed by what it holds. Two objects
// of one identity (a forward declaration and the definition that completed it) share one number.
#pragma once

#include "vantrel/parser/DefinitionWalk.h"
#include "vantrel/parser/Definitions.h"

#include <cstddef>
#include <cstdint>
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

private:
    void OnHeld(const IDefinition& held) override;
    void OnReferred(const IDefinition& referred) override;

    // Numbers `definition` and what it holds, and queues what it refers to.
    void Visit(const IDefinition& definition);
    // Numbers `definition` when it has no number yet; true when it got one now.
    bool Number(const IDefinition& definition);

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
    // What the numbered definitions refer to, while the walk is made.
    std::vector<const IDefinition*> mReferenced;
    // The edges of the definitions being visited, one stretch per level of the walk: a definition's
    // referred ones are queued only after those of what it holds.
    std::vector<const IDefinition*> mHeld;
    std::vector<const IDefinition*> mReferredHere;
};

} // namespace Vantrel::Parser
