// The compound types: classes, structs and interfaces with their base classes, unions, and enums
// with their values. Classes, structs, interfaces and unions may be forward declarations that a
// later definition completes (ReplaceDefinition).
#pragma once

#include "parser/model/Definition.h"
#include "parser/model/Scope.h"

#include <memory_resource>
#include <optional>

namespace Vantrel::Parser
{

class ClassStructBase;

// A base class and the access it was inherited with.
class InheritedType final : public IInheritedType
{
public:
    InheritedType(ClassStructBase* base, AccessTypes access) : mType(base), mAccess(access) {}

    std::shared_ptr<const IClassStructBase> Type() const override;
    AccessTypes Access() const override { return mAccess; }
    ClassStructBase* BaseDefinition() const { return mType; }

private:
    ClassStructBase* mType;
    AccessTypes mAccess;
};

// What classes, structs and interfaces share: the base classes and the member scope.
class ClassStructBase : public Definition, public virtual IClassStructBase
{
public:
    DefinitionList<IInheritedType> BaseClasses() const override;
    std::shared_ptr<const IScope> Members() const override;
    bool IsTemplated() const override { return mIsTemplated; }
    bool IsForwardDeclaration() const override { return mIsForwardDeclaration; }
    std::optional<std::int32_t> DeclaredAlignment() const override { return mDeclaredAlignment; }

    // Appends a base class.
    void AddBaseClass(ClassStructBase* baseClass, AccessTypes access);
    const std::pmr::vector<const IInheritedType*>& BaseClassList() const { return *mBaseClasses; }
    // The member scope, for loading.
    Scope& GetScope() const { return *mMembers; }
    void SetDeclaredAlignment(std::optional<std::int32_t> alignment) { mDeclaredAlignment = alignment; }
    // Completes this forward declaration with `definition`, which must be a class, struct or
    // interface (else PositionedParserException "Forward declare type mismatch" at its position):
    // this object takes over its base classes and member scope (shared, not copied), its
    // forward-declaration and templated flags, its identity and its parent, and (a class or
    // struct completed by a class or struct) the pack its members were laid out under.
    void ReplaceDefinition(Definition& definition);

protected:
    ClassStructBase(DefinitionStore& store, Definition* parent, std::u16string_view name,
                    bool isForwardDeclaration, bool isTemplated, std::uintptr_t definitionStart);
    // Takes the pack of the definition that completes this one; an interface records none.
    virtual void TakePack(std::int32_t) {}

private:
    std::pmr::vector<const IInheritedType*>* mBaseClasses;
    Scope* mMembers;
    bool mIsForwardDeclaration;
    bool mIsTemplated;
    std::optional<std::int32_t> mDeclaredAlignment;
};

class Class final : public ClassStructBase, public virtual IClass
{
public:
    Class(DefinitionStore& store, Definition* parent, std::u16string_view name, bool isForwardDeclaration,
          bool isTemplated, std::int32_t packing, std::uintptr_t definitionStart);

    void SwitchOnType(ISwitchOnType& callback) const override;
    DefinitionKind Kind() const override { return DefinitionKind::Class; }
    std::int32_t Pack() const override { return mPacking; }

private:
    void TakePack(std::int32_t pack) override { mPacking = pack; }

    std::int32_t mPacking;
};

class Struct final : public ClassStructBase, public virtual IStruct
{
public:
    Struct(DefinitionStore& store, Definition* parent, std::u16string_view name, bool isForwardDeclaration,
           bool isTemplated, std::int32_t packing, std::uintptr_t definitionStart);

    void SwitchOnType(ISwitchOnType& callback) const override;
    DefinitionKind Kind() const override { return DefinitionKind::Struct; }
    std::int32_t Pack() const override { return mPacking; }

private:
    void TakePack(std::int32_t pack) override { mPacking = pack; }

    std::int32_t mPacking;
};

class Interface final : public ClassStructBase, public virtual IInterface
{
public:
    Interface(DefinitionStore& store, Definition* parent, std::u16string_view name, bool isForwardDeclaration,
              bool isTemplated, std::uintptr_t definitionStart);

    void SwitchOnType(ISwitchOnType& callback) const override;
    DefinitionKind Kind() const override { return DefinitionKind::Interface; }
};

class Union final : public Definition, public virtual IUnion
{
public:
    Union(DefinitionStore& store, Definition* parent, std::u16string_view name, bool isForwardDeclaration,
          bool isTemplated, std::int32_t packing, std::uintptr_t definitionStart);

    void SwitchOnType(ISwitchOnType& callback) const override;
    DefinitionKind Kind() const override { return DefinitionKind::Union; }
    std::shared_ptr<const IScope> Members() const override;
    bool IsTemplated() const override { return mIsTemplated; }
    std::int32_t Pack() const override { return mPacking; }
    bool IsForwardDeclaration() const override { return mIsForwardDeclaration; }
    std::optional<std::int32_t> DeclaredAlignment() const override { return mDeclaredAlignment; }

    Scope& GetScope() const { return *mMembers; }
    void SetDeclaredAlignment(std::optional<std::int32_t> alignment) { mDeclaredAlignment = alignment; }
    // Completes this forward declaration with `definition`, which must be a union (else
    // PositionedParserException "Forward declare type mismatch" at its position): this object takes
    // over its member scope (shared), its forward-declaration flag, its identity, its parent and
    // the pack its members were laid out under.
    void ReplaceDefinition(Definition& definition);

private:
    Scope* mMembers;
    bool mIsForwardDeclaration;
    bool mIsTemplated;
    std::int32_t mPacking;
    std::optional<std::int32_t> mDeclaredAlignment;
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
    // The type after ":" (`enum E : unsigned char`), which gives the enum its size and alignment;
    // null for an enum without one, which has those of int.
    const Definition* BaseType() const { return mBaseType; }
    void SetBaseType(const Definition* baseType) { mBaseType = baseType; }

private:
    std::pmr::vector<const IEnumValue*> mValues;
    const Definition* mBaseType = nullptr;
};

} // namespace Vantrel::Parser
