// The MSVC record layout walk: bases, member variables and bit-field units, the vtable pointer and
// the final rounding, for one record under its own pack.
#include "parser/layout/RecordLayoutBuilder.h"

#include "parser/layout/BuiltInSizes.h"
#include "parser/model/Compounds.h"
#include "parser/model/Members.h"

#include <algorithm>
#include <limits>

namespace Vantrel::Parser
{

namespace
{

// `size` raised to a multiple of `alignment`; unchanged for an alignment of 0 (a kind without one).
std::int64_t AlignTo(std::int64_t size, std::int32_t alignment)
{
    return AlignedSize(size, alignment);
}

// `size` grown by `more`, capped.
std::int64_t Grown(std::int64_t size, std::int64_t more)
{
    return CappedSize(CappedSize(size) + CappedSize(more));
}

std::optional<std::int32_t> DeclaredAlignmentOf(const Definition& record)
{
    return static_cast<const Record&>(record).DeclaredAlignment();
}

const ClassStructBase& BaseOf(const IInheritedType* inherited)
{
    return *static_cast<const InheritedType*>(inherited)->BaseDefinition();
}

} // namespace

RecordLayoutBuilder::RecordLayoutBuilder(LayoutContext& context, const Scope& scope, int depth)
    : mContext(context), mScope(scope), mDepth(depth),
      mIsUnion(scope.Owner()->Kind() == DefinitionKind::Union),
      // On Win64 the compiler always rounds the size at the end, as if something required 1.
      mRequiredAlignment(context.Target() == LayoutTarget::Win64 ? 1 : 0)
{
    // The compiler ignores a pack larger than a pointer, so pack(8) caps nothing on Win32. On
    // Win64 the tree cannot tell pack(8) from no pack at all, which records the same 8; it is taken
    // as no pack, the common case. The two differ only in the rounding of a record with 16-aligned
    // members before its own __declspec(align(N)), which shows where such a record is a base.
    const std::int32_t pack = RecordPack(scope);
    mMaxFieldAlignment = pack > 0 && pack < ParserConstants::DefaultPackingSize ? pack : 0;
}

std::int32_t RecordLayoutBuilder::CappedByPack(std::int32_t alignment) const
{
    return mMaxFieldAlignment > 0 ? std::min(alignment, mMaxFieldAlignment) : alignment;
}

void RecordLayoutBuilder::MarkUnknown(UnknownLayout reason)
{
    if (!mUnknown)
    {
        mUnknown = reason;
    }
}

RecordFacts RecordLayoutBuilder::LayOut(RecordLayout* listing)
{
    const auto& owner = static_cast<const Record&>(*mScope.Owner());
    if (owner.IsTemplated())
    {
        MarkUnknown(UnknownLayout::Templated);
    }
    else if (owner.IsForwardDeclaration())
    {
        MarkUnknown(UnknownLayout::Incomplete);
    }
    else if (mScope.HoldsUnloadedMember())
    {
        MarkUnknown(UnknownLayout::TemplateMember);
    }
    const bool polymorphicBase = LayOutBases();
    bool declaresVirtualFunction = false;
    for (const Definition* member : mScope.Members())
    {
        if (member->Kind() == DefinitionKind::Function)
        {
            declaresVirtualFunction =
                declaresVirtualFunction || IsVirtual(static_cast<const Function&>(*member));
            continue;
        }
        if (member->Kind() != DefinitionKind::Variable || static_cast<const Variable*>(member)->IsStatic())
        {
            continue;
        }
        const auto& variable = static_cast<const Variable&>(*member);
        MemberLayout placed;
        LayOutField(variable, placed);
        if (listing != nullptr)
        {
            placed.member = variable.Store().Share<IVariable>(&variable);
            listing->members.push_back(std::move(placed));
        }
    }
    // A vtable pointer of its own for a record that declares a virtual function and has no base
    // that brings one.
    mHasOwnVtablePointer = declaresVirtualFunction && !polymorphicBase;
    if (mHasOwnVtablePointer)
    {
        InjectVtablePointer(listing);
    }
    std::int64_t nonVirtualSize = AlignTo(mSize, CappedByPack(mAlignment));
    mSize = nonVirtualSize;
    Finish();
    if (mUnknown)
    {
        // No number stands for a layout that is not known.
        mSize = 0;
        mAlignment = 0;
        nonVirtualSize = 0;
    }

    if (listing != nullptr)
    {
        listing->size = mSize;
        listing->alignment = mAlignment;
        listing->unknown = mUnknown;
        if (owner.IsClassStructBase())
        {
            // Listed in declaration order, whatever order they were placed in.
            for (const IInheritedType* inherited : static_cast<const ClassStructBase&>(owner).BaseClassList())
            {
                const ClassStructBase& base = BaseOf(inherited);
                const auto placed =
                    std::find_if(mBases.begin(), mBases.end(),
                                 [&](const PlacedBase& entry) { return entry.base == &base; });
                listing->bases.push_back(
                    BaseLayout{base.Store().Share<IClassStructBase>(&base), placed->offset});
            }
        }
    }
    return RecordFacts{mSize,
                       mAlignment,
                       mRequiredAlignment,
                       DeclaredAlignmentOf(*mScope.Owner()).has_value(),
                       nonVirtualSize,
                       mHasOwnVtablePointer || mHasPrimaryBase,
                       mEndsWithZeroSizedObject,
                       mLeadsWithZeroSizedBase,
                       mUnknown};
}

bool RecordLayoutBuilder::LayOutBases()
{
    const Definition& owner = *mScope.Owner();
    if (!owner.IsClassStructBase())
    {
        return false;
    }
    const auto& bases = static_cast<const ClassStructBase&>(owner).BaseClassList();
    // First the bases that bring a vtable pointer, the first of them (the primary base) at offset 0
    // so that the record shares its vtable pointer; then the others in declaration order.
    bool polymorphicBase = false;
    for (const IInheritedType* inherited : bases)
    {
        const ClassStructBase& base = BaseOf(inherited);
        const RecordFacts& facts = mContext.Record(base, mDepth + 1);
        if (!facts.hasVtablePointer)
        {
            continue;
        }
        polymorphicBase = true;
        if (!mHasPrimaryBase)
        {
            mHasPrimaryBase = true;
            mLeadsWithZeroSizedBase = facts.leadsWithZeroSizedBase;
        }
        LayOutBase(base, facts);
    }
    bool leading = !mHasPrimaryBase;
    for (const IInheritedType* inherited : bases)
    {
        const ClassStructBase& base = BaseOf(inherited);
        const RecordFacts& facts = mContext.Record(base, mDepth + 1);
        if (facts.hasVtablePointer)
        {
            continue;
        }
        if (leading)
        {
            leading = false;
            mLeadsWithZeroSizedBase = facts.leadsWithZeroSizedBase;
        }
        LayOutBase(base, facts);
    }
    return polymorphicBase;
}

void RecordLayoutBuilder::LayOutBase(const ClassStructBase& base, const RecordFacts& facts)
{
    // struct A {}; struct B {}; struct C : A, B {}: the compiler keeps the two empty bases at
    // different addresses with a byte between them.
    if (mPreviousBase != nullptr && mPreviousBase->endsWithZeroSizedObject && facts.leadsWithZeroSizedBase)
    {
        mSize = Grown(mSize, 1);
    }
    // Like a record member, a base hands on whether it ends with a zero-sized part; members of
    // other types that follow do not clear it again, as the compiler does not.
    mEndsWithZeroSizedObject = facts.endsWithZeroSizedObject;
    if (facts.unknown)
    {
        MarkUnknown(UnknownLayout::UnknownMember);
    }
    std::int32_t alignment = CappedByPack(facts.alignment);
    mAlignment = std::max(mAlignment, alignment);
    mRequiredAlignment = std::max(mRequiredAlignment, facts.requiredAlignment);
    alignment = std::max(alignment, facts.requiredAlignment);
    mSize = AlignTo(mSize, alignment);
    mBases.push_back(PlacedBase{&base, mSize});
    // A base takes its size without the tail padding of its own __declspec(align(N)).
    mSize = Grown(mSize, facts.nonVirtualSize);
    mPreviousBase = &facts;
}

bool RecordLayoutBuilder::IsVirtual(const Function& function) const
{
    // Every method of an `__interface` is virtual without the keyword.
    if (function.IsVirtual() || mScope.Owner()->Kind() == DefinitionKind::Interface)
    {
        return true;
    }
    for (const std::shared_ptr<const IFunction>& overload : function.Overloads())
    {
        if (overload->IsVirtual())
        {
            return true;
        }
    }
    return false;
}

void RecordLayoutBuilder::LayOutField(const Variable& variable, MemberLayout& placed)
{
    const ElementInfo info = mContext.VariableInfo(variable, true, mDepth);
    if (info.unknown)
    {
        MarkUnknown(UnknownLayout::UnknownMember);
    }
    // The type's own alignment (a record's under its own pack), capped by this record's pack, but
    // never below what __declspec(align(N)) demands.
    const std::int32_t alignment = std::max(CappedByPack(info.alignment), info.requiredAlignment);
    if (variable.Bitfield())
    {
        LayOutBitField(variable, info, alignment, placed);
        return;
    }
    mInBitFieldUnit = false;
    if (info.record != nullptr)
    {
        mEndsWithZeroSizedObject = info.record->endsWithZeroSizedObject;
    }
    mRequiredAlignment = std::max(mRequiredAlignment, info.requiredAlignment);
    mAlignment = std::max(mAlignment, alignment);
    placed.offset = mIsUnion ? 0 : AlignTo(mSize, alignment);
    mSize = std::max(mSize, Grown(placed.offset, info.size));
}

void RecordLayoutBuilder::LayOutBitField(const Variable& variable, const ElementInfo& info,
                                         std::int32_t alignment, MemberLayout& placed)
{
    // A bit-field's declared alignment raises the record's alignment only, never its required one.
    std::int32_t width = std::max(*variable.Bitfield(), 0);
    placed.bitOffset = 0;
    if (width == 0)
    {
        placed.bitWidth = 0;
        if (!mInBitFieldUnit)
        {
            // { char c; int : 0; }: after anything but a bit-field a zero width changes nothing.
            placed.offset = mIsUnion ? 0 : mSize;
            return;
        }
        // { int a : 3; int : 0; char c; }: it closes the unit and aligns what follows.
        mInBitFieldUnit = false;
        if (mIsUnion)
        {
            placed.offset = 0;
            mSize = std::max(mSize, info.size);
        }
        else
        {
            mSize = AlignTo(mSize, alignment);
            placed.offset = mSize;
            mAlignment = std::max(mAlignment, alignment);
        }
        return;
    }
    // The unit has info.size * 8 bits, counted wide: the type of a bit-field may be any size.
    const std::int64_t unitBits = MultipliedSize(info.size, 8);
    width = static_cast<std::int32_t>(std::min<std::int64_t>(width, unitBits));
    placed.bitWidth = width;
    // A unit is shared only by bit-fields whose types have the same size, and only while it has room.
    if (!mIsUnion && mInBitFieldUnit && mUnitSize == info.size && width <= mRemainingBits)
    {
        placed.offset = mUnitOffset;
        placed.bitOffset = static_cast<std::int32_t>(
            std::min<std::int64_t>(unitBits - mRemainingBits, std::numeric_limits<std::int32_t>::max()));
        mRemainingBits -= width;
        return;
    }
    mInBitFieldUnit = true;
    mUnitSize = info.size;
    mRemainingBits = unitBits - width;
    if (mIsUnion)
    {
        // Inside a union the compiler gives bit-fields no alignment.
        placed.offset = 0;
        mSize = std::max(mSize, info.size);
        return;
    }
    mUnitOffset = AlignTo(mSize, alignment);
    placed.offset = mUnitOffset;
    mSize = Grown(mUnitOffset, info.size);
    mAlignment = std::max(mAlignment, alignment);
}

void RecordLayoutBuilder::InjectVtablePointer(RecordLayout* listing)
{
    // The shift keeps everything behind the pointer at its alignment: { virtual f(); double d; }
    // puts d at 8 on Win32.
    const std::int64_t shift =
        AlignTo(PointerSize(mContext.Target()), std::max(mRequiredAlignment, mAlignment));
    mSize = Grown(mSize, shift);
    if (listing != nullptr)
    {
        listing->vtablePointerOffset = 0;
    }
    for (PlacedBase& base : mBases)
    {
        base.offset = Grown(base.offset, shift);
    }
    if (listing != nullptr)
    {
        for (MemberLayout& member : listing->members)
        {
            member.offset = Grown(member.offset, shift);
        }
    }
    mAlignment = std::max(mAlignment, CappedByPack(PointerSize(mContext.Target())));
}

void RecordLayoutBuilder::Finish()
{
    mRequiredAlignment = std::max(mRequiredAlignment, DeclaredAlignmentOf(*mScope.Owner()).value_or(0));
    if (mRequiredAlignment != 0)
    {
        mAlignment = std::max(mAlignment, mRequiredAlignment);
        mSize = AlignTo(mSize, std::max(CappedByPack(mAlignment), mRequiredAlignment));
    }
    if (mSize == 0)
    {
        // An empty record still takes a byte, or its alignment once anything required one.
        mEndsWithZeroSizedObject = true;
        mLeadsWithZeroSizedBase = true;
        mSize = mRequiredAlignment >= 1 ? mAlignment : 1;
    }
}

} // namespace Vantrel::Parser
