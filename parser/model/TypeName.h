// The names with which the registry keys everything: a TypeName is a (namespace, name) pair with
// its full name, and the helpers that build the lookup name of a type specifier.
#pragma once

#include "parser/model/Definition.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Vantrel::Parser
{

class TypeName
{
public:
    // `typeName` in the namespace of `parent` (its full name, "::" for the root), unless
    // `typeName` is rooted itself.
    TypeName(const Definition& parent, std::u16string_view typeName);
    // `typeName` in `namespaceName` (rooted here; "::" for an empty one), unless `typeName` is
    // rooted itself.
    TypeName(std::u16string_view namespaceName, std::u16string_view typeName);

    // The rooted namespace; empty when the name is rooted itself.
    const std::u16string& Namespace() const { return mNamespaceName; }
    // The name as given, which may itself carry "::" qualifiers.
    const std::u16string& Name() const { return mTypeName; }
    const std::u16string& FullName() const { return mFullName; }
    // The same name one namespace further out; none from the root or for a rooted name.
    std::optional<TypeName> GetInParentNamespace() const;

    friend bool operator==(const TypeName& a, const TypeName& b)
    {
        return a.mNamespaceName == b.mNamespaceName && a.mTypeName == b.mTypeName;
    }

private:
    std::u16string mNamespaceName;
    std::u16string mTypeName;
    std::u16string mFullName;
};

// A type specifier as the registry needs it to form a lookup name.
struct TypeSpecifier
{
    bool isUserDefined = false;
    bool isUnsigned = false;
    bool isLong = false;
    // The base type as written: "int", "short int", "tagRECT"; empty for `unsigned` alone.
    std::u16string_view typeText;
    // The qualifiers of a user type joined by "::" (JoinQualifiers); empty for none.
    std::u16string_view qualifiers;
};

namespace StringHelpers
{
// `parts` with `separator` between neighbours.
std::u16string Join(std::span<const std::u16string_view> parts, std::u16string_view separator);
} // namespace StringHelpers

// The names of a qualifier list joined by "::", without a leading "::"; empty for none.
std::u16string JoinQualifiers(std::span<const std::u16string_view> names);

// The name under which a type specifier written in the scope of `parent` is looked up: for a user
// type its qualifiers combined with its name, in the namespace of `parent`; for a built-in type
// "::" and the type text, preceded by "long " when long and, before that, "unsigned " when
// unsigned ("::unsigned long int").
TypeName GetTypeName(const Definition& parent, const TypeSpecifier& specifier);
// The same for a specifier written in the scope whose full name is `namespaceName`
// (GetNamespaceOfDefinition of its owner).
TypeName GetTypeName(std::u16string_view namespaceName, const TypeSpecifier& specifier);

// The decimal text of `value`.
std::u16string NumberText(std::int64_t value);

// The full name of `definition` (NamespaceNavigator::GetNamespaceOfDefinition) without handles.
std::u16string FullNameOf(const Definition& definition);

} // namespace Vantrel::Parser
