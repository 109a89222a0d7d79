// The type registry: registration, scoped lookup, constants, invented names and using levels.
#include "parser/model/TypeBuilder.h"

#include "parser/model/Compounds.h"
#include "parser/model/Members.h"
#include "parser/model/PositionedParserException.h"
#include "parser/text/Scanners.h"
#include "vantrel/parser/NamespaceNavigator.h"

#include <string>

namespace Vantrel::Parser
{

namespace
{

using Parsing::Trimmed;

} // namespace

// Maps full names to types, functions, tags, namespaces and constant values for one parse,
// optionally on top of a base registry. Lookups try this registry's table first and then follow
// the chain of bases, while new entries go only into this registry's own tables. A scoped lookup
// first searches outwards from the namespace of the name, then tries the namespaces and finally
// the types brought in by using declarations. Those are held in levels that `ScopeStart` opens and
// `ScopeEnd` closes. Conflicting registrations are reported as exceptions with the position of the
// later definition.
TypeBuilder::TypeBuilder(DefinitionStore& store, const TypeBuilder* base)
    : mStore(store), mBase(base), mPackHandler(ParserConstants::DefaultPackingSize), mAdditionalNamespaces(1),
      mAdditionalTypes(1)
{
    // The base's tables are not copied but reached through `mBase`. The counters are copied once,
    // so names that the base invents after this point are not taken into account.
    if (base != nullptr)
    {
        // Names invented later must not repeat the base's.
        mTypeNameCount = base->mTypeNameCount;
        mDelegateCount = base->mDelegateCount;
        mTarget = base->mTarget;
    }
}

// The pointer to member lets one walk serve the type, function and tag tables. The nearest
// registry that has an entry decides. An entry that `Forget` has emptied ends the walk with null,
// so a base's entry of that name stays hidden.
Definition* TypeBuilder::Lookup(const NameMap TypeBuilder::*map, std::u16string_view fullName) const
{
    for (const TypeBuilder* registry = this; registry != nullptr; registry = registry->mBase)
    {
        if (Definition* const* found = (registry->*map).Find(fullName))
        {
            return *found;
        }
    }
    return nullptr;
}

Definition* TypeBuilder::FindOutwards(const NameMap TypeBuilder::*map, const TypeName& typeName) const
{
    // Each candidate name is looked up through the whole chain of bases before the next candidate
    // is tried.
    return WalkOutwards(typeName, [&](std::u16string_view fullName) { return Lookup(map, fullName); });
}

// Empties the entry only while it still leads to this very definition, so one that has since taken
// over the name stays. The tables of the bases are not touched.
void TypeBuilder::Forget(const TypeName& typeName, const Definition& definition)
{
    if (Definition** own = mMapNameToDefinition.Find(typeName.FullName());
        own != nullptr && *own == &definition)
    {
        *own = nullptr;
    }
}

// Returns true when the name now leads to `definition`, and false when the object registered
// earlier stays in the table. After false, the caller must not take its own object for the
// registered one.
bool TypeBuilder::Register(NameMap TypeBuilder::*map, const TypeName& typeName, Definition& definition,
                           bool noCheckDuplicates)
{
    const std::u16string_view key = typeName.FullName();
    Definition* registered = Lookup(map, key);
    if (registered == nullptr)
    {
        (this->*map).Insert(mStore.Keep(key), &definition);
        return true;
    }
    // `registered` may come from a base. The two cases below that change something require an
    // entry of this registry, so a definition of the base is never replaced or completed from
    // here.
    Definition** const own = (this->*map).Find(key);
    const bool ownEntry = own != nullptr;
    // `extern long timezone;` and then `struct timezone { ... };` (mingw-w64's time.h): in C a record
    // or enum and a variable may share a name, and the type table keeps the record or enum.
    const bool isRecordOrEnum = definition.IsRecord() || definition.Kind() == DefinitionKind::Enum;
    // Covers only the variable that came first. When the record or enum is already registered, it
    // stays, and `noCheckDuplicates` decides between returning false and throwing.
    if (ownEntry && registered->Kind() == DefinitionKind::Variable && isRecordOrEnum)
    {
        *own = &definition;
        return true;
    }
    if (Record* forward = AsRecord(*registered);
        ownEntry && forward != nullptr && definition.IsRecord() && forward->IsForwardDeclaration())
    {
        // The object registered first remains in the table and takes over the new definition, so
        // pointers already handed out to the forward declaration stay valid.
        forward->ReplaceDefinition(definition);
        return false;
    }
    if (noCheckDuplicates)
    {
        return false;
    }
    throw PositionedParserException(u"Type is multiply defined : " + std::u16string(key),
                                    definition.DefinitionStartPointer());
}

bool TypeBuilder::AddType(const TypeName& typeName, Definition& definition, bool noCheckDuplicates)
{
    return Register(&TypeBuilder::mMapNameToDefinition, typeName, definition, noCheckDuplicates);
}

// Rebuilds the name from left to right, replacing each piece that names a typedef by the full name
// of the type behind it. With `::` as the separator and `T` a typedef of `::N::S`, the name
// `T::Inner` first gives `::N::S` and then `::N::S::Inner`.
std::u16string TypeBuilder::GetNameReplacingTypedefs(const NameMap TypeBuilder::*map,
                                                     const TypeName& typeName) const
{
    const std::u16string_view name = typeName.Name();
    std::u16string result(NameSeparator);
    std::size_t start = 0;
    while (true)
    {
        const std::size_t next = name.find(NameSeparator, start);
        // The pieces are trimmed, so spaces around a separator do not matter. For `AB::C` the
        // separator is at 2, the first piece has length 2 and the next one starts at 4.
        const std::u16string piece(Trimmed(name.substr(
            start, next == std::u16string_view::npos ? std::u16string_view::npos : next - start)));
        // The piece is sought from the name built so far, so a replaced typedef also decides where
        // the following pieces are looked up.
        Definition* found = FindOutwards(map, TypeName(result, piece));
        const Definition* named =
            found != nullptr && found->Kind() == DefinitionKind::Typedef ? ResolveTypedefs(found) : nullptr;
        if (named != nullptr)
        {
            // The outward search may have found the typedef in another namespace than `result`,
            // and its target may be in yet another. The name therefore restarts from the target's
            // own parent instead of being appended.
            const std::u16string parentNamespace = named->ParentDefinition() == nullptr
                                                       ? std::u16string()
                                                       : FullNameOf(*named->ParentDefinition());
            result = NamespaceNavigator::Combine(parentNamespace, named->Name());
        }
        else
        {
            if (NamespaceNavigator::IsRooted(piece))
            {
                result += piece;
            }
            else
            {
                AppendQualified(result, piece);
            }
        }
        if (next == std::u16string_view::npos)
        {
            break;
        }
        start = next + NameSeparator.size();
    }
    return result;
}

Definition* TypeBuilder::FindUsingType(std::u16string_view name) const
{
    for (const std::unordered_map<std::u16string, Definition*>& level : mAdditionalTypes)
    {
        // Most levels are empty; a lookup in an empty table would still hash the name.
        if (level.empty())
        {
            continue;
        }
        // The table's key type is `std::u16string`, so the view has to be turned into a string for
        // each level that is not empty.
        if (const auto it = level.find(std::u16string(name)); it != level.end())
        {
            return it->second;
        }
    }
    return nullptr;
}

// The order of the steps is the order of precedence: the plain name, the name with its typedefs
// replaced, the same two within each used namespace, and last the single types brought in by name.
Definition* TypeBuilder::FindScoped(const NameMap TypeBuilder::*map, const TypeName& typeName,
                                    bool replaceTypedefs) const
{
    const auto outwardsAndReplaced = [&](const TypeName& name) -> Definition*
    {
        if (Definition* found = FindOutwards(map, name))
        {
            return found;
        }
        // The replacement runs only after the direct search has failed, so a name registered as
        // written wins, and the common case is spared the piecewise rebuild.
        if (replaceTypedefs)
        {
            return FindOutwards(map, TypeName(name.Namespace(), GetNameReplacingTypedefs(map, name)));
        }
        return nullptr;
    };
    if (Definition* found = outwardsAndReplaced(typeName))
    {
        return found;
    }
    for (const std::vector<std::u16string>& level : mAdditionalNamespaces)
    {
        for (const std::u16string& namespaceName : level)
        {
            // The caller's namespace is kept and the used namespace is put before the name, so the
            // name of the used namespace is itself resolved outwards from the caller.
            const TypeName inUsedNamespace(typeName.Namespace(),
                                           NamespaceNavigator::Combine(namespaceName, typeName.Name()));
            if (Definition* found = outwardsAndReplaced(inUsedNamespace))
            {
                return found;
            }
        }
    }
    return FindUsingType(typeName.Name());
}

Definition* TypeBuilder::FindType(const TypeName& typeName, bool replaceTypedefsInScope) const
{
    return FindScoped(&TypeBuilder::mMapNameToDefinition, typeName, replaceTypedefsInScope);
}

Definition* TypeBuilder::FindType(std::u16string_view name) const
{
    const std::u16string rooted = NamespaceNavigator::RootName(name);
    if (Definition* found = Lookup(&TypeBuilder::mMapNameToDefinition, rooted))
    {
        return found;
    }
    if (Definition* found = FindUsingType(rooted))
    {
        return found;
    }
    // Tags come last, so a type registered under the same name hides the tag.
    return HoldsTags() ? Lookup(&TypeBuilder::mMapTagToDefinition, rooted) : nullptr;
}

// The argument is compared with the keys as it stands, so it must have the form that
// `TypeName::FullName` gives. Nothing is rooted, searched outwards or taken from using levels.
Definition* TypeBuilder::FindExact(std::u16string_view fullName) const
{
    return Lookup(&TypeBuilder::mMapNameToDefinition, fullName);
}

void TypeBuilder::AddFunction(const TypeName& typeName, Function& function)
{
    // The result can be ignored: a function is neither a record nor an enum, so `Register` either
    // inserts it or throws. A second function of the same full name throws even when the first is
    // in a base.
    Register(&TypeBuilder::mMapNameToFunction, typeName, function, false);
}

namespace
{

// The scoped search can end in the using types, which may hold a definition of another kind. The
// kind is checked before the cast, and such a hit counts as not found.
Function* AsFunction(Definition* definition)
{
    const bool isFunction = definition != nullptr && (definition->Kind() == DefinitionKind::Function ||
                                                      definition->Kind() == DefinitionKind::FunctionPointer);
    return isFunction ? static_cast<Function*>(definition) : nullptr;
}

} // namespace

Function* TypeBuilder::FindFunction(const TypeName& typeName) const
{
    // Typedef replacement is switched off for functions, so a qualifier that is a typedef is not
    // followed here.
    return AsFunction(FindScoped(&TypeBuilder::mMapNameToFunction, typeName, false));
}

Function* TypeBuilder::FindFunction(std::u16string_view name) const
{
    const std::u16string rooted = NamespaceNavigator::RootName(name);
    if (Definition* found = Lookup(&TypeBuilder::mMapNameToFunction, rooted))
    {
        return AsFunction(found);
    }
    return AsFunction(FindUsingType(rooted));
}

// A registry without a root of its own answers with the root of its nearest base that has one.
Namespace* TypeBuilder::Root() const
{
    for (const TypeBuilder* registry = this; registry != nullptr; registry = registry->mBase)
    {
        if (registry->mRoot != nullptr)
        {
            return registry->mRoot;
        }
    }
    return nullptr;
}

void TypeBuilder::AddNamespace(const TypeName& typeName, Namespace& definition)
{
    // Only this registry's table is checked. The first namespace of a name stays, but one that a
    // base already has gets an entry here too, and `FindNamespace` then finds this one first.
    if (mMapNameToNamespace.Find(typeName.FullName()) == nullptr)
    {
        mMapNameToNamespace.Insert(mStore.Keep(typeName.FullName()), &definition);
    }
}

Namespace* TypeBuilder::FindNamespace(const TypeName& typeName) const
{
    for (const TypeBuilder* registry = this; registry != nullptr; registry = registry->mBase)
    {
        if (Namespace* const* found = registry->mMapNameToNamespace.Find(typeName.FullName()))
        {
            return *found;
        }
    }
    return nullptr;
}

// Repeating a constant with the same value is accepted, wherever in the chain it is recorded. With
// 5 recorded, adding 5 changes nothing, while adding 6 throws with `6 != 5` in the message.
void TypeBuilder::AddSymbolValue(const TypeName& typeName, std::int32_t value, const Definition& definition)
{
    const std::u16string_view key = typeName.FullName();
    for (const TypeBuilder* registry = this; registry != nullptr; registry = registry->mBase)
    {
        if (const std::int32_t* recorded = registry->mMapSymbolToValue.Find(key))
        {
            if (*recorded == value)
            {
                return;
            }
            throw PositionedParserException(u"Duplicate constant variable with different value : " +
                                                std::u16string(key) + u" (" + NumberText(value) + u" != " +
                                                NumberText(*recorded) + u")",
                                            definition.DefinitionStartPointer());
        }
    }
    mMapSymbolToValue.Insert(mStore.Keep(key), value);
}

void TypeBuilder::ReplaceSymbolValue(const TypeName& typeName, std::int32_t value)
{
    // A name that is unknown, or recorded only in a base, is left alone without an error.
    if (std::int32_t* recorded = mMapSymbolToValue.Find(typeName.FullName()))
    {
        *recorded = value;
    }
}

std::optional<std::int32_t> TypeBuilder::FindSymbolValue(const TypeName& typeName) const
{
    // The optional keeps a recorded value of 0 distinct from a name that is not found, so a
    // constant of 0 ends the outward search as well.
    const auto probe = [this](std::u16string_view fullName) -> std::optional<std::int32_t>
    {
        for (const TypeBuilder* registry = this; registry != nullptr; registry = registry->mBase)
        {
            if (const std::int32_t* recorded = registry->mMapSymbolToValue.Find(fullName))
            {
                return *recorded;
            }
        }
        return std::nullopt;
    };
    return WalkOutwards(typeName, probe);
}

std::u16string TypeBuilder::GetTypeName(std::u16string_view name)
{
    if (!name.empty())
    {
        return std::u16string(name);
    }
    // The counter is raised before use: after 4 invented names the next is `UnnamedType__5`, and a
    // registry then built on this one continues with `UnnamedType__6`. Given names do not move the
    // counter.
    return u"UnnamedType__" + NumberText(++mTypeNameCount);
}

std::u16string TypeBuilder::GetNewDelegateName(std::u16string_view variableName)
{
    if (!variableName.empty())
    {
        // This form has no counter, so two variables of the same name yield the same delegate
        // name.
        return std::u16string(variableName) + u"_Delegate";
    }
    return u"__Delegate" + NumberText(++mDelegateCount);
}

// Tags have their own table, so a tag and a type may share a full name without counting as
// duplicates. The rules for forward declarations in `Register` apply here too.
bool TypeBuilder::AddTag(const TypeName& typeName, Definition& definition, bool noCheckDuplicates)
{
    return Register(&TypeBuilder::mMapTagToDefinition, typeName, definition, noCheckDuplicates);
}

Definition* TypeBuilder::FindTag(const TypeName& typeName) const
{
    return HoldsTags() ? FindOutwards(&TypeBuilder::mMapTagToDefinition, typeName) : nullptr;
}

// Spares the callers a search when no registry in the chain has a tag. The answer would be the
// same without it, since empty tables yield nothing.
bool TypeBuilder::HoldsTags() const
{
    for (const TypeBuilder* registry = this; registry != nullptr; registry = registry->mBase)
    {
        if (registry->mMapTagToDefinition.Size() != 0)
        {
            return true;
        }
    }
    return false;
}

// Follows the chain of bases for one full name, but unlike `FindSymbolValue` does not try
// enclosing namespaces.
std::optional<std::int32_t> TypeBuilder::FindExactSymbolValue(std::u16string_view fullName) const
{
    for (const TypeBuilder* registry = this; registry != nullptr; registry = registry->mBase)
    {
        if (const std::int32_t* recorded = registry->mMapSymbolToValue.Find(fullName))
        {
            return *recorded;
        }
    }
    return std::nullopt;
}

// Both lists gain a level together and must stay equally deep, because names and types of one
// scope have to disappear at the same `ScopeEnd`.
void TypeBuilder::ScopeStart()
{
    mAdditionalNamespaces.emplace_back();
    mAdditionalTypes.emplace_back();
}

void TypeBuilder::ScopeEnd()
{
    // The level made by the constructor is never removed. A surplus `ScopeEnd` does nothing, and
    // `back()` in the two functions below has an element to return.
    if (mAdditionalNamespaces.size() > 1)
    {
        mAdditionalNamespaces.pop_back();
    }
    if (mAdditionalTypes.size() > 1)
    {
        mAdditionalTypes.pop_back();
    }
}

void TypeBuilder::AddUsingNamespace(std::u16string_view name)
{
    mAdditionalNamespaces.back().emplace_back(name);
}

void TypeBuilder::AddUsingTypeName(Definition& definition)
{
    // The type is listed under its bare name. `emplace` keeps an existing entry, so the first type
    // of a name in a level wins. Only the address is stored, so the definition must outlive the
    // level.
    mAdditionalTypes.back().emplace(definition.Name(), &definition);
}

} // namespace Vantrel::Parser
