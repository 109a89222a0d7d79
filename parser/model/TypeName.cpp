// Type names, full names and the public NamespaceNavigator.
#include "parser/model/TypeName.h"

#include "vantrel/parser/Errors.h"
#include "vantrel/parser/NamespaceNavigator.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Vantrel::Parser
{

bool NamespaceNavigator::IsRooted(std::u16string_view name)
{
    return name.size() >= 2 && name.substr(0, 2) == NameSeparator;
}

std::u16string NamespaceNavigator::RootName(std::u16string_view name)
{
    return IsRooted(name) ? std::u16string(name) : std::u16string(NameSeparator) + std::u16string(name);
}

std::u16string NamespaceNavigator::Combine(std::u16string_view namespaceName, std::u16string_view typeName)
{
    if (IsRooted(typeName))
    {
        return std::u16string(typeName);
    }
    std::u16string result(namespaceName);
    AppendQualified(result, typeName);
    return result;
}

std::u16string NamespaceNavigator::Parent(std::u16string_view namespaceName)
{
    const std::size_t last = namespaceName.rfind(NameSeparator);
    return last == std::u16string_view::npos ? std::u16string()
                                             : std::u16string(namespaceName.substr(0, last));
}

std::u16string NamespaceNavigator::GetNamespaceOfDefinition(const IDefinition& definition)
{
    return FullNameOf(AsDefinition(definition));
}

std::shared_ptr<const IRootNamespace> NamespaceNavigator::GetRootNamespace(const IDefinition& definition)
{
    return std::dynamic_pointer_cast<const IRootNamespace>(RootOf(&AsDefinition(definition))->Handle());
}

std::shared_ptr<const INamespace> NamespaceNavigator::GetParentNamespace(const IDefinition& definition)
{
    const Definition* found = NearestNamespace(&AsDefinition(definition));
    return found == nullptr ? nullptr : std::dynamic_pointer_cast<const INamespace>(found->Handle());
}

std::u16string NamespaceNavigator::GetNestedTypeHierarchy(const IDefinition& definition)
{
    return NestedTypeHierarchyOf(AsDefinition(definition));
}

std::u16string NestedTypeHierarchyOf(const Definition& definition)
{
    std::vector<const Definition*> chain;
    for (const Definition* at = &definition; at != nullptr && at->Kind() != DefinitionKind::Namespace;
         at = at->ParentDefinition())
    {
        chain.push_back(at);
    }
    std::u16string result;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    {
        if (!result.empty() || it != chain.rbegin())
        {
            result += u'_';
        }
        result += (*it)->Name();
    }
    return result;
}

std::u16string FullNameOf(const Definition& definition)
{
    std::vector<const std::u16string*> names;
    const Definition* top = &definition;
    for (const Definition* at = &definition; at != nullptr; at = at->ParentDefinition())
    {
        names.push_back(&at->Name());
        top = at;
    }
    // The root contributes an empty name at the top; a chain that ends in a named definition gets
    // one too, so every full name is rooted.
    static const std::u16string empty;
    if (!top->Name().empty())
    {
        names.push_back(&empty);
    }
    std::u16string result;
    for (auto it = names.rbegin(); it != names.rend(); ++it)
    {
        if (it != names.rbegin())
        {
            result += NameSeparator;
        }
        result += **it;
    }
    return result;
}

std::u16string EnclosingNamespaceName(const Definition& definition)
{
    const Definition* parent = definition.ParentDefinition();
    const Definition* around = parent == nullptr ? nullptr : NearestNamespace(parent);
    return NamespaceNavigator::RootName(around == nullptr ? std::u16string() : FullNameOf(*around));
}

std::u16string NumberText(std::int64_t value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

void NameBuffer::Append(std::u16string_view text)
{
    const std::size_t size = mSize + text.size();
    // Exactly 120 units still fit inline. Once the heap text is in use, later appends stay there,
    // since Data() chooses the storage by whether mHeap is empty.
    if (mHeap.empty() && size <= InlineSize)
    {
        std::copy(text.begin(), text.end(), mInline.begin() + mSize);
    }
    else
    {
        if (mHeap.empty())
        {
            mHeap.assign(mInline.data(), mSize);
        }
        // Clear() resets only mSize, so the heap text may still hold old characters; they are cut
        // off before the new ones are added.
        mHeap.resize(mSize);
        mHeap.append(text);
    }
    mSize = size;
}

TypeName::TypeName(const Definition& parent, std::u16string_view typeName)
    : TypeName(FullNameOf(parent), typeName)
{
}

TypeName::TypeName(std::u16string_view namespaceName, std::u16string_view typeName)
{
    if (!NamespaceNavigator::IsRooted(typeName))
    {
        // The rooted namespace, then "::" unless it ends so already.
        if (!NamespaceNavigator::IsRooted(namespaceName))
        {
            mFullName.Append(NameSeparator);
        }
        mFullName.Append(namespaceName);
        mNamespaceSize = mFullName.Size();
        AppendSeparator(mFullName);
    }
    mNameStart = mFullName.Size();
    mFullName.Append(typeName);
}

TypeName GetTypeName(const Definition& parent, const TypeSpecifier& specifier)
{
    // The parent's full name is composed only for user types, because the overload ignores the
    // namespace for built-in ones.
    return GetTypeName(specifier.isUserDefined ? FullNameOf(parent) : std::u16string(), specifier);
}

TypeName GetTypeName(std::u16string_view namespaceName, const TypeSpecifier& specifier)
{
    if (specifier.isUserDefined)
    {
        if (specifier.qualifiers.empty())
        {
            return TypeName(namespaceName, specifier.typeText);
        }
        return TypeName(namespaceName, NamespaceNavigator::Combine(specifier.qualifiers, specifier.typeText));
    }
    NameBuffer name;
    if (specifier.isSigned)
    {
        name.Append(u"signed ");
    }
    if (specifier.isUnsigned)
    {
        name.Append(u"unsigned ");
    }
    if (specifier.isLong)
    {
        name.Append(u"long ");
    }
    name.Append(specifier.typeText);
    return TypeName(NameSeparator, name.View());
}

} // namespace Vantrel::Parser
