// The base of every concrete definition, the type of a declaration, and the built-in types.
//
// A Definition lives in a DefinitionStore (see DefinitionStore.h) and knows it, so that it can hand
// out handles to itself and to its relatives. Its identity is a token: a fresh one per definition,
// taken over by a forward declaration when it is completed, so that the forward-declared object and
// the one that completed it compare equal and hash alike from then on. The token's address is the
// identity; completion happens only while a parse loads, so identities are stable for a host.
#pragma once

#include "parser/model/DefinitionStore.h"
#include "vantrel/parser/Definitions.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Parser
{

class Definition : public virtual IDefinition
{
public:
    Definition(const Definition&) = delete;
    Definition& operator=(const Definition&) = delete;

    std::shared_ptr<const IDefinition> Parent() const override;
    const std::u16string& Name() const override { return mName->text; }
    const std::string& NameUtf8() const override { return mName->utf8; }
    std::uintptr_t DefinitionStartPointer() const override { return mDefinitionStart; }
    const std::u16string& FilePath() const override;
    std::int64_t LineNumber() const override;
    std::shared_ptr<const IDefinition> Handle() const override;
    std::uintptr_t Identity() const override { return reinterpret_cast<std::uintptr_t>(mIdentity); }
    bool IsNameGenerated() const override { return mNameGenerated; }

    // Marks the name as made by the loader, not declared.
    void MarkNameGenerated() { mNameGenerated = true; }
    // The parent without a handle; null for a root namespace.
    Definition* ParentDefinition() const { return mParent; }
    void SetParent(Definition* parent) { mParent = parent; }
    DefinitionStore& Store() const { return *mStore; }
    // The name as the store holds it.
    const InternedText* InternedName() const { return mName; }
    // True for a class, struct or interface.
    bool IsClassStructBase() const { return Kind() <= DefinitionKind::Interface; }
    // True for a record: a class, struct, interface or union, the kinds a forward declaration can
    // have.
    bool IsRecord() const { return Kind() <= DefinitionKind::Union; }

    // Definitions hold texts, lists and relatives in their store only; a kind that owns anything
    // else must say false here.
    static constexpr bool OwnsOnlyStoreMemory = true;

protected:
    Definition(DefinitionStore& store, Definition* parent, std::u16string_view name,
               std::uintptr_t definitionStart);
    // The same with a name the store holds already.
    Definition(DefinitionStore& store, Definition* parent, const InternedText* name,
               std::uintptr_t definitionStart);
    ~Definition() override;

    // Takes over `other`'s identity: from now on the two are equal.
    void TakeIdentity(const Definition& other) { mIdentity = other.mIdentity; }

private:
    struct IdentityToken
    {
        char unused = 0;
    };

    DefinitionStore* mStore;
    Definition* mParent;
    const InternedText* mName;
    const IdentityToken* mIdentity = &mOwnIdentity;
    std::uintptr_t mDefinitionStart;
    // Last, so that a derived kind's flags can take the padding behind them.
    IdentityToken mOwnIdentity;
    bool mNameGenerated = false;
};

// The definition at the top of `definition`'s parents: the root namespace of its tree.
template <class D> D* RootOf(D* definition)
{
    while (definition->ParentDefinition() != nullptr)
    {
        definition = definition->ParentDefinition();
    }
    return definition;
}

// The nearest namespace at or around `definition`; null when there is none.
template <class D> D* NearestNamespace(D* definition)
{
    while (definition != nullptr && definition->Kind() != DefinitionKind::Namespace)
    {
        definition = definition->ParentDefinition();
    }
    return definition;
}

// The definition that `definition` (which the library made) is; ArgumentException "Definition is
// not part of a parsed tree" (argument "definition") for an object of another origin.
const Definition& AsDefinition(const IDefinition& definition);

// The type of a declaration: a definition and whether the type was declared const and volatile.
class Type final : public IType
{
public:
    // Raises ArgumentException "Definition was null" (argument "definition") for a null definition.
    Type(Vantrel::Parser::Definition* definition, bool isConst, bool isVolatile = false);

    bool IsConst() const override { return mIsConst; }
    std::shared_ptr<const IDefinition> Definition() const override;
    bool IsVolatile() const override { return mIsVolatile; }
    Vantrel::Parser::Definition* TypeDefinition() const { return mDefinition; }

    static constexpr bool OwnsOnlyStoreMemory = true;

private:
    Vantrel::Parser::Definition* mDefinition;
    bool mIsConst;
    bool mIsVolatile;
};

// The display names of the built-in types, both ways.
class StandardTypeCollection
{
public:
    // The built-in type whose display name is `name`; none for any other text.
    static std::optional<StandardTypes> GetFromName(std::u16string_view name);
};

// A built-in type, made by the loader on its first use and registered under its lookup name
// ("int", "unsigned int", "long double"), which is also its name; its parent is the root namespace.
class StandardType final : public Definition, public virtual IStandardType
{
public:
    // `type` is the type text of the declaration ("int", "short int"); empty (only `signed` or
    // `unsigned` written) means Int32Type. A text that names no built-in type is taken as IntType.
    StandardType(DefinitionStore& store, Definition* parent, std::u16string_view name,
                 std::u16string_view type, bool isUnsigned, bool isLong, bool isSigned = false);

    void SwitchOnType(ISwitchOnType& callback) const override;
    DefinitionKind Kind() const override { return DefinitionKind::StandardType; }
    StandardTypes Type() const override { return mType; }
    bool IsUnsigned() const override { return mIsUnsigned; }
    bool IsLong() const override { return mIsLong; }
    bool IsSigned() const override { return mIsSigned; }

private:
    StandardTypes mType;
    bool mIsUnsigned;
    bool mIsLong;
    bool mIsSigned;
};

} // namespace Vantrel::Parser
