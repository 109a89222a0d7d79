// Sizes, alignments and member offsets of the definitions of a tree, as the MSVC compiler lays
// them out for a Windows target under `#pragma pack`, and the comparers that tell whether two
// functions, variables or types denote the same thing. A binding generator lays out its own copies
// of the records with these numbers, so they follow the compiler's rules record for record.
//
// Every operation without a target argument lays out for the target of the tree the definition
// belongs to (IRootNamespace::Target(): the FileParser's target when it parsed). Sizes and offsets
// are 64-bit and exact up to 2^62 bytes, where they stop; a parse refuses a record or an array
// too large for its target, so a tree laid out for its own target never comes near that.
#pragma once

#include "vantrel/parser/Definitions.h"
#include "vantrel/parser/Export.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Vantrel::Parser
{

// A size that mixes fixed bytes with pointer-sized parts.
class VANTREL_PARSER_API MemorySize
{
public:
    MemorySize(std::int32_t bytesSize, std::int32_t intPtrSize)
        : mBytesSize(bytesSize), mIntPtrSize(intPtrSize)
    {
    }

    std::int32_t BytesSize() const { return mBytesSize; }
    std::int32_t IntPtrSize() const { return mIntPtrSize; }
    friend MemorySize operator+(const MemorySize& a, const MemorySize& b)
    {
        return MemorySize(a.mBytesSize + b.mBytesSize, a.mIntPtrSize + b.mIntPtrSize);
    }

private:
    std::int32_t mBytesSize;
    std::int32_t mIntPtrSize;
};

// Why the tree knows no layout for a type: it then gives it no size, no alignment and no offsets
// rather than numbers a binding would trust.
enum class UnknownLayout : std::int32_t
{
    // A record with a member of a template type, which the tree does not hold (`std::vector<int> v;`).
    TemplateMember = 1,
    // A record declared under a template head: its members are not loaded.
    Templated = 2,
    // A record that was only ever declared forward.
    Incomplete = 3,
    // A record with a member or base (by value) whose layout is not known.
    UnknownMember = 4,
};

// The reason in words ("has a member of a template type", "is a template", "is incomplete", "has a
// member or base whose layout is not known"); empty for a value outside the enumeration.
VANTREL_PARSER_API const char* DescribeUnknownLayout(UnknownLayout reason);

class VANTREL_PARSER_API TypeHelpers
{
public:
    // The number of '*' in the variable's pointer text; references do not count.
    static std::int32_t GetPointerCount(const IVariable& variable);
};

class VANTREL_PARSER_API DefinitionTypeSizer
{
public:
    // The size in bytes that `definition` occupies: built-in types, pointers, arrays, enums,
    // function pointers, typedefs, and classes, structs, interfaces and unions laid out with the
    // pack in force where they were defined. A member variable of a record gives the room it takes
    // there: a flexible or zero-length array none, a reference a pointer's. Functions (other than
    // function pointers), namespaces, enum values and parameters have size 0.
    static std::int64_t GetDefinitionSize(const IDefinition& definition);
    static std::int64_t GetDefinitionSize(const IDefinition& definition, LayoutTarget target);
    // The size GetDefinitionSize gives; none when the layout of `definition` is not known (a record
    // of GetUnknownLayout, or a variable or typedef of one by value), where GetDefinitionSize gives 0.
    static std::optional<std::int64_t> GetKnownSize(const IDefinition& definition);
    static std::optional<std::int64_t> GetKnownSize(const IDefinition& definition, LayoutTarget target);
    // Why the layout of `definition` is not known; none when it is, or when the kind has none.
    static std::optional<UnknownLayout> GetUnknownLayout(const IDefinition& definition);
    static std::optional<UnknownLayout> GetUnknownLayout(const IDefinition& definition, LayoutTarget target);
};

// The primitive type whose size is a given alignment, for filler members.
enum class AlignerVariableType : std::int32_t
{
    UInt8 = 1,
    Int16 = 2,
    Int32 = 4,
    Double = 8,
};

class VANTREL_PARSER_API StructByteAligner
{
public:
    // The alignment `definition` gets as a member of a record under `packingSize`: its own
    // alignment (a record's as laid out under its own pack) capped by the packing, but never below
    // what `__declspec(align(N))` demands. Kinds that are no type, and types whose layout is not
    // known (DefinitionTypeSizer::GetUnknownLayout), give 0.
    static std::int32_t GetAlignment(const IDefinition& definition, std::int32_t packingSize);
    static std::int32_t GetAlignment(const IDefinition& definition, std::int32_t packingSize,
                                     LayoutTarget target);
    // The alignment of `definition` where it stands: a class, struct, interface or union its own
    // (what alignof gives); anything else under the packing that governs it
    // (DefinitionPackingHelper), a member variable thus its alignment inside its record.
    static std::int32_t GetAlignment(const IDefinition& definition);
    static std::int32_t GetAlignment(const IDefinition& definition, LayoutTarget target);
    // `size` raised to the next multiple of `alignment`; unchanged for an alignment of 0 or less.
    static std::int64_t GetAlignedSize(std::int64_t size, std::int32_t alignment);
    // The primitive of size `alignment` (1, 2, 4 or 8); none for any other value.
    static std::optional<AlignerVariableType> GetAlignerVariableType(std::int32_t alignment);
};

class VANTREL_PARSER_API DefinitionPackingHelper
{
public:
    // The pack recorded on the nearest class, struct or union of `definition`'s parent chain
    // (typedefs resolved on the way; for a completed forward declaration, the pack where it was
    // completed), or `defaultPackingSize` when there is none; `definition` may be null.
    static std::int32_t GetPackingSize(const IDefinition* definition, std::int32_t defaultPackingSize);
};

// Where one member variable of a record lies.
struct MemberLayout
{
    std::shared_ptr<const IVariable> member;
    // Byte offset from the start of the record (of the bit-field's storage unit for a bit-field).
    std::int64_t offset = 0;
    // For a bit-field: the first bit inside its unit and the width (0 for a zero-width one).
    std::optional<std::int32_t> bitOffset;
    std::optional<std::int32_t> bitWidth;
};

// Where one base class of a class or struct lies.
struct BaseLayout
{
    std::shared_ptr<const IClassStructBase> base;
    // Byte offset of the base inside the record.
    std::int64_t offset = 0;
};

// The layout of a class, struct, interface or union, computed by the same walk as its size.
struct RecordLayout
{
    std::int64_t size = 0;
    std::int32_t alignment = 0;
    // 0 when the record has a vtable pointer of its own (it declares a virtual function and no
    // base brings one); none otherwise, also when it shares the one of its first polymorphic base.
    std::optional<std::int32_t> vtablePointerOffset;
    // The base classes in declaration order.
    std::vector<BaseLayout> bases;
    // Every member variable in declaration order; static members are not laid out and not listed.
    std::vector<MemberLayout> members;
    // Why the layout is not known; none when it is. When set, size and alignment are 0 and no
    // offset is a fact.
    std::optional<UnknownLayout> unknown;
};

class VANTREL_PARSER_API RecordLayouts
{
public:
    // The layout of `record` (a class, struct, interface or union; any other definition gives an
    // empty layout of size 0).
    static RecordLayout GetRecordLayout(const IDefinition& record);
    static RecordLayout GetRecordLayout(const IDefinition& record, LayoutTarget target);
};

class VANTREL_PARSER_API VariableTypeComparer
{
public:
    // Same fully qualified name; two built-in types are the same when their type, signedness and
    // long flag agree.
    static bool AreTypesEqual(const IDefinition& definition1, const IDefinition& definition2);
    // Same constness and same definition.
    static bool AreTypesEqual(const IType& type1, const IType& type2);
    // Same arrays, constness, pointers and references, and type.
    static bool AreTypesEqual(const IVariable& variable1, const IVariable& variable2);
};

class VANTREL_PARSER_API FunctionComparer
{
public:
    // Same return type and the same parameter types in order; names and calling conventions do
    // not count.
    static bool AreEqual(const IFunction& function1, const IFunction& function2);
};

} // namespace Vantrel::Parser
