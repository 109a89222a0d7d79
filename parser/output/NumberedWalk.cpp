// The numbered walk over a tree of definitions.
#include "parser/output/NumberedWalk.h"

namespace Vantrel::Parser
{

NumberedWalk::NumberedWalk(const IRootNamespace& root) : mSlots(std::size_t(1) << mSlotBits)
{
    Visit(root);
    // Referred definitions may refer to more; the queue grows while it is worked off.
    for (std::size_t next = 0; next < mReferenced.size(); ++next)
    {
        const std::uint32_t edge = mReferenced[next];
        mEdges[edge] = Visit(*mEdgeObjects[edge]);
    }
    mHeldStarts.push_back(static_cast<std::uint32_t>(mEdges.size()));
    // Given back: the queue holds an edge of every variable, parameter and typedef.
    std::vector<std::uint32_t>().swap(mReferenced);
    mParents.reserve(mDefinitions.size());
    mKinds.reserve(mDefinitions.size());
    for (const IDefinition* definition : mDefinitions)
    {
        const std::shared_ptr<const IDefinition> parent = definition->Parent();
        mParents.push_back(parent == nullptr ? -1 : static_cast<std::int32_t>(IdOf(*parent)));
        mKinds.push_back(definition->Kind());
    }
}

std::size_t NumberedWalk::SlotOf(std::uintptr_t identity) const
{
    // Fibonacci hashing: the high bits of the product mix every bit of the address.
    std::size_t slot = static_cast<std::size_t>((identity * 0x9E3779B97F4A7C15ull) >> (64 - mSlotBits));
    while (mSlots[slot] != 0 && mDefinitions[mSlots[slot] - 1]->Identity() != identity)
    {
        slot = (slot + 1) & (mSlots.size() - 1);
    }
    return slot;
}

std::uint32_t NumberedWalk::Number(const IDefinition& definition, std::size_t slot)
{
    // Kept at most half full, so that probes stay short.
    if (2 * (mDefinitions.size() + 1) > mSlots.size())
    {
        std::vector<std::uint32_t> old(mSlots.size() * 2);
        old.swap(mSlots);
        ++mSlotBits;
        for (const std::uint32_t entry : old)
        {
            if (entry != 0)
            {
                mSlots[SlotOf(mDefinitions[entry - 1]->Identity())] = entry;
            }
        }
        slot = SlotOf(definition.Identity());
    }
    mDefinitions.push_back(&definition);
    mSlots[slot] = static_cast<std::uint32_t>(mDefinitions.size());
    return static_cast<std::uint32_t>(mDefinitions.size() - 1);
}

void NumberedWalk::OnHeld(const IDefinition& held)
{
    mHeld.push_back(&held);
}

void NumberedWalk::OnReferred(const IDefinition& referred)
{
    mReferredHere.push_back(&referred);
}

std::uint32_t NumberedWalk::Visit(const IDefinition& definition)
{
    const std::size_t slot = SlotOf(definition.Identity());
    if (mSlots[slot] != 0)
    {
        return mSlots[slot] - 1;
    }
    const std::uint32_t id = Number(definition, slot);
    mHeld.clear();
    mReferredHere.clear();
    VisitEdges(definition, *this);
    // Numbers are given in the order the edges are stored in: those of `id` come before those of
    // what it holds, which the visits below number.
    const auto held = static_cast<std::uint32_t>(mEdges.size());
    const auto referred = static_cast<std::uint32_t>(held + mHeld.size());
    mHeldStarts.push_back(held);
    mReferredStarts.push_back(referred);
    mEdgeObjects.insert(mEdgeObjects.end(), mHeld.begin(), mHeld.end());
    mEdgeObjects.insert(mEdgeObjects.end(), mReferredHere.begin(), mReferredHere.end());
    const auto end = static_cast<std::uint32_t>(mEdgeObjects.size());
    mEdges.resize(end);
    // By index: the visits below add edges of their own.
    for (std::uint32_t edge = held; edge < referred; ++edge)
    {
        mEdges[edge] = Visit(*mEdgeObjects[edge]);
    }
    // What a definition refers to is queued after what the definitions it holds refer to.
    for (std::uint32_t edge = referred; edge < end; ++edge)
    {
        mReferenced.push_back(edge);
    }
    return id;
}

std::int64_t NumberedWalk::IdOf(const IDefinition& definition) const
{
    return static_cast<std::int64_t>(mSlots[SlotOf(definition.Identity())]) - 1;
}

} // namespace Vantrel::Parser
