// The definition base, types, built-in types and the interfaces' key functions.
#include "parser/model/Definition.h"

#include "vantrel/parser/Errors.h"

#include <array>

namespace Vantrel::Parser
{

namespace
{

struct StandardTypeName
{
    StandardTypes type;
    std::u16string displayName;
    const char* enumerator;
};

const std::array<StandardTypeName, 18>& StandardTypeNames()
{
    static const std::array<StandardTypeName, 18> names{{
        {StandardTypes::BoolType, u"bool", "BoolType"},
        {StandardTypes::CharType, u"char", "CharType"},
        {StandardTypes::ShortType, u"short", "ShortType"},
        {StandardTypes::WCharType, u"wchar_t", "WCharType"},
        {StandardTypes::SizeType, u"size_t", "SizeType"},
        {StandardTypes::IntType, u"int", "IntType"},
        {StandardTypes::Int32Type, u"__int32", "Int32Type"},
        {StandardTypes::Int64Type, u"__int64", "Int64Type"},
        {StandardTypes::LongType, u"long", "LongType"},
        {StandardTypes::DoubleType, u"double", "DoubleType"},
        {StandardTypes::FloatType, u"float", "FloatType"},
        {StandardTypes::VoidType, u"void", "VoidType"},
        {StandardTypes::ErrNoType, u"errno_t", "ErrNoType"},
        {StandardTypes::ShortIntType, u"short int", "ShortIntType"},
        {StandardTypes::Int8Type, u"__int8", "Int8Type"},
        {StandardTypes::Int16Type, u"__int16", "Int16Type"},
        {StandardTypes::Ptr32Type, u"__ptr32", "Ptr32Type"},
        {StandardTypes::Ptr64Type, u"__ptr64", "Ptr64Type"},
    }};
    return names;
}

const StandardTypeName* Find(StandardTypes type)
{
    const auto index = static_cast<std::size_t>(type);
    return index < StandardTypeNames().size() ? &StandardTypeNames()[index] : nullptr;
}

} // namespace

const std::u16string& DisplayName(StandardTypes type)
{
    static const std::u16string none;
    const StandardTypeName* name = Find(type);
    return name == nullptr ? none : name->displayName;
}

const char* EnumeratorName(StandardTypes type)
{
    const StandardTypeName* name = Find(type);
    return name == nullptr ? "" : name->enumerator;
}

const char* EnumeratorName(CallingConvention convention)
{
    switch (convention)
    {
    case CallingConvention::Winapi:
        return "Winapi";
    case CallingConvention::Cdecl:
        return "Cdecl";
    case CallingConvention::StdCall:
        return "StdCall";
    case CallingConvention::ThisCall:
        return "ThisCall";
    case CallingConvention::FastCall:
        return "FastCall";
    }
    return "";
}

CallingConvention CallingConventionConverter::GetCallingConvention(std::int32_t parserCallingConvention)
{
    switch (parserCallingConvention)
    {
    case 0:
    case 2:
        return CallingConvention::Cdecl;
    case 1:
        return CallingConvention::StdCall;
    case 3:
        return CallingConvention::FastCall;
    case 5:
        return CallingConvention::ThisCall;
    default:
        return CallingConvention::Winapi;
    }
}

std::optional<StandardTypes> StandardTypeCollection::GetFromName(std::u16string_view name)
{
    for (const StandardTypeName& entry : StandardTypeNames())
    {
        if (entry.displayName == name)
        {
            return entry.type;
        }
    }
    return std::nullopt;
}

IDefinition::~IDefinition() = default;
IStandardType::~IStandardType() = default;
IType::~IType() = default;
IVariable::~IVariable() = default;
ITypedef::~ITypedef() = default;
IFunctionParameter::~IFunctionParameter() = default;
IFunction::~IFunction() = default;
IFunctionPointer::~IFunctionPointer() = default;
IEnumValue::~IEnumValue() = default;
IEnum::~IEnum() = default;
IScope::~IScope() = default;
IUnion::~IUnion() = default;
IInheritedType::~IInheritedType() = default;
IClassStructBase::~IClassStructBase() = default;
IStruct::~IStruct() = default;
IInterface::~IInterface() = default;
IClass::~IClass() = default;
INamespace::~INamespace() = default;
IRootNamespace::~IRootNamespace() = default;
ISwitchOnType::~ISwitchOnType() = default;

Definition::Definition(DefinitionStore& store, Definition* parent, std::u16string_view name,
                       std::uintptr_t definitionStart)
    : mStore(&store), mParent(parent), mName(store.Intern(name)), mDefinitionStart(definitionStart)
{
    store.CountDefinition();
}

Definition::Definition(DefinitionStore& store, Definition* parent, const InternedText* name,
                       std::uintptr_t definitionStart)
    : mStore(&store), mParent(parent), mName(name), mDefinitionStart(definitionStart)
{
}

Definition::~Definition() = default;

std::shared_ptr<const IDefinition> Definition::Parent() const
{
    return mParent == nullptr ? nullptr : mParent->Handle();
}

const std::u16string& Definition::FilePath() const
{
    static const std::u16string none;
    const DefinitionPlaces* places = mStore->Places();
    return places == nullptr ? none : places->HeaderOf(mDefinitionStart);
}

std::int64_t Definition::LineNumber() const
{
    const DefinitionPlaces* places = mStore->Places();
    return places == nullptr ? 0 : places->LineOf(mDefinitionStart);
}

std::shared_ptr<const IDefinition> Definition::Handle() const
{
    return mStore->Share<IDefinition>(this);
}

// IsClassStructBase and IsRecord compare kinds by their order.
static_assert(DefinitionKind::Class < DefinitionKind::Interface &&
              DefinitionKind::Struct < DefinitionKind::Interface &&
              DefinitionKind::Interface < DefinitionKind::Union &&
              DefinitionKind::Union < DefinitionKind::Enum && DefinitionKind::Class == DefinitionKind{});

const Definition& AsDefinition(const IDefinition& definition)
{
    const auto* own = dynamic_cast<const Definition*>(&definition);
    if (own == nullptr)
    {
        throw ArgumentException(u"Definition is not part of a parsed tree", u"definition");
    }
    return *own;
}

Type::Type(Vantrel::Parser::Definition* definition, bool isConst, bool isVolatile)
    : mDefinition(definition), mIsConst(isConst), mIsVolatile(isVolatile)
{
    if (definition == nullptr)
    {
        throw ArgumentException(u"Definition was null", u"definition");
    }
}

std::shared_ptr<const IDefinition> Type::Definition() const
{
    return mDefinition->Handle();
}

StandardType::StandardType(DefinitionStore& store, Vantrel::Parser::Definition* parent,
                           std::u16string_view name, std::u16string_view type, bool isUnsigned, bool isLong,
                           bool isSigned)
    : Definition(store, parent, name, 0),
      mType(type.empty() ? StandardTypes::Int32Type
                         : StandardTypeCollection::GetFromName(type).value_or(StandardTypes::IntType)),
      mIsUnsigned(isUnsigned), mIsLong(isLong), mIsSigned(isSigned)
{
}

void StandardType::SwitchOnType(ISwitchOnType& callback) const
{
    callback.OnStandardType(*this);
}

} // namespace Vantrel::Parser
