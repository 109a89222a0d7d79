// The names with which the registry keys everything: a TypeName is a (namespace, name) pair with
// its full name, and the helpers that build the lookup name of a type specifier.
#pragma once

#include "parser/model/Definition.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Parser
{

// A text composed for a lookup: held inline up to InlineSize code units, which nearly every full
// name of real headers fits, so that forming a name allocates nothing; a longer one goes to the heap.
class NameBuffer
{
public:
    std::u16string_view View() const { return std::u16string_view(Data(), mSize); }
    std::size_t Size() const { return mSize; }
    void Clear() { mSize = 0; }
    // Adds `text` at the end; moves the whole text to the heap once it outgrows the inline room.
    void Append(std::u16string_view text);

private:
    static constexpr std::size_t InlineSize = 120;

    const char16_t* Data() const { return mHeap.empty() ? mInline.data() : mHeap.data(); }

    std::array<char16_t, InlineSize> mInline;
    // The whole text once it has outgrown the inline room.
    std::u16string mHeap;
    std::size_t mSize = 0;
};

// What joins the names of a full name.
inline constexpr std::u16string_view NameSeparator = u"::";

// The one rule by which names are joined into a full name: NameSeparator after `fullName` unless it
// is empty or ends with it already (AppendSeparator), then `name` (AppendQualified).
inline bool NeedsSeparator(std::u16string_view fullName)
{
    return !fullName.empty() && !fullName.ends_with(NameSeparator);
}
inline void AppendSeparator(NameBuffer& fullName)
{
    if (NeedsSeparator(fullName.View()))
    {
        fullName.Append(NameSeparator);
    }
}
inline void AppendSeparator(std::u16string& fullName)
{
    if (NeedsSeparator(fullName))
    {
        fullName += NameSeparator;
    }
}
inline void AppendQualified(NameBuffer& fullName, std::u16string_view name)
{
    AppendSeparator(fullName);
    fullName.Append(name);
}
inline void AppendQualified(std::u16string& fullName, std::u16string_view name)
{
    AppendSeparator(fullName);
    fullName += name;
}

// A (namespace, name) pair with its full name, held as the one text of the full name: the rooted
// namespace is its beginning and the name its end.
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
    std::u16string_view Namespace() const { return mFullName.View().substr(0, mNamespaceSize); }
    // The name as given, which may itself carry "::" qualifiers.
    std::u16string_view Name() const { return mFullName.View().substr(mNameStart); }
    std::u16string_view FullName() const { return mFullName.View(); }

    friend bool operator==(const TypeName& a, const TypeName& b)
    {
        return a.Namespace() == b.Namespace() && a.Name() == b.Name();
    }

private:
    NameBuffer mFullName;
    std::size_t mNamespaceSize = 0;
    std::size_t mNameStart = 0;
};

// Calls `probe` with the full name of `typeName` and then with the same name in each namespace
// further out, until `probe` returns a non-null result; gives that result or null. The names are
// composed in one buffer: the walk allocates nothing.
template <class Probe>
auto WalkOutwards(const TypeName& typeName, const Probe& probe) -> decltype(probe(std::u16string_view()))
{
    if (auto found = probe(typeName.FullName()))
    {
        return found;
    }
    std::u16string_view namespaceName = typeName.Namespace();
    NameBuffer fullName;
    while (!namespaceName.empty() && namespaceName != NameSeparator)
    {
        const std::size_t last = namespaceName.rfind(NameSeparator);
        namespaceName =
            last == 0 || last == std::u16string_view::npos ? NameSeparator : namespaceName.substr(0, last);
        // AppendQualified, asking the namespace rather than the buffer that holds it.
        fullName.Clear();
        fullName.Append(namespaceName);
        if (NeedsSeparator(namespaceName))
        {
            fullName.Append(NameSeparator);
        }
        fullName.Append(typeName.Name());
        if (auto found = probe(fullName.View()))
        {
            return found;
        }
    }
    return {};
}

// A type specifier as the registry needs it to form a lookup name.
struct TypeSpecifier
{
    bool isUserDefined = false;
    bool isUnsigned = false;
    // `signed char`, the one built-in type that an explicit `signed` makes distinct.
    bool isSigned = false;
    bool isLong = false;
    // The base type as written: "int", "short int", "tagRECT"; empty for `unsigned` alone.
    std::u16string_view typeText;
    // The qualifiers of a user type joined by "::"; empty for none.
    std::u16string_view qualifiers;
};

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

// The names of `definition` and the records around it up to its namespace, outermost first,
// joined by '_' (NamespaceNavigator::GetNestedTypeHierarchy) without handles.
std::u16string NestedTypeHierarchyOf(const Definition& definition);
// The full name of `definition` (NamespaceNavigator::GetNamespaceOfDefinition) without handles.
std::u16string FullNameOf(const Definition& definition);
// The rooted full name of the namespace `definition` belongs to (the nearest namespace around it):
// members of the root and of an anonymous namespace in it both give "::".
std::u16string EnclosingNamespaceName(const Definition& definition);

} // namespace Vantrel::Parser
