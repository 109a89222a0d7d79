// The compound type of a declaration: its five slots, their accessors and the parse that fills one.
#include "parser/declarations/composite/DefinitionContainerBase.h"

#include "parser/declarations/composite/ClassParsers.h"
#include "parser/declarations/composite/UnionEnumParsers.h"

#include <string_view>

namespace CppParser
{

namespace
{

// The identifier at `p` (empty when none starts there).
std::u16string_view WordAt(const char16_t* p)
{
    const char16_t* end = p;
    while (IsIdentifierCharacter(*end))
    {
        ++end;
    }
    return std::u16string_view(p, static_cast<std::size_t>(end - p));
}

} // namespace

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
    const std::u16string_view word = WordAt(p);
    // A template head may stand before any but an enum. The keywords exclude each other, so the
    // order of the tries does not matter.
    const bool templated = word == u"template";
    return ((templated || word == u"class") && ParseChild(mClass, p)) ||
           ((templated || word == u"__interface" || word == u"interface") && ParseChild(mInterface, p)) ||
           ((templated || word == u"struct") && ParseChild(mStruct, p)) ||
           (word == u"enum" && ParseKeptChild(mEnum, p)) ||
           ((templated || word == u"union") && ParseChild(mUnion, p));
}

bool DefinitionContainerBase::HoldsCompoundType() const
{
    return mClass || mStruct || mUnion || mEnum || mInterface;
}

} // namespace CppParser
