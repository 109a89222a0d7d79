// The walk that lays out one class, struct, interface or union as the MSVC C++ ABI does: the bases
// with a vtable pointer first, then the other bases, then the member variables with their bit-field
// units, then the record's own vtable pointer pushed in at offset 0, then the rounding of the size.
// The size, the alignment and every offset come out of this one walk, so they cannot disagree.
#pragma once

#include "parser/layout/LayoutContext.h"

#include <cstdint>
#include <vector>

namespace Vantrel::Parser
{

class ClassStructBase;
class Function;
class Scope;
class Variable;

class RecordLayoutBuilder
{
public:
    // The record whose members are `scope`, met `depth` records deep.
    RecordLayoutBuilder(LayoutContext& context, const Scope& scope, int depth);

    // Lays the record out and gives its facts. With `listing`, also gives its size and alignment
    // there and where its bases, vtable pointer and member variables lie.
    RecordFacts LayOut(RecordLayout* listing);

private:
    // A base placed at `offset`.
    struct PlacedBase
    {
        const ClassStructBase* base;
        std::int64_t offset;
    };

    // Places the bases; true when one of them brings a vtable pointer.
    bool LayOutBases();
    void LayOutBase(const ClassStructBase& base, const RecordFacts& facts);
    // True for a virtual method of the record (in an interface, any method).
    bool IsVirtual(const Function& function) const;
    void LayOutField(const Variable& variable, MemberLayout& placed);
    void LayOutBitField(const Variable& variable, const ElementInfo& info, std::int32_t alignment,
                        MemberLayout& placed);
    // Shifts everything placed so far behind a vtable pointer at offset 0.
    void InjectVtablePointer(RecordLayout* listing);
    // Rounds the size and applies the record's own `__declspec(align(N))`.
    void Finish();

    std::int32_t CappedByPack(std::int32_t alignment) const;

    // Takes `reason` as why the record has no layout, unless it has one already.
    void MarkUnknown(UnknownLayout reason);

    LayoutContext& mContext;
    const Scope& mScope;
    int mDepth;
    bool mIsUnion;
    // The cap that `#pragma pack` puts on member alignments; 0 for none.
    std::int32_t mMaxFieldAlignment;

    std::int64_t mSize = 0;
    std::int32_t mAlignment = 1;
    std::int32_t mRequiredAlignment;
    bool mEndsWithZeroSizedObject = false;
    bool mLeadsWithZeroSizedBase = false;
    bool mHasOwnVtablePointer = false;
    bool mHasPrimaryBase = false;
    const RecordFacts* mPreviousBase = nullptr;
    std::optional<UnknownLayout> mUnknown;
    std::vector<PlacedBase> mBases;

    // The bit-field unit being filled: the last member was a bit-field of non-zero width.
    bool mInBitFieldUnit = false;
    std::int64_t mUnitSize = 0;
    std::int64_t mUnitOffset = 0;
    std::int64_t mRemainingBits = 0;
};

} // namespace Vantrel::Parser
