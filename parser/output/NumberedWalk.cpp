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
        const IDefinition& definition = *mReferenced[next];
        if (IdOf(definition) < 0)
        {
            Visit(definition);
        }
    }
    // Given back: the queue holds a reference of every variable, parameter and typedef.
    std::vector<const IDefinition*>().swap(mReferenced);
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

bool NumberedWalk::Number(const IDefinition& definition)
{
    std::size_t slot = SlotOf(definition.Identity());
    if (mSlots[slot] != 0)
    {
        return false;
    }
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
    return true;
}

void NumberedWalk::OnHeld(const IDefinition& held)
{
    mHeld.push_back(&held);
}

void NumberedWalk::OnReferred(const IDefinition& referred)
{
    mReferredHere.push_back(&referred);
}

void NumberedWalk::Visit(const IDefinition& definition)
{
    if (!Number(definition))
    {
        return;
    }
    const std::size_t heldStart = mHeld.size();
    const std::size_t referredStart = mReferredHere.size();
    VisitEdges(definition, *this);
    const std::size_t heldEnd = mHeld.size();
    const std::size_t referredEnd = mReferredHere.size();
    // By index: the visits below push their own edges past these stretches and take them off again.
    for (std::size_t held = heldStart; held < heldEnd; ++held)
    {
        Visit(*mHeld[held]);
    }
    mHeld.resize(heldStart);
    mReferenced.insert(mReferenced.end(), mReferredHere.begin() + static_cast<std::ptrdiff_t>(referredStart),
                       mReferredHere.begin() + static_cast<std::ptrdiff_t>(referredEnd));
    mReferredHere.resize(referredStart);
}

std::int64_t NumberedWalk::IdOf(const IDefinition& definition) const
{
    return static_cast<std::int64_t>(mSlots[SlotOf(definition.Identity())]) - 1;
}

} // namespace Vantrel::Parser
