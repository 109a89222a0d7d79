// Sizes and alignments of built-in types, pointers, arrays, enums, typedefs and records for one
// Windows target, and the per-context cache of laid-out records.
#include "parser/layout/LayoutContext.h"

#include "parser/layout/BuiltInSizes.h"
#include "parser/layout/RecordLayoutBuilder.h"
#include "parser/model/Compounds.h"
#include "parser/model/Members.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace Vantrel::Parser
{

namespace
{

bool HasMark(std::u16string_view marks, char16_t mark)
{
    return marks.find(mark) != std::u16string_view::npos;
}

// The marks of a level's own type. An empty last bracket is recorded as one more '*' at the end of
// the marks: `DWORD a[]` has "*" and no dimensions, `char* argv[]` has "**". That '*' is the array's,
// not the element's, so a flexible array member of DWORD is aligned as a DWORD.
std::u16string_view ElementMarks(const Variable& level)
{
    std::u16string_view marks = level.PointersAndReferences();
    const std::optional<std::span<const std::int32_t>> dimensions = level.ArrayDimensions();
    if (dimensions && dimensions->empty() && !marks.empty() && marks.back() == u'*')
    {
        marks.remove_suffix(1);
    }
    return marks;
}

// A level that stores a pointer: pointer marks, a pointer to an array, or, in a record, a reference.
bool IsPointerLevel(const Variable& level, bool asMember)
{
    const std::u16string_view marks = ElementMarks(level);
    return HasMark(marks, u'*') || level.IsPointerToArray() || (asMember && HasMark(marks, u'&'));
}

// The variable and the typedefs a declaration goes through, kept without allocating for the
// chains that real headers have.
class DeclarationLevels
{
public:
    void Add(const Variable* level)
    {
        if (mCount < mInline.size())
        {
            mInline[mCount] = level;
        }
        else
        {
            mMore.push_back(level);
        }
        ++mCount;
    }
    std::size_t Count() const { return mCount; }
    const Variable* operator[](std::size_t index) const
    {
        return index < mInline.size() ? mInline[index] : mMore[index - mInline.size()];
    }

private:
    std::array<const Variable*, 16> mInline;
    std::vector<const Variable*> mMore;
    std::size_t mCount = 0;
};

} // namespace

ElementInfo LayoutContext::TypeInfo(const Definition& definition, bool asMember, int depth)
{
    switch (definition.Kind())
    {
    case DefinitionKind::StandardType:
    {
        // The natural alignment of every built-in type is its size.
        const auto& standard = static_cast<const StandardType&>(definition);
        const std::int32_t size = StandardTypeSize(standard.Type(), standard.IsLong(), mTarget);
        return ElementInfo{size, size, 0, nullptr, std::nullopt};
    }
    case DefinitionKind::Enum:
    {
        // `enum E : unsigned char` is laid out as its base type.
        const Definition* base = static_cast<const Enum&>(definition).BaseDefinition();
        return base == nullptr ? ElementInfo{4, 4, 0, nullptr, std::nullopt}
                               : TypeInfo(*base, asMember, depth);
    }
    case DefinitionKind::FunctionPointer:
        return PointerInfo(PointerSize(mTarget));
    case DefinitionKind::Variable:
    case DefinitionKind::Typedef:
        return VariableInfo(static_cast<const Variable&>(definition), asMember, depth);
    case DefinitionKind::Class:
    case DefinitionKind::Struct:
    case DefinitionKind::Interface:
    case DefinitionKind::Union:
    {
        const RecordFacts& facts = Record(definition, depth);
        return ElementInfo{facts.size, facts.alignment, facts.requiredAlignment, &facts, facts.unknown};
    }
    default:
        return ElementInfo{0, 0, 0, nullptr, std::nullopt};
    }
}

ElementInfo LayoutContext::VariableInfo(const Variable& variable, bool asMember, int depth)
{
    // The levels of the declaration: the variable and the typedefs it names, from the top down to
    // the first pointer or to the typedef whose type is no typedef.
    DeclarationLevels levels;
    levels.Add(&variable);
    const auto addLevel = [&](const Typedef& level)
    {
        levels.Add(&level);
        return IsPointerLevel(level, asMember);
    };
    if (!IsPointerLevel(variable, asMember) &&
        FollowTypedefs(variable.VariableType()->TypeDefinition(), addLevel) == nullptr)
    {
        return ElementInfo{0, 1, 0, nullptr, std::nullopt};
    }

    // Bottom up, as the compiler builds the type. At each level: the size (arrays of the type
    // below), the alignment of the type (a typedef's __declspec(align(N)) replaces, lower or
    // higher, whatever lies below it), whether that alignment is demanded whatever the pack (it
    // came from such an attribute, on a typedef or on the record at the bottom), and the natural
    // alignment, for which the typedefs above the first array are stripped.
    const Variable& bottom = *levels[levels.Count() - 1];
    ElementInfo info;
    const bool pointer = IsPointerLevel(bottom, asMember);
    if (pointer)
    {
        info = PointerInfo(bottom.PointerWidth().value_or(PointerSize(mTarget)));
    }
    else
    {
        info = TypeInfo(*bottom.VariableType()->TypeDefinition(), asMember, depth + 1);
    }
    std::int32_t typeAlignment = info.alignment;
    bool typeAlignmentRequired = !pointer && info.record != nullptr && info.record->hasDeclaredAlignment;
    std::int32_t natural = info.alignment;
    bool unsized = false;
    std::int64_t size = info.size;
    for (std::size_t index = levels.Count(); index-- > 0;)
    {
        const Variable& level = *levels[index];
        // `int* a[3]` is an array of pointers; `int (*p)[4]` one pointer, the dimensions its array's.
        const std::optional<std::span<const std::int32_t>> dimensions =
            level.IsPointerToArray() ? std::nullopt : level.ArrayDimensions();
        if (dimensions)
        {
            unsized = unsized || dimensions->empty();
            for (std::size_t d = dimensions->size(); d-- > 0;)
            {
                unsized = unsized || (*dimensions)[d] <= 0;
                size = MultipliedSize(size, std::max((*dimensions)[d], 0));
                // Win64 rounds every array up to its element's alignment, Win32 does not: a typedef
                // of double aligned to 64 makes `T a[2]` 64 bytes there and 16 here.
                if (mTarget == LayoutTarget::Win64)
                {
                    size = AlignedSize(size, typeAlignment);
                }
            }
            natural = typeAlignment;
        }
        const std::optional<std::int32_t> declared = level.DeclaredAlignment();
        const bool typeLevel = index > 0 || level.Kind() == DefinitionKind::Typedef;
        if (typeLevel && declared)
        {
            typeAlignment = *declared;
            typeAlignmentRequired = true;
        }
    }
    if (unsized && !asMember)
    {
        // `int a[]` outside a record is a parameter or an extern declaration: a pointer.
        return PointerInfo(PointerSize(mTarget));
    }
    const std::int32_t memberAlignment =
        variable.Kind() == DefinitionKind::Typedef ? 0 : variable.DeclaredAlignment().value_or(0);
    info.size = unsized ? 0 : size;
    info.alignment = natural;
    info.requiredAlignment =
        std::max({info.requiredAlignment, memberAlignment, typeAlignmentRequired ? typeAlignment : 0});
    return info;
}

const RecordFacts& LayoutContext::Record(const Definition& record, int depth)
{
    const Vantrel::Parser::Record* asRecord = AsRecord(record);
    if (asRecord == nullptr)
    {
        return mEmpty;
    }
    if (depth > MaxNesting)
    {
        mCutOff = true;
        return mEmpty;
    }
    const Scope* scope = &asRecord->GetScope();
    Entry& entry = mRecords[scope];
    if (entry.done)
    {
        return entry.facts;
    }
    if (entry.inProgress)
    {
        // struct S { struct S inner; }: the record is being laid out further up.
        return mEmpty;
    }
    entry.inProgress = true;
    // The map's entries stay where they are while the builder adds more.
    entry.facts = RecordLayoutBuilder(*this, *scope, depth).LayOut(nullptr);
    entry.inProgress = false;
    entry.done = true;
    return entry.facts;
}

std::int64_t MaxObjectSize(LayoutTarget target)
{
    return target == LayoutTarget::Win64 ? (std::int64_t{1} << 61) - 1 : (std::int64_t{1} << 32) - 1;
}

std::int64_t CappedSize(std::int64_t size)
{
    return std::clamp<std::int64_t>(size, 0, MaxLayoutSize);
}

std::int64_t MultipliedSize(std::int64_t size, std::int64_t count)
{
    if (size <= 0 || count <= 0)
    {
        return 0;
    }
    return size > MaxLayoutSize / count ? MaxLayoutSize : CappedSize(size * count);
}

std::int64_t AlignedSize(std::int64_t size, std::int32_t alignment)
{
    size = CappedSize(size);
    if (alignment <= 0)
    {
        return size;
    }
    const std::int64_t remainder = size % alignment;
    return CappedSize(remainder == 0 ? size : size - remainder + alignment);
}

std::int32_t RecordPack(const Scope& scope)
{
    const auto& owner = static_cast<const Vantrel::Parser::Record&>(*scope.Owner());
    if (owner.Tag() == TagKind::Interface)
    {
        return DefinitionPackingHelper::GetPackingSize(&owner, ParserConstants::DefaultPackingSize);
    }
    return owner.Pack();
}

bool IsLaidOutMember(const Definition& definition)
{
    if (definition.Kind() != DefinitionKind::Variable || static_cast<const Variable&>(definition).IsStatic())
    {
        return false;
    }
    const Definition* parent = definition.ParentDefinition();
    return parent != nullptr && parent->IsRecord();
}

} // namespace Vantrel::Parser
