// The compound type of a declaration: its five slots, their accessors and the parse that fills one.
#include "parser/declarations/composite/DefinitionContainerBase.h"

#include "parser/declarations/composite/ClassParsers.h"
#include "parser/declarations/composite/UnionEnumParsers.h"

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

bool DefinitionContainerBase::ParseCompoundType(const char16_t*& p)
{
    // The keywords exclude each other, so the order of the tries does not matter.
    const char16_t first = *p;
    const bool templated = first == u't';
    return ((first == u'c' || templated) && ParseChild(mClass, p)) ||
           ((first == u'_' || first == u'i' || templated) && ParseChild(mInterface, p)) ||
           ((first == u's' || templated) && ParseChild(mStruct, p)) ||
           (first == u'e' && ParseChild(mEnum, p)) || ((first == u'u' || templated) && ParseChild(mUnion, p));
}

bool DefinitionContainerBase::HoldsCompoundType() const
{
    return mClass || mStruct || mUnion || mEnum || mInterface;
}

} // namespace CppParser
