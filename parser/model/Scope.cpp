// Scopes, namespaces and the root namespace's lookups.
#include "parser/model/Scope.h"

#include "parser/model/Compounds.h"
#include "parser/model/Macros.h"
#include "parser/model/Members.h"
#include "parser/model/TypeBuilder.h"
#include "parser/platform/Text.h"

#include <unordered_set>

namespace Vantrel::Parser
{

// Keeps the members of a namespace or record, with their access, and answers name lookups from the
// root of a parsed tree. Adding a member goes through one helper, which appends the same object to
// the list of its kind and to two lists of all members, then remembers it as the last added.
// Access is recorded for that remembered member, so it must be set before the next member is
// added. Root lookups of types and functions go to the type registry, macro queries go to the
// macro list, and a namespace lookup walks the tree itself.
Scope::Scope(DefinitionStore& store, Definition* parent)
    : mStore(&store), mParent(parent), mFunctions(store.Resource()), mVariables(store.Resource()),
      mClasses(store.Resource()), mStructs(store.Resource()), mEnums(store.Resource()),
      mUnions(store.Resource()), mInterfaces(store.Resource()), mNamespaces(store.Resource()),
      mTypedefs(store.Resource()), mDefinitions(store.Resource()), mMembers(store.Resource()),
      mAccess(store.Resource())
{
}

std::shared_ptr<const IDefinition> Scope::Parent() const
{
    // The owner is dereferenced unchecked, so a scope asked for its parent must have been made
    // with one.
    return mParent->Handle();
}

// One object is stored under up to three pointer types: its own interface, `IDefinition` and
// `Definition`. The conversions happen in the `push_back` calls, so `Made` must be a complete type
// here. The three lists must stay in step, since `RemoveVariables` takes an item out of all of
// them.
template <class Listed, class Made> void Scope::Add(std::pmr::vector<const Listed*>& list, Made* definition)
{
    list.push_back(definition);
    mDefinitions.push_back(definition);
    mMembers.push_back(definition);
    mLastAddedDefinition = definition;
}

void Scope::AddFunction(Function* function)
{
    Add(mFunctions, function);
}

void Scope::AddVariable(Variable* variable)
{
    Add(mVariables, variable);
}

// Each list is filtered in one pass against a set, so the cost grows with the list plus the
// variables removed, not with their product. The order of the remaining members is kept.
void Scope::RemoveVariables(std::span<Variable* const> variables)
{
    // One set per pointer type, because the same variable can have a different address as
    // `IVariable`, `IDefinition` and `Definition`. Filling them from `Variable*` lets the compiler
    // do each conversion, and no cast is needed while filtering.
    std::unordered_set<const IVariable*> listed;
    std::unordered_set<const IDefinition*> definitions;
    std::unordered_set<const Definition*> members;
    for (Variable* variable : variables)
    {
        listed.insert(variable);
        definitions.insert(variable);
        members.insert(variable);
        mAccess.erase(variable);
    }
    std::erase_if(mVariables, [&](const IVariable* item) { return listed.contains(item); });
    std::erase_if(mDefinitions, [&](const IDefinition* item) { return definitions.contains(item); });
    std::erase_if(mMembers, [&](const Definition* item) { return members.contains(item); });
    // This must follow the filtering of `mMembers`: its last element is then the newest member
    // that remains, or there is none and the pointer becomes null. Otherwise a later access record
    // would go to a removed variable.
    if (members.contains(mLastAddedDefinition))
    {
        mLastAddedDefinition = mMembers.empty() ? nullptr : mMembers.back();
    }
}

void Scope::AddClass(Class* definition)
{
    Add(mClasses, definition);
}

void Scope::AddStruct(Struct* definition)
{
    Add(mStructs, definition);
}

void Scope::AddEnum(Enum* definition)
{
    Add(mEnums, definition);
}

void Scope::AddUnion(Union* definition)
{
    Add(mUnions, definition);
}

void Scope::AddInterface(Interface* definition)
{
    Add(mInterfaces, definition);
}

void Scope::AddNamespace(Namespace* definition)
{
    Add(mNamespaces, definition);
}

void Scope::AddTypedef(Typedef* definition)
{
    Add(mTypedefs, definition);
}

void Scope::AddRecord(Record* definition)
{
    // The casts are unchecked and rely on the tag matching the object's real class. There is no
    // default branch, so a new tag kind needs a case here or its records are not listed.
    switch (definition->Tag())
    {
    case TagKind::Class:
        AddClass(static_cast<Class*>(definition));
        break;
    case TagKind::Struct:
        AddStruct(static_cast<Struct*>(definition));
        break;
    case TagKind::Interface:
        AddInterface(static_cast<Interface*>(definition));
        break;
    case TagKind::Union:
        AddUnion(static_cast<Union*>(definition));
        break;
    }
}

void Scope::SetLastAddedDefinitionAccess(AccessTypes access)
{
    // Null before the first addition, and again when `RemoveVariables` has emptied the scope.
    if (mLastAddedDefinition == nullptr)
    {
        return;
    }
    // An unrecorded member is public: a public one needs a record only to replace an earlier one
    // (a record body lists nearly all its members as public).
    if (access == AccessTypes::Public)
    {
        if (const auto it = mAccess.find(mLastAddedDefinition); it != mAccess.end())
        {
            it->second = access;
        }
        return;
    }
    mAccess[mLastAddedDefinition] = access;
}

// Tries the address first and the identity second, and falls back to public, which also covers a
// definition that is not a member of this scope at all.
AccessTypes Scope::GetMemberDefinitionAccessType(const IDefinition& definition) const
{
    const auto* asDefinition = dynamic_cast<const Definition*>(&definition);
    if (asDefinition == nullptr)
    {
        return AccessTypes::Public;
    }
    if (const auto it = mAccess.find(asDefinition); it != mAccess.end())
    {
        return it->second;
    }
    // Another object of the same identity: the definition that completed a listed forward
    // declaration, met as the parent of its members.
    for (const auto& [member, access] : mAccess)
    {
        // This is a linear scan over the recorded members only, so it costs most for a public
        // member, which usually has no record and runs through to the end.
        if (member->Identity() == definition.Identity())
        {
            return access;
        }
    }
    return AccessTypes::Public;
}

// The scope receives `this` while the namespace is still being built. That works because the
// scope's constructor only stores the pointer.
Namespace::Namespace(DefinitionStore& store, Definition* parent, std::u16string_view name,
                     std::uintptr_t definitionStart)
    : Definition(store, parent, name, definitionStart), mScope(store.Make<Scope>(store, this))
{
}

void Namespace::SwitchOnType(ISwitchOnType& callback) const
{
    callback.OnNamespace(*this);
}

std::shared_ptr<const IScope> Namespace::Members() const
{
    return Store().Share<IScope>(mScope);
}

// The root has no parent, an empty name and position 0. Only the registry's address is kept, so
// the registry must outlive the lookups made through this object.
RootNamespace::RootNamespace(DefinitionStore& store, const TypeBuilder& typeBuilder)
    : Namespace(store, nullptr, std::u16string_view(), 0), mTypeBuilder(&typeBuilder)
{
}

std::shared_ptr<const IFunction> RootNamespace::FindFunction(const std::u16string& rootedNamespacedName) const
{
    const Function* found = mTypeBuilder->FindFunction(rootedNamespacedName);
    // The handle comes from the store of the function found, not from this root's store: the
    // registry also searches its base registries, whose definitions may live in another store.
    return found == nullptr ? nullptr : found->Store().Share<IFunction>(found);
}

std::shared_ptr<const IDefinition> RootNamespace::FindType(const std::u16string& rootedNamespacedName) const
{
    // The explicit view selects the lookup by full name, which does not search outwards through
    // enclosing namespaces and tries the tags last.
    const Definition* found = mTypeBuilder->FindType(std::u16string_view(rootedNamespacedName));
    return found == nullptr ? nullptr : found->Handle();
}

LayoutTarget RootNamespace::Target() const
{
    return mTypeBuilder->Target();
}

DefinitionList<IMacro> RootNamespace::Macros() const
{
    // No macro list is set until `SetMacros` is called; until then the result is an empty list.
    return mMacros == nullptr ? DefinitionList<IMacro>() : mMacros->Macros();
}

std::shared_ptr<const IMacro> RootNamespace::FindMacro(const std::u16string& name) const
{
    return Store().Share<IMacro>(mMacros == nullptr ? nullptr : mMacros->Find(name));
}

std::vector<EncodingPair> RootNamespace::EncodingPairs() const
{
    return mMacros == nullptr ? std::vector<EncodingPair>() : mMacros->EncodingPairs();
}

LayoutTarget TreeTarget(const Definition& definition)
{
    // The cast gives null both for a missing root and for one that is not a `RootNamespace`, so
    // one test covers both cases.
    const auto* root = dynamic_cast<const RootNamespace*>(RootOf(&definition));
    return root == nullptr ? LayoutTarget::Win32 : root->Target();
}

// Descends from this root one name piece at a time through the member lists. Unlike `FindType` it
// does not ask the registry. With `::` as the separator, `::A::B` loses its leading separator,
// then `A` is sought in the root and `B` in `A`.
std::shared_ptr<const INamespace>
RootNamespace::FindNamespace(const std::u16string& rootedNamespaceName) const
{
    if (rootedNamespaceName.empty() || rootedNamespaceName == NameSeparator)
    {
        return Store().Share<INamespace>(this);
    }
    std::u16string_view rest = rootedNamespaceName;
    if (rest.starts_with(NameSeparator))
    {
        rest.remove_prefix(NameSeparator.size());
    }
    const Namespace* current = this;
    while (current != nullptr)
    {
        const std::size_t next = rest.find(NameSeparator);
        const std::u16string_view piece = rest.substr(0, next);
        const Namespace* found = nullptr;
        for (const Definition* member : current->InnerScope().Members())
        {
            // The kind is tested before the cast below, so a class or typedef of the same name is
            // passed over. The first matching namespace in order of arrival is taken.
            if (member->Kind() == DefinitionKind::Namespace && member->Name() == piece)
            {
                found = static_cast<const Namespace*>(member);
                break;
            }
        }
        // A piece that is not found makes this null, which ends the loop and gives a null result
        // even when further pieces remain.
        current = found;
        // The last piece must leave the loop here: adding the separator's size to `npos` would
        // wrap round to a small number.
        if (next == std::u16string_view::npos)
        {
            break;
        }
        rest.remove_prefix(next + NameSeparator.size());
    }
    return current == nullptr ? nullptr : current->Store().Share<INamespace>(current);
}

// The UTF-8 overloads convert the name and call the virtual UTF-16 overload, so both forms give
// the same answer.
std::shared_ptr<const IFunction> IRootNamespace::FindFunction(std::string_view rootedNamespacedName) const
{
    return FindFunction(Platform::Utf8ToUtf16(rootedNamespacedName));
}

std::shared_ptr<const IDefinition> IRootNamespace::FindType(std::string_view rootedNamespacedName) const
{
    return FindType(Platform::Utf8ToUtf16(rootedNamespacedName));
}

std::shared_ptr<const INamespace> IRootNamespace::FindNamespace(std::string_view rootedNamespaceName) const
{
    return FindNamespace(Platform::Utf8ToUtf16(rootedNamespaceName));
}

} // namespace Vantrel::Parser
