// Classes, structs, interfaces, unions and enums, and the completion of forward declarations.
#include "parser/model/Compounds.h"

#include "parser/model/PositionedParserException.h"

#include <optional>

namespace Vantrel::Parser
{

namespace
{

// Builds the compound nodes of the definition tree and lets a forward declaration become the full
// type without changing its address. Member scopes and base class lists are made by the store and
// held by pointer. ReplaceDefinition therefore completes a node by pointing it at the other
// definition's scope, after checking the kind and the parent chain. Readers get handles and lists
// through the store, and SwitchOnType passes a node to the callback for its concrete type.
constexpr char16_t ForwardDeclareTypeMismatch[] = u"Forward declare type mismatch";

// True when `candidate` is `definition` or one of its ancestors: completing a declaration with
// either would make the tree cyclic (`union U { union U* next; };` finds `U` from inside `U`).
bool IsSelfOrAncestor(const Definition& candidate, const Definition& definition)
{
    // The walk starts at the definition itself and follows parents until the null above the
    // topmost one. Identity is by address, so a different definition with the same name does not
    // match.
    for (const Definition* at = &definition; at != nullptr; at = at->ParentDefinition())
    {
        if (at == &candidate)
        {
            return true;
        }
    }
    return false;
}

// The pack recorded on a class or struct; none for an interface.
std::optional<std::int32_t> PackOf(const Definition& definition)
{
    // Kind() decides which static_cast is valid, so each case must name exactly the class that
    // reports that kind.
    switch (definition.Kind())
    {
    case DefinitionKind::Class:
        return static_cast<const Class&>(definition).Pack();
    case DefinitionKind::Struct:
        return static_cast<const Struct&>(definition).Pack();
    default:
        return std::nullopt;
    }
}

} // namespace

std::shared_ptr<const IClassStructBase> InheritedType::Type() const
{
    // The store is reached through the base class definition, because this object keeps no store
    // of its own. mType must therefore not be null.
    return mType->Store().Share<IClassStructBase>(mType);
}

// The base class list and the scope are separate objects made by the store, not direct members, so
// that ReplaceDefinition can share them between two definitions by copying a pointer.
ClassStructBase::ClassStructBase(DefinitionStore& store, Definition* parent, std::u16string_view name,
                                 bool isForwardDeclaration, bool isTemplated, std::uintptr_t definitionStart)
    : Definition(store, parent, name, definitionStart),
      mBaseClasses(store.Make<std::pmr::vector<const IInheritedType*>>(store.Resource())),
      mMembers(store.Make<Scope>(store, this)), mIsForwardDeclaration(isForwardDeclaration),
      mIsTemplated(isTemplated)
{
}

DefinitionList<IInheritedType> ClassStructBase::BaseClasses() const
{
    return DefinitionList<IInheritedType>(Store().Owner(), *mBaseClasses);
}

std::shared_ptr<const IScope> ClassStructBase::Members() const
{
    return Store().Share<IScope>(mMembers);
}

void ClassStructBase::AddBaseClass(ClassStructBase* baseClass, AccessTypes access)
{
    mBaseClasses->push_back(Store().Make<InheritedType>(baseClass, access));
}

void ClassStructBase::ReplaceDefinition(Definition& definition)
{
    // Both checks come before the first assignment, so a mismatch or an early return leaves this
    // declaration as it was. Only the family is compared: a class may be completed by a struct or
    // an interface, but not by a union.
    if (!definition.IsClassStructBase())
    {
        throw PositionedParserException(ForwardDeclareTypeMismatch, definition.DefinitionStartPointer());
    }
    if (IsSelfOrAncestor(definition, *this))
    {
        return;
    }
    auto& complete = static_cast<ClassStructBase&>(definition);
    // Only pointers are copied. From here on, a base class or member added through either
    // definition is seen through both, and the scope is still the one constructed for the
    // completing definition.
    mBaseClasses = complete.mBaseClasses;
    mMembers = complete.mMembers;
    // The flag is copied rather than cleared: if the other definition is itself only a forward
    // declaration, this one stays one too.
    mIsForwardDeclaration = complete.mIsForwardDeclaration;
    mIsTemplated = complete.mIsTemplated;
    mDeclaredAlignment = complete.mDeclaredAlignment;
    // struct S; under one pack, struct S { ... } under another: the members lie as the second
    // lays them out, and Pack() says so.
    if (const std::optional<std::int32_t> pack = PackOf(complete))
    {
        // With S declared under pack 8 and defined under pack 4, Pack() returns 4 afterwards. When
        // an interface completes a class or struct there is no pack to take, and the old value
        // stays.
        TakePack(*pack);
    }
    TakeIdentity(complete);
    SetParent(complete.ParentDefinition());
}

Class::Class(DefinitionStore& store, Definition* parent, std::u16string_view name, bool isForwardDeclaration,
             bool isTemplated, std::int32_t packing, std::uintptr_t definitionStart)
    : ClassStructBase(store, parent, name, isForwardDeclaration, isTemplated, definitionStart),
      mPacking(packing)
{
}

void Class::SwitchOnType(ISwitchOnType& callback) const
{
    callback.OnClass(*this);
}

Struct::Struct(DefinitionStore& store, Definition* parent, std::u16string_view name,
               bool isForwardDeclaration, bool isTemplated, std::int32_t packing,
               std::uintptr_t definitionStart)
    : ClassStructBase(store, parent, name, isForwardDeclaration, isTemplated, definitionStart),
      mPacking(packing)
{
}

void Struct::SwitchOnType(ISwitchOnType& callback) const
{
    callback.OnStruct(*this);
}

// Takes no packing argument: an interface inherits the TakePack that does nothing, and PackOf
// reports none for it.
Interface::Interface(DefinitionStore& store, Definition* parent, std::u16string_view name,
                     bool isForwardDeclaration, bool isTemplated, std::uintptr_t definitionStart)
    : ClassStructBase(store, parent, name, isForwardDeclaration, isTemplated, definitionStart)
{
}

void Interface::SwitchOnType(ISwitchOnType& callback) const
{
    callback.OnInterface(*this);
}

// A union derives from Definition directly and has no base class list, so it makes its own scope
// and IsClassStructBase() is false for it.
Union::Union(DefinitionStore& store, Definition* parent, std::u16string_view name, bool isForwardDeclaration,
             bool isTemplated, std::int32_t packing, std::uintptr_t definitionStart)
    : Definition(store, parent, name, definitionStart), mMembers(store.Make<Scope>(store, this)),
      mIsForwardDeclaration(isForwardDeclaration), mIsTemplated(isTemplated), mPacking(packing)
{
}

void Union::SwitchOnType(ISwitchOnType& callback) const
{
    callback.OnUnion(*this);
}

std::shared_ptr<const IScope> Union::Members() const
{
    return Store().Share<IScope>(mMembers);
}

void Union::ReplaceDefinition(Definition& definition)
{
    // Unlike the class family, a union accepts no other kind; this check is also what makes the
    // cast to Union below valid.
    if (definition.Kind() != DefinitionKind::Union)
    {
        throw PositionedParserException(ForwardDeclareTypeMismatch, definition.DefinitionStartPointer());
    }
    if (IsSelfOrAncestor(definition, *this))
    {
        return;
    }
    auto& complete = static_cast<Union&>(definition);
    // The scope is shared by pointer, as for classes. The pack can be assigned directly, since
    // both sides are unions and have one.
    mMembers = complete.mMembers;
    mIsForwardDeclaration = complete.mIsForwardDeclaration;
    mDeclaredAlignment = complete.mDeclaredAlignment;
    mPacking = complete.mPacking;
    TakeIdentity(complete);
    SetParent(complete.ParentDefinition());
}

// The text and the number are stored independently and nothing is evaluated here: for `A = 1 << 2`
// the caller passes both the text "1 << 2" and 4.
EnumValue::EnumValue(DefinitionStore& store, Definition* parent, std::u16string_view name,
                     std::u16string_view value, std::int32_t intValue, std::uintptr_t definitionStart)
    : Definition(store, parent, name, definitionStart), mValue(store.Intern(value)), mIntValue(intValue)
{
}

void EnumValue::SwitchOnType(ISwitchOnType& callback) const
{
    callback.OnEnumValue(*this);
}

// The values are held in the enum itself, not behind a pointer, because an enum has no
// ReplaceDefinition that would share them. The vector still draws its memory from the store's
// resource.
Enum::Enum(DefinitionStore& store, Definition* parent, std::u16string_view name,
           std::uintptr_t definitionStart)
    : Definition(store, parent, name, definitionStart), mValues(store.Resource())
{
}

void Enum::SwitchOnType(ISwitchOnType& callback) const
{
    callback.OnEnum(*this);
}

DefinitionList<IEnumValue> Enum::Members() const
{
    return DefinitionList<IEnumValue>(Store().Owner(), mValues);
}

void Enum::AddValue(EnumValue* value)
{
    // Values keep the order of the calls, and nothing is compared, so two enumerators with the
    // same number both remain.
    mValues.push_back(value);
}

} // namespace Vantrel::Parser
