// Scopes and namespaces: the member lists of a namespace, class, struct, interface or union with
// the access recorded for each member, and the namespaces, the root among them.
#pragma once

#include "parser/model/Definition.h"

#include <memory_resource>
#include <span>
#include <unordered_map>

namespace Vantrel::Parser
{

class Class;
class Enum;
class Function;
class Interface;
class MacroList;
class Namespace;
class Record;
class Struct;
class TypeBuilder;
class Typedef;
class Union;
class Variable;

// The members of one owner, by kind and all in order of arrival.
class Scope final : public IScope
{
public:
    Scope(DefinitionStore& store, Definition* parent);
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

    std::shared_ptr<const IDefinition> Parent() const override;
    DefinitionList<IFunction> Functions() const override { return List(mFunctions); }
    DefinitionList<IVariable> Variables() const override { return List(mVariables); }
    DefinitionList<IClass> Classes() const override { return List(mClasses); }
    DefinitionList<IStruct> Structs() const override { return List(mStructs); }
    DefinitionList<IEnum> Enums() const override { return List(mEnums); }
    DefinitionList<IUnion> Unions() const override { return List(mUnions); }
    DefinitionList<IInterface> Interfaces() const override { return List(mInterfaces); }
    DefinitionList<INamespace> Namespaces() const override { return List(mNamespaces); }
    DefinitionList<ITypedef> Typedefs() const override { return List(mTypedefs); }
    DefinitionList<IDefinition> Definitions() const override { return List(mDefinitions); }
    AccessTypes GetMemberDefinitionAccessType(const IDefinition& definition) const override;

    // The owner without a handle.
    Definition* Owner() const { return mParent; }
    // Each appends to its list and makes the item the last added definition.
    void AddFunction(Function* function);
    void AddVariable(Variable* variable);
    void AddClass(Class* definition);
    void AddStruct(Struct* definition);
    void AddEnum(Enum* definition);
    void AddUnion(Union* definition);
    void AddInterface(Interface* definition);
    void AddNamespace(Namespace* definition);
    void AddTypedef(Typedef* definition);
    // The one of AddClass, AddStruct, AddInterface and AddUnion that the record's tag kind asks for.
    void AddRecord(Record* definition);
    // Records `access` for the last added definition, replacing an earlier record; nothing when
    // nothing was added yet.
    void SetLastAddedDefinitionAccess(AccessTypes access);
    Definition* LastAddedDefinition() const { return mLastAddedDefinition; }
    // Every member in order of arrival, for the library's own walks.
    const std::pmr::vector<Definition*>& Members() const { return mMembers; }
    // Takes `variables` out of every list of the scope, once loading is over.
    void RemoveVariables(std::span<Variable* const> variables);
    // A record's scope that lost a member the tree cannot hold (one of a template type): the
    // record has no known layout. A completed forward declaration shares the scope, and so this.
    void MarkUnloadedMember() { mHoldsUnloadedMember = true; }
    bool HoldsUnloadedMember() const { return mHoldsUnloadedMember; }

    // Its lists are in the store's arena.
    static constexpr bool OwnsOnlyStoreMemory = true;

private:
    template <class T> DefinitionList<T> List(const std::pmr::vector<const T*>& items) const
    {
        return DefinitionList<T>(mStore->Owner(), items);
    }
    // Appends `definition` to `list` and to the lists of all members.
    template <class Listed, class Made> void Add(std::pmr::vector<const Listed*>& list, Made* definition);

    DefinitionStore* mStore;
    Definition* mParent;
    Definition* mLastAddedDefinition = nullptr;
    bool mHoldsUnloadedMember = false;
    std::pmr::vector<const IFunction*> mFunctions;
    std::pmr::vector<const IVariable*> mVariables;
    std::pmr::vector<const IClass*> mClasses;
    std::pmr::vector<const IStruct*> mStructs;
    std::pmr::vector<const IEnum*> mEnums;
    std::pmr::vector<const IUnion*> mUnions;
    std::pmr::vector<const IInterface*> mInterfaces;
    std::pmr::vector<const INamespace*> mNamespaces;
    std::pmr::vector<const ITypedef*> mTypedefs;
    std::pmr::vector<const IDefinition*> mDefinitions;
    std::pmr::vector<Definition*> mMembers;
    // Keyed by the listed object, whose address stays put when a forward declaration is completed
    // (its identity does not).
    std::pmr::unordered_map<const Definition*, AccessTypes> mAccess;
};

class Namespace : public Definition, public virtual INamespace
{
public:
    Namespace(DefinitionStore& store, Definition* parent, std::u16string_view name,
              std::uintptr_t definitionStart);

    void SwitchOnType(ISwitchOnType& callback) const override;
    DefinitionKind Kind() const override { return DefinitionKind::Namespace; }
    std::shared_ptr<const IScope> Members() const override;
    // The scope the loader fills.
    Scope& InnerScope() const { return *mScope; }

private:
    Scope* mScope;
};

// The root of a parse's tree; it answers the host's lookups from the parse's registry.
class RootNamespace final : public Namespace, public virtual IRootNamespace
{
public:
    RootNamespace(DefinitionStore& store, const TypeBuilder& typeBuilder);

    using IRootNamespace::FindFunction;
    using IRootNamespace::FindNamespace;
    using IRootNamespace::FindType;
    std::shared_ptr<const IFunction> FindFunction(const std::u16string& rootedNamespacedName) const override;
    std::shared_ptr<const IDefinition> FindType(const std::u16string& rootedNamespacedName) const override;
    std::shared_ptr<const INamespace> FindNamespace(const std::u16string& rootedNamespaceName) const override;

    LayoutTarget Target() const override;
    DefinitionList<IMacro> Macros() const override;
    std::shared_ptr<const IMacro> FindMacro(const std::u16string& name) const override;
    std::vector<EncodingPair> EncodingPairs() const override;

    const TypeBuilder& Registry() const { return *mTypeBuilder; }
    // The macros of the parse, which live in the tree's store.
    void SetMacros(const MacroList& macros) { mMacros = &macros; }

private:
    const TypeBuilder* mTypeBuilder;
    const MacroList* mMacros = nullptr;
};

// The target of the tree `definition` belongs to; Win32 for a definition outside a parsed tree.
LayoutTarget TreeTarget(const Definition& definition);

} // namespace Vantrel::Parser
