// The type registry of one parse: every named definition under its full name, so that later
// declarations find it by a partial or qualified name the way C++ looks names up (outwards from the
// innermost scope, through `using` directives and declarations, through typedefs of classes); the
// values of constants and enumerators for constant expressions; invented names for unnamed types and
// delegate types; and the `#pragma pack` state.
//
// Keys are views of full names copied into the store's arena, so a lookup allocates nothing once
// its name is built. A registry may sit on a base registry (a function parsed after a parse is
// loaded against that parse's types): lookups fall through to the base, additions stay in the new
// one, so the base — and the tree a host may be reading — never changes.
#pragma once

#include "parser/model/Definition.h"
#include "parser/model/FlatTextMap.h"
#include "parser/model/PackHandler.h"
#include "parser/model/TypeName.h"
#include "vantrel/parser/Layout.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Vantrel::Parser
{

class Function;
class Namespace;

class TypeBuilder
{
public:
    // An empty registry whose texts live in `store`; `base` (may be null) is consulted after it.
    explicit TypeBuilder(DefinitionStore& store, const TypeBuilder* base = nullptr);
    TypeBuilder(const TypeBuilder&) = delete;
    TypeBuilder& operator=(const TypeBuilder&) = delete;

    // Registers `definition` under the full name. A free name: true. A name that holds a forward
    // declaration still incomplete, and a new class, struct, interface or union: the registered one
    // is completed with the new one (ReplaceDefinition) and false. A name that holds a variable and a
    // new class, struct, interface, union or enum: the type takes the name, true. Any other taken
    // name: false in quiet mode (`noCheckDuplicates`), else PositionedParserException "Type is
    // multiply defined : {0}" at the new definition's position.
    bool AddType(const TypeName& typeName, Definition& definition, bool noCheckDuplicates);
    // Scoped lookup: the full name, then outwards namespace by namespace; with
    // `replaceTypedefsInScope`, again with every typedef prefix of the name replaced by what it
    // names; then through the namespaces of `using namespace` and the names of using declarations,
    // outermost level first. Null when nothing is found.
    Definition* FindType(const TypeName& typeName, bool replaceTypedefsInScope = false) const;
    // The host's lookup: the definition registered under exactly the (rooted) full name.
    Definition* FindType(std::u16string_view name) const;
    // The definition registered under exactly `fullName` (rooted); null if none. Allocates nothing.
    Definition* FindExact(std::u16string_view fullName) const;

    // Takes `definition` out of the lookups of its full name once loading is over; nothing when
    // the name holds another definition.
    void Forget(const TypeName& typeName, const Definition& definition);

    // Registers a function as AddType does outside quiet mode.
    void AddFunction(const TypeName& typeName, Function& function);
    // As the two FindType forms, on the functions; null for a result that is no function.
    Function* FindFunction(const TypeName& typeName) const;
    Function* FindFunction(std::u16string_view name) const;

    // The root namespace of the tree this registry serves (of the base registry, for an overlay);
    // null until set.
    Namespace* Root() const;
    void SetRoot(Namespace& root) { mRoot = &root; }

    void AddNamespace(const TypeName& typeName, Namespace& definition);
    // The namespace registered under exactly that full name; null if none.
    Namespace* FindNamespace(const TypeName& typeName) const;

    // Records a constant. An equal value again is accepted; another value raises
    // PositionedParserException "Duplicate constant variable with different value : {0} ({1} != {2})"
    // at `definition`'s position.
    void AddSymbolValue(const TypeName& typeName, std::int32_t value, const Definition& definition);
    // The value of the constant found by walking outwards from the name; none if none.
    std::optional<std::int32_t> FindSymbolValue(const TypeName& typeName) const;
    // Gives the constant recorded under exactly that full name `value` instead, once loading is
    // over: a macro's constant that its last definition changed. Nothing happens without one.
    void ReplaceSymbolValue(const TypeName& typeName, std::int32_t value);

    // `name` unchanged; for an empty name a fresh "UnnamedType__{0}" (1, 2, ... per parse).
    std::u16string GetTypeName(std::u16string_view name);
    // "{0}_Delegate"; for an empty name a fresh "__Delegate{0}".
    std::u16string GetNewDelegateName(std::u16string_view variableName);

    // A using level for one list of elements: opened when made, closed when it goes, so that a
    // failed load leaves no level open.
    class UsingLevel
    {
    public:
        explicit UsingLevel(TypeBuilder& typeBuilder) : mTypeBuilder(typeBuilder)
        {
            mTypeBuilder.ScopeStart();
        }
        ~UsingLevel() { mTypeBuilder.ScopeEnd(); }
        UsingLevel(const UsingLevel&) = delete;
        UsingLevel& operator=(const UsingLevel&) = delete;

    private:
        TypeBuilder& mTypeBuilder;
    };
    // Opens a using level. Prefer UsingLevel.
    void ScopeStart();
    // Closes the innermost using level; the base level is never closed.
    void ScopeEnd();
    std::size_t UsingDepth() const { return mAdditionalNamespaces.size(); }
    // Appends a namespace name (as written, not rooted) to the innermost using level.
    void AddUsingNamespace(std::u16string_view name);
    // Enters `definition` under its plain name into the innermost using level; a name the level
    // holds already keeps its first entry.
    void AddUsingTypeName(Definition& definition);

    // The store that holds this registry's texts, where the loader makes the definitions it
    // registers here.
    DefinitionStore& Store() const { return mStore; }

    PackHandler& Packing() { return mPackHandler; }
    const PackHandler& Packing() const { return mPackHandler; }

    // The target whose sizes `sizeof` gives in the constants of this parse.
    LayoutTarget Target() const { return mTarget; }
    void SetTarget(LayoutTarget target) { mTarget = target; }

    // C keeps tags apart from ordinary names: after `typedef struct A B;` the definition `struct B
    // { ... };` is a second B. Such a record or enum, whose name an ordinary name holds already, is
    // registered here instead (AddType's rules for what a name may hold again), listed in its scope
    // like any other, and found by the loader's lookups of a name written with its tag keyword and
    // by the host's FindType after the ordinary names.
    bool AddTag(const TypeName& typeName, Definition& definition, bool noCheckDuplicates);
    // The tag registered here under the name, walking outwards as FindType does; null if none.
    Definition* FindTag(const TypeName& typeName) const;
    // True when any tag is registered apart from the ordinary names (here or in the base).
    bool HoldsTags() const;
    // The value of the constant recorded under exactly `fullName` (rooted); none if none.
    std::optional<std::int32_t> FindExactSymbolValue(std::u16string_view fullName) const;

private:
    using NameMap = FlatTextMap<Definition*>;

    // The definition registered under `fullName` in this registry or its base; null if none.
    Definition* Lookup(const NameMap TypeBuilder::*map, std::u16string_view fullName) const;
    // Outwards walk of the scoped lookup, on `map`.
    Definition* FindOutwards(const NameMap TypeBuilder::*map, const TypeName& typeName) const;
    // The scoped lookup on `map`, steps in order.
    Definition* FindScoped(const NameMap TypeBuilder::*map, const TypeName& typeName,
                           bool replaceTypedefs) const;
    // The definition that a using declaration of an open level entered under `name`; null if none.
    Definition* FindUsingType(std::u16string_view name) const;
    // The name with every typedef prefix replaced by what the typedef names.
    std::u16string GetNameReplacingTypedefs(const NameMap TypeBuilder::*map, const TypeName& typeName) const;
    bool Register(NameMap TypeBuilder::*map, const TypeName& typeName, Definition& definition,
                  bool noCheckDuplicates);

    DefinitionStore& mStore;
    const TypeBuilder* mBase;
    Namespace* mRoot = nullptr;
    NameMap mMapNameToDefinition;
    FlatTextMap<Namespace*> mMapNameToNamespace;
    FlatTextMap<std::int32_t> mMapSymbolToValue;
    NameMap mMapNameToFunction;
    NameMap mMapTagToDefinition;
    std::uint32_t mTypeNameCount = 0;
    std::uint32_t mDelegateCount = 0;
    PackHandler mPackHandler;
    LayoutTarget mTarget = LayoutTarget::Win32;
    std::vector<std::vector<std::u16string>> mAdditionalNamespaces;
    std::vector<std::unordered_map<std::u16string, Definition*>> mAdditionalTypes;
};

} // namespace Vantrel::Parser
