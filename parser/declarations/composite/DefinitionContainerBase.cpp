// The compound type of a declaration: its five slots, their accessors and the parse that fills one.
#include "parser/declarations/composite/DefinitionContainerBase.h"

#include "parser/declarations/composite/ClassParsers.h"
#include "parser/declarations/composite/UnionEnumParsers.h"
#include "parser/declarations/core/TypeParsers.h"

namespace CppParser
{

DefinitionContainerBase::DefinitionContainerBase() = default;
DefinitionContainerBase::~DefinitionContainerBase() = default;

const ClassParser& DefinitionContainerBase::GetClass() const
{
    return GetOrEmpty(mClass);
}

const StructParser& DefinitionContainerBase::GetStruct() const
{
    return GetOrEmpty(mStruct);
}

const UnionParser& DefinitionContainerBase::GetUnion() const
{
    return GetOrEmpty(mUnion);
}

const EnumParser& DefinitionContainerBase::GetEnum() const
{
    return GetOrEmpty(mEnum);
}

const InterfaceParser& DefinitionContainerBase::GetInterface() const
{
    return GetOrEmpty(mInterface);
}

const StringRange& DefinitionContainerBase::GetCompoundAlignment() const
{
    if (!HoldsCompoundType())
    {
        return StringRange::Empty();
    }
    // An enum has no declspecs of its own.
    const StringRange* own = &StringRange::Empty();
    if (mClass)
    {
        own = &mClass->GetDeclaredAlignment();
    }
    else if (mStruct)
    {
        own = &mStruct->GetDeclaredAlignment();
    }
    else if (mUnion)
    {
        own = &mUnion->GetDeclaredAlignment();
    }
    else if (mInterface)
    {
        own = &mInterface->GetDeclaredAlignment();
    }
    return own->IsEmpty() ? mLeadingAlignment : *own;
}

bool DefinitionContainerBase::ParseLeadingDeclspec(DeclspecParser& declspec, const char16_t*& cursor)
{
    return ParseDeclspec(declspec, cursor, mLeadingAlignment);
}

bool DefinitionContainerBase::ParseCompoundType(const char16_t*& p)
{
    // Each is tried only where its keyword or a template head stands (CanStart). The keywords exclude
    // each other, so the order of the tries does not matter.
    return ParseChild(mClass, p) || ParseChild(mInterface, p) || ParseChild(mStruct, p) ||
           ParseKeptChild(mEnum, p) || ParseChild(mUnion, p);
}

bool DefinitionContainerBase::HoldsCompoundType() const
{
    return mClass || mStruct || mUnion || mEnum || mInterface;
}

} // namespace CppParser
