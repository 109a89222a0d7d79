// The numbered walk over a tree of definitions.
#include "DefinitionWalk.h"

namespace VantrelCli
{

using namespace Vantrel::Parser;

namespace
{

// The kind of a definition, told by the type switch.
class KindSwitch : public ISwitchOnType
{
public:
    void OnClass(const IClassStructBase&) override { kind = "class"; }
    void OnStruct(const IClassStructBase&) override { kind = "struct"; }
    void OnEnum(const IEnum&) override { kind = "enum"; }
    void OnVariable(const IVariable&) override { kind = "variable"; }
    void OnFunction(const IFunction& function) override
    {
        // A function pointer arrives through OnFunction like a plain function, so only the dynamic
        // cast tells the two apart.
        kind = dynamic_cast<const IFunctionPointer*>(&function) != nullptr ? "functionPointer" : "function";
    }
    void OnUnion(const IUnion&) override { kind = "union"; }
    void OnInterface(const IInterface&) override { kind = "interface"; }
    void OnNamespace(const INamespace&) override { kind = "namespace"; }
    void OnStandardType(const IStandardType&) override { kind = "standardType"; }
    void OnTypedef(const ITypedef&) override { kind = "typedef"; }
    void OnFunctionParameter(const IFunctionParameter&) override { kind = "functionParameter"; }
    void OnEnumValue(const IEnumValue&) override { kind = "enumValue"; }

    // Points at string literals, which live as long as the program. That is why KindName may
    // return the pointer after the switch object is gone, and the walk may store it in mKinds.
    const char* kind = "";
};

// What a definition holds (visited after it, in order) and what it refers to (numbered later).
class Edges : public SwitchOnTypeBase
{
public:
    void OnClass(const IClassStructBase& definition) override { Record(definition); }
    void OnStruct(const IClassStructBase& definition) override { Record(definition); }
    void OnInterface(const IInterface& definition) override { Record(definition); }
    // A union records members only; unlike Record, this path reads no base classes.
    void OnUnion(const IUnion& definition) override { Members(*definition.Members()); }
    void OnNamespace(const INamespace& definition) override { Members(*definition.Members()); }
    void OnEnum(const IEnum& definition) override
    {
        for (const std::shared_ptr<const IEnumValue>& value : definition.Members())
        {
            held.push_back(value);
        }
    }
    void OnFunction(const IFunction& function) override
    {
        // The return value may be null. It is held ahead of the parameters, so it gets the lower
        // number: a function numbered 10 with a return value and two parameters gives them 11, 12
        // and 13, if none had a number before.
        if (std::shared_ptr<const IFunctionParameter> returned = function.ReturnType())
        {
            held.push_back(std::move(returned));
        }
        for (const std::shared_ptr<const IFunctionParameter>& parameter : function.Parameters())
        {
            held.push_back(parameter);
        }
        for (const std::shared_ptr<const IFunction>& overload : function.Overloads())
        {
            held.push_back(overload);
        }
    }
    // A type is referred to, not held: it must not be numbered here, in the middle of the tree,
    // but in its own place or after the tree.
    void OnVariable(const IVariable& variable) override { referred.push_back(variable.Type()->Definition()); }
    void OnTypedef(const ITypedef& variable) override { referred.push_back(variable.Type()->Definition()); }
    void OnFunctionParameter(const IFunctionParameter& variable) override
    {
        referred.push_back(variable.Type()->Definition());
    }

    // Shared pointers, so the collected objects stay alive at least until Visit has gone through
    // both lists.
    std::vector<std::shared_ptr<const IDefinition>> held;
    std::vector<std::shared_ptr<const IDefinition>> referred;

private:
    // Base classes go to the referred list, because a base has its own place in the tree or is
    // numbered after it. Members go to the held list and directly follow the record.
    void Record(const IClassStructBase& definition)
    {
        for (const std::shared_ptr<const IInheritedType>& base : definition.BaseClasses())
        {
            referred.push_back(base->Type());
        }
        Members(*definition.Members());
    }
    void Members(const IScope& scope)
    {
        for (const std::shared_ptr<const IDefinition>& member : scope.Definitions())
        {
            held.push_back(member);
        }
    }
};

} // namespace

const char* KindName(const IDefinition& definition)
{
    KindSwitch kind;
    definition.SwitchOnType(kind);
    return kind.kind;
}

// The table size must equal two to the power of mSlotBits, 65536 slots at the start. The header
// declares mSlotBits before mSlots, so it is already set when this initializer reads it.
DefinitionWalk::DefinitionWalk(const IRootNamespace& root) : mSlots(std::size_t(1) << mSlotBits)
{
    Visit(root);
    // Referred definitions may refer to more; the queue grows while it is worked off.
    for (std::size_t next = 0; next < mReferenced.size(); ++next)
    {
        // The reference is to the definition, not to the queue's element, so it stays valid when
        // Visit appends to mReferenced and the vector moves.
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
    // Parents need a pass of their own: a referred definition can be numbered before its parent,
    // so IdOf gives final answers only once the queue is empty. A parent that was not reached
    // yields -1, the same as no parent.
    for (const IDefinition* definition : mDefinitions)
    {
        const std::shared_ptr<const IDefinition> parent = definition->Parent();
        mParents.push_back(parent == nullptr ? -1 : static_cast<std::int32_t>(IdOf(*parent)));
        mKinds.push_back(KindName(*definition));
    }
}

std::size_t DefinitionWalk::SlotOf(std::uintptr_t identity) const
{
    // Fibonacci hashing: the high bits of the product mix every bit of the address.
    std::size_t slot = static_cast<std::size_t>((identity * 0x9E3779B97F4A7C15ull) >> (64 - mSlotBits));
    // Linear probing: stops at the identity itself or at the first free slot. It ends because
    // Number keeps at least half of the slots free.
    while (mSlots[slot] != 0 && mDefinitions[mSlots[slot] - 1]->Identity() != identity)
    {
        // The mask wraps the probe to slot 0 after the last one; it works only because the size is
        // a power of two.
        slot = (slot + 1) & (mSlots.size() - 1);
    }
    return slot;
}

bool DefinitionWalk::Number(const IDefinition& definition)
{
    std::size_t slot = SlotOf(definition.Identity());
    if (mSlots[slot] != 0)
    {
        return false;
    }
    // Kept at most half full, so that probes stay short.
    if (2 * (mDefinitions.size() + 1) > mSlots.size())
    {
        // With 65536 slots, the 32769th definition brings the table to 131072. The swap and the
        // new mSlotBits must both come before the first SlotOf call below, which hashes into the
        // new table.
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
        // The slot found above belonged to the old table, so it is looked up again.
        slot = SlotOf(definition.Identity());
    }
    // Pushed before the slot is filled, so that the size is already the number + 1: the first
    // definition has number 0 and its slot holds 1.
    mDefinitions.push_back(&definition);
    mSlots[slot] = static_cast<std::uint32_t>(mDefinitions.size());
    return true;
}

void DefinitionWalk::Visit(const IDefinition& definition)
{
    // Numbering comes before the descent, which puts a definition ahead of what it holds and stops
    // the recursion at an identity seen before.
    if (!Number(definition))
    {
        return;
    }
    Edges edges;
    definition.SwitchOnType(edges);
    for (const std::shared_ptr<const IDefinition>& held : edges.held)
    {
        Visit(*held);
    }
    for (const std::shared_ptr<const IDefinition>& referred : edges.referred)
    {
        // Only queued: the constructor visits these once the whole tree has its numbers.
        mReferenced.push_back(referred.get());
    }
}

std::int64_t DefinitionWalk::IdOf(const IDefinition& definition) const
{
    // A free slot holds 0, which turns into -1 for a definition without a number.
    return static_cast<std::int64_t>(mSlots[SlotOf(definition.Identity())]) - 1;
}

} // namespace VantrelCli
