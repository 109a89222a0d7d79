// The records (classes, structs, interfaces and unions) with their base classes and member scopes,
// and enums with their values. A record may be a forward declaration that a later definition
// completes (ReplaceDefinition).
#pragma once

#include "parser/model/Definition.h"
#include "parser/model/Scope.h"

#include <cstdint>
#include <memory_resource>
#include <optional>

namespace Vantrel::Parser
{

class ClassStructBase;

// A base class and the access it was inherited with.
class InheritedType final : public IInheritedType
{
public:
    InheritedType(ClassStructBase* base, AccessTypes access, bool isVirtual = false)
        : mType(base), mAccess(access), mIsVirtual(isVirtual)
    {
    }

    std::shared_ptr<const IClassStructBase> Type() const override;
    AccessTypes Access() const override { return mAccess; }
    ClassStructBase* BaseDefinition() const { return mType; }
    // Inherited with `virtual`.
    bool IsVirtualBase() const { return mIsVirtual; }

private:
    ClassStructBase* mType;
    AccessTypes mAccess;
    bool mIsVirtual;
};

// The keyword a record was declared with; it stays when a forward declaration is completed. Each
// has the value of the record's DefinitionKind.
enum class TagKind : std::uint8_t
{
    Class = static_cast<std::uint8_t>(DefinitionKind::Class),
    Struct = static_cast<std::uint8_t>(DefinitionKind::Struct),
    Interface = static_cast<std::uint8_t>(DefinitionKind::Interface),
    Union = static_cast<std::uint8_t>(DefinitionKind::Union),
};

// What every record has: its tag kind, the member scope, the forward-declaration and templated
// flags, the pack in force where it was declared, the declared alignment and (but for a union) the
// base classes. The interfaces a host sees are added by RecordWith and the final classes.
class Record : public Definition
{
public:
    void SwitchOnType(ISwitchOnType& callback) const final;
    DefinitionKind Kind() const final { return static_cast<DefinitionKind>(mTag); }

    TagKind Tag() const { return mTag; }
    // The member scope, for loading and layout.
    Scope& GetScope() const { return *mMembers; }
    bool IsForwardDeclaration() const { return mIsForwardDeclaration; }
    bool IsTemplated() const { return mIsTemplated; }
    // The pack in force where the record was declared (where the definition that completed it was
    // declared); an interface records none and gives 0.
    std::int32_t Pack() const { return mPacking; }
    std::optional<std::int32_t> DeclaredAlignment() const { return mDeclaredAlignment; }
    void SetDeclaredAlignment(std::optional<std::int32_t> alignment) { mDeclaredAlignment = alignment; }
    // The uuid a declaration of the record gave it (`__declspec(uuid("..."))` and the macros that
    // stand for it); none when no declaration gave one.
    const std::optional<Guid>& RecordUuid() const { return mUuid; }
    void SetUuid(const Guid& uuid) { mUuid = uuid; }
    // Completes this forward declaration with `definition`, which must be a record of the same
    // family (a union for a union; a class, struct or interface for the others), else
    // PositionedParserException "Forward declare type mismatch" at its position. This object takes
    // over its member scope and base classes (shared, not copied), its forward-declaration and
    // templated (not for a union) flags, its declared alignment, its uuid when it has one, its
    // identity and its parent, and, when neither is an interface, the pack its members were laid
    // out under. Nothing happens
    // when `definition` is this object or one around it.
    void ReplaceDefinition(Definition& definition);

protected:
    // `baseClasses` is null for a union.
    Record(DefinitionStore& store, Definition* parent, std::u16string_view name, TagKind tag,
           bool isForwardDeclaration, bool isTemplated, std::int32_t pack,
           std::pmr::vector<const IInheritedType*>* baseClasses, std::uintptr_t definitionStart);

    std::pmr::vector<const IInheritedType*>& BaseClassStorage() const { return *mBaseClasses; }

private:
    // First, so that they take the padding behind the definition base.
    TagKind mTag;
    bool mIsForwardDeclaration;
    bool mIsTemplated;
    std::int32_t mPacking;
    std::optional<std::int32_t> mDeclaredAlignment;
    std::optional<Guid> mUuid;
    std::pmr::vector<const IInheritedType*>* mBaseClasses;
    Scope* mMembers;
};

// The record `definition` is; null for any other kind.
const Record* AsRecord(const Definition& definition);
Record* AsRecord(Definition& definition);

// A record with the public interface `Public` answered from the record's fields.
template <class Public> class RecordWith : public Record, public virtual Public
{
public:
    std::shared_ptr<const IScope> Members() const override
    {
        return Record::Store().template Share<IScope>(&Record::GetScope());
    }
    bool IsTemplated() const override { return Record::IsTemplated(); }
    bool IsForwardDeclaration() const override { return Record::IsForwardDeclaration(); }
    std::optional<std::int32_t> DeclaredAlignment() const override { return Record::DeclaredAlignment(); }

protected:
    using Record::Record;
};

// What classes, structs and interfaces share: the base classes.
class ClassStructBase : public RecordWith<IClassStructBase>
{
public:
    DefinitionList<IInheritedType> BaseClasses() const override;
    std::vector<VirtualSlot> VirtualSlots() const override;
    bool IsVirtualTableKnown() const override;
    std::shared_ptr<const IStruct> VirtualTableRecord() const override;
    std::optional<Guid> Uuid() const override { return RecordUuid(); }

    // Appends a base class, inherited with `virtual` when `isVirtual`.
    void AddBaseClass(ClassStructBase* baseClass, AccessTypes access, bool isVirtual = false);
    const std::pmr::vector<const IInheritedType*>& BaseClassList() const { return BaseClassStorage(); }

protected:
    // Inline, so that the constructors of a class or struct inline whole where it is made.
    ClassStructBase(DefinitionStore& store, Definition* parent, std::u16string_view name, TagKind tag,
                    bool isForwardDeclaration, bool isTemplated, std::int32_t pack,
                    std::uintptr_t definitionStart)
        : RecordWith(store, parent, name, tag, isForwardDeclaration, isTemplated, pack,
                     store.Make<std::pmr::vector<const IInheritedType*>>(store.Resource()), definitionStart)
    {
    }
};

// A class or a struct: the two differ only in the interface a host sees and the tag kind.
template <class Public, TagKind RecordTag> class ClassOrStruct : public ClassStructBase, public virtual Public
{
public:
    ClassOrStruct(DefinitionStore& store, Definition* parent, std::u16string_view name,
                  bool isForwardDeclaration, bool isTemplated, std::int32_t pack,
                  std::uintptr_t definitionStart)
        : ClassStructBase(store, parent, name, RecordTag, isForwardDeclaration, isTemplated, pack,
                          definitionStart)
    {
    }

    std::int32_t Pack() const override { return Record::Pack(); }
};

class Class final : public ClassOrStruct<IClass, TagKind::Class>
{
public:
    using ClassOrStruct::ClassOrStruct;
};

class Struct final : public ClassOrStruct<IStruct, TagKind::Struct>
{
public:
    using ClassOrStruct::ClassOrStruct;
};

class Interface final : public ClassStructBase, public virtual IInterface
{
public:
    Interface(DefinitionStore& store, Definition* parent, std::u16string_view name, bool isForwardDeclaration,
              bool isTemplated, std::uintptr_t definitionStart);
};

class Union final : public RecordWith<IUnion>
{
public:
    Union(DefinitionStore& store, Definition* parent, std::u16string_view name, bool isForwardDeclaration,
          bool isTemplated, std::int32_t pack, std::uintptr_t definitionStart);

    std::int32_t Pack() const override { return Record::Pack(); }
};

class EnumValue final : public Definition, public virtual IEnumValue
{
public:
    // `value` is the initializer as written (empty when none); `intValue` the enumerator's value.
    EnumValue(DefinitionStore& store, Definition* parent, std::u16string_view name, std::u16string_view value,
              std::int32_t intValue, std::uintptr_t definitionStart);

    void SwitchOnType(ISwitchOnType& callback) const override;
    DefinitionKind Kind() const override { return DefinitionKind::EnumValue; }
    const std::u16string& Value() const override { return mValue->text; }
    std::int32_t IntValue() const override { return mIntValue; }

private:
    const InternedText* mValue;
    std::int32_t mIntValue;
};

class Enum final : public Definition, public virtual IEnum
{
public:
    Enum(DefinitionStore& store, Definition* parent, std::u16string_view name,
         std::uintptr_t definitionStart);

    void SwitchOnType(ISwitchOnType& callback) const override;
    DefinitionKind Kind() const override { return DefinitionKind::Enum; }
    DefinitionList<IEnumValue> Members() const override;

    void AddValue(EnumValue* value);
    const std::pmr::vector<const IEnumValue*>& Values() const { return mValues; }
    std::shared_ptr<const IDefinition> BaseType() const override;

    // The type after ":" (`enum E : unsigned char`), which gives the enum its size and alignment;
    // null for an enum without one, which has those of int.
    const Definition* BaseDefinition() const { return mBaseType; }
    void SetBaseType(const Definition* baseType) { mBaseType = baseType; }
    // True for an enum named before its enumerators are given (`typedef enum E E;`, `enum E;`, `enum
    // E : int;`) until the definition with them completes it, in place.
    bool IsForwardDeclaration() const { return mIsForwardDeclaration; }
    void SetForwardDeclaration(bool isForward) { mIsForwardDeclaration = isForward; }

private:
    std::pmr::vector<const IEnumValue*> mValues;
    const Definition* mBaseType = nullptr;
    bool mIsForwardDeclaration = false;
};

} // namespace Vantrel::Parser
