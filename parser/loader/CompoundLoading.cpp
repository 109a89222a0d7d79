// Classes, structs and interfaces with their bases and member bodies, unions, enums with their
// values, anonymous struct and union members, and `#pragma pack`.
#include "parser/constants/TypedConstants.h"
#include "parser/declarations/core/TypeParsers.h"
#include "parser/loader/Containment.h"
#include "parser/loader/Declarators.h"
#include "parser/loader/ElementLoader.h"
#include "parser/loader/SizeLimits.h"
#include "parser/model/PositionedParserException.h"
#include "parser/platform/CharClass.h"
#include "vantrel/parser/NamespaceNavigator.h"

#include <algorithm>

namespace Vantrel::Parser
{

namespace
{

// The decimal pack `text` (white space around it and a sign allowed); none when it is no
// such integer.
std::optional<std::int32_t> ReadPackValue(std::u16string_view text)
{
    // White space and a sign before the digits are left to WideStrToL, which leaves `stop` at the
    // first character it did not take. The rest of the function uses `stop` to tell a whole number
    // from a partial one.
    const char16_t* const end = text.data() + text.size();
    const char16_t* stop = nullptr;
    const std::int32_t value = Platform::WideStrToL(text.data(), end, &stop, 10);
    // The first digit shows whether a number was read at all. For "x8" the conversion stops at the
    // x, before the digit, and the text is refused; without this test the 0 it yields would pass
    // for a value.
    const char16_t* const digits =
        std::find_if(text.data(), end, [](char16_t c) { return c >= u'0' && c <= u'9'; });
    if (digits == end || stop < digits)
    {
        return std::nullopt;
    }
    // White space may follow the number but nothing else may: "8 " gives 8, while "8x" and "8 4"
    // leave `stop` short of the end and give none.
    while (stop != end && CppParser::IsWhiteSpace(*stop))
    {
        ++stop;
    }
    return stop == end ? std::optional<std::int32_t>(value) : std::nullopt;
}

// A base without an access keyword is public, in a class as well.
AccessTypes AccessOf(const CppParser::ClassAndStructInheritanceParser& base)
{
    if (base.IsPublic())
    {
        return AccessTypes::Public;
    }
    if (base.IsProtected())
    {
        return AccessTypes::Protected;
    }
    if (base.IsPrivate())
    {
        return AccessTypes::Private;
    }
    return AccessTypes::Public;
}

} // namespace

bool ElementLoader::IsCompound(const CppParser::DefinitionContainerBase& container)
{
    return container.GetClass().IsMatch() || container.GetStruct().IsMatch() ||
           container.GetEnum().IsMatch() || container.GetUnion().IsMatch() ||
           container.GetInterface().IsMatch();
}

// The kinds are asked in the same order as in AddCompound. The interface is the fall-through and
// is not tested, so the name means something only for a container that IsCompound accepts.
std::u16string_view ElementLoader::CompoundName(const CppParser::DefinitionContainerBase& container)
{
    if (container.GetClass().IsMatch())
    {
        return container.GetClass().GetName().View();
    }
    if (container.GetStruct().IsMatch())
    {
        return container.GetStruct().GetName().View();
    }
    if (container.GetEnum().IsMatch())
    {
        return container.GetEnum().GetEnumName().View();
    }
    if (container.GetUnion().IsMatch())
    {
        return container.GetUnion().GetName().View();
    }
    return container.GetInterface().GetName().View();
}

// Hands the container to the loader of the kind that matched and returns the definition that now
// stands for it, which may be one known before. Null means that the container holds no compound.
Definition* ElementLoader::AddCompound(const CppParser::DefinitionContainerBase& container,
                                       const char16_t* declarationStart, Scope& scope,
                                       std::u16string_view name)
{
    if (container.GetClass().IsMatch())
    {
        return AddClass(container, declarationStart, scope, name);
    }
    if (container.GetStruct().IsMatch())
    {
        return AddStruct(container, declarationStart, scope, name);
    }
    if (container.GetEnum().IsMatch())
    {
        // An enum goes without `declarationStart`, which the other kinds need to work out their
        // declared alignment.
        return AddEnum(container, scope, name);
    }
    if (container.GetUnion().IsMatch())
    {
        return AddUnion(container, declarationStart, scope, name);
    }
    if (container.GetInterface().IsMatch())
    {
        return AddInterface(container, declarationStart, scope, name);
    }
    return nullptr;
}

Definition* ElementLoader::AddClass(const CppParser::DefinitionContainerBase& parser,
                                    const char16_t* declarationStart, Scope& scope,
                                    std::u16string_view className)
{
    // The alignment text comes from the container, not from the class part, so it has to be passed
    // beside the part.
    return AddClassStructBase<Class>(parser.GetClass(), parser.GetCompoundAlignment().View(),
                                     declarationStart, scope, className);
}

Definition* ElementLoader::AddStruct(const CppParser::DefinitionContainerBase& parser,
                                     const char16_t* declarationStart, Scope& scope,
                                     std::u16string_view structName)
{
    return AddClassStructBase<Struct>(parser.GetStruct(), parser.GetCompoundAlignment().View(),
                                      declarationStart, scope, structName);
}

Definition* ElementLoader::AddInterface(const CppParser::DefinitionContainerBase& parser,
                                        const char16_t* declarationStart, Scope& scope,
                                        std::u16string_view interfaceName)
{
    return AddClassStructBase<Interface>(parser.GetInterface(), parser.GetCompoundAlignment().View(),
                                         declarationStart, scope, interfaceName);
}

// The name a record is registered and looked up under. Qualifiers written in the declaration go
// into the name part, not into the namespace: `struct A::B {}` inside N gives the namespace N and
// the name `A::B`.
TypeName ElementLoader::RecordTypeName(const CppParser::NamespaceResolutionParserList& qualifiers,
                                       std::u16string_view name, Scope& scope)
{
    if (qualifiers.empty())
    {
        return TypeName(NamespaceName(scope), name);
    }
    return TypeName(NamespaceName(scope),
                    NamespaceNavigator::Combine(TypeSpecifierHelper::GetQualifiers(qualifiers), name));
}

// Shared by classes, structs and interfaces. A forward declaration first tries to resolve to a
// known definition. Otherwise a new one is made, given its alignment and uuid, registered, and
// only then filled with bases and members, so that `struct S { S* next; };` finds S while its body
// loads.
template <class Made, class Part>
Definition* ElementLoader::AddClassStructBase(const Part& part, std::u16string_view alignment,
                                              const char16_t* declarationStart, Scope& scope,
                                              std::u16string_view name)
{
    const TypeName typeName = RecordTypeName(part.GetNamespace(), name, scope);
    const bool isForward = part.IsForwardDeclaration();
    // Read before the forward check because a mere reference to a known record may carry a uuid
    // too.
    const std::optional<Guid> uuid = UuidOf(part);
    if (isForward)
    {
        // `struct S;` and `struct S* p;` where S is known refer to it; a uuid written there is
        // the record's all the same.
        if (Definition* found = FindTagged(typeName))
        {
            // The name may belong to something that is no record, such as an enum; a uuid written
            // there is then dropped and the definition is returned as it is.
            if (Record* record = AsRecord(*found); record != nullptr && uuid)
            {
                record->SetUuid(*uuid);
            }
            return found;
        }
    }
    const bool isTemplated = part.IsTemplated();
    const std::uintptr_t position = PositionOf(part);
    Made* definition = nullptr;
    // An interface is made without a pack because it records none: its layout takes the pack of
    // its surroundings.
    if constexpr (std::is_same_v<Made, Interface>)
    {
        definition = Make<Made>(scope.Owner(), name, isForward, isTemplated, position);
    }
    else
    {
        definition = Make<Made>(scope.Owner(), name, isForward, isTemplated,
                                mTypeBuilder.Packing().CurrentPackValue(), position);
    }
    // Set before registering: completing a forward declaration takes the alignment and the uuid
    // over.
    definition->SetDeclaredAlignment(GetDeclaredAlignment(alignment, declarationStart, scope));
    if (uuid)
    {
        definition->SetUuid(*uuid);
    }
    // The result decides only whether the scope lists the record; the body is loaded into the new
    // definition and that definition is returned either way.
    if (RegisterCompound(typeName, *definition, isTemplated))
    {
        scope.AddRecord(definition);
    }
    // Bases and members of a template may depend on its parameters, so neither is loaded. The
    // layout walk reports such a record as Templated instead of giving it a size.
    if (!isTemplated)
    {
        LoadClassOrStructInheritance(part, *definition);
        Load(part.GetElements(), part.GetElementAccessList(), definition->GetScope());
        // A forward declaration has no layout yet, so there is no size to hold against the
        // target's limit.
        if (!isForward)
        {
            SizeLimits::CheckRecord(*definition, mTypeBuilder.Target());
        }
    }
    return definition;
}

// A uuid that comes with the declaration itself wins. The marks collected apart from it are asked
// only when it gives none, and only if this loader was given any.
std::optional<Guid> ElementLoader::UuidOf(const CppParser::ClassAndStructSectionParser& part) const
{
    std::optional<Guid> uuid;
    if (const CppParser::StringRange text = part.GetUuid(); !text.IsEmpty())
    {
        uuid = Guid::Parse(text.View());
    }
    if (!uuid && mGuids != nullptr)
    {
        const std::uintptr_t start = PositionOf(part);
        const CppParser::StringRange& name = part.GetName();
        // The marks are searched from the start of the declaration to its name. A record without a
        // name has no second position, so its start serves for both.
        const std::uintptr_t nameStart =
            name.IsEmpty() ? start : reinterpret_cast<std::uintptr_t>(name.begin());
        if (const Guid* marked = mGuids->RecordUuid(start, nameStart))
        {
            uuid = *marked;
        }
    }
    return uuid;
}

// Gives uuids to types that are known by name only, looked up from the global namespace. The types
// must be loaded already, since a name that is not found is passed over without an error.
void ElementLoader::ApplyTypeUuids(const GuidMarks& marks, const TypeBuilder& typeBuilder)
{
    for (const auto& [name, uuid] : marks.TypeNames())
    {
        Definition* found = typeBuilder.FindType(TypeName(u"", name), true);
        if (found != nullptr)
        {
            // The name may be a typedef; the uuid belongs to the record behind it. Enums and other
            // types that are no record drop out at AsRecord below, and unions by their tag.
            found = ResolveTypedefs(found);
        }
        if (Record* record = found == nullptr ? nullptr : AsRecord(*found);
            record != nullptr && record->Tag() != TagKind::Union)
        {
            record->SetUuid(uuid);
        }
    }
}

void ElementLoader::LoadClassOrStructInheritance(const CppParser::ClassAndStructSectionParser& part,
                                                 ClassStructBase& definition)
{
    if (part.GetInheritance().empty())
    {
        return;
    }
    // Base names are looked up from where the record stands, not from inside it. A record without
    // a parent searches from the global namespace, which the empty name stands for.
    const std::u16string parentName = definition.ParentDefinition() == nullptr
                                          ? std::u16string()
                                          : FullNameOf(*definition.ParentDefinition());
    for (const CppParser::ClassAndStructInheritanceParser* base : part.GetInheritance())
    {
        const CppParser::VariableTypeParser& type = base->GetType();
        const std::u16string qualifiers = TypeSpecifierHelper::GetQualifiers(type.GetNamespace());
        const TypeName name = GetTypeName(parentName, TypeSpecifierHelper::GetSpecifier(type, qualifiers));
        const std::uintptr_t position = PositionOf(*base);
        Definition* found = mTypeBuilder.FindType(name, true);
        // A base named through a typedef is what the typedef names.
        if (found != nullptr)
        {
            found = ResolveTypedefs(found);
        }
        if (found == nullptr)
        {
            throw PositionedParserException(u"Unknown type : " + std::u16string(name.Name()), position);
        }
        // A typedef may lead to a type that exists but cannot be a base, an enum for instance. The
        // cast below is valid only because this test has passed.
        if (!found->IsClassStructBase())
        {
            throw PositionedParserException(u"Type cannot be inherited from : " + std::u16string(name.Name()),
                                            position);
        }
        auto& baseClass = static_cast<ClassStructBase&>(*found);
        // Checked before it is linked, so if the check throws, the record's base list still holds
        // only the bases accepted earlier.
        RecordContainment::CheckBase(baseClass, definition, position);
        // Bases are added in the order they are written, and the layout depends on it: of the
        // bases with a vtable pointer, the first becomes the primary base at offset 0.
        definition.AddBaseClass(&baseClass, AccessOf(*base), base->IsVirtual());
    }
}

// Takes the same steps in the same order as AddClassStructBase, without bases and without a uuid:
// resolve a forward declaration, make, align, register, load the body, check the size.
Definition* ElementLoader::AddUnion(const CppParser::DefinitionContainerBase& parser,
                                    const char16_t* declarationStart, Scope& scope, std::u16string_view name)
{
    const CppParser::UnionParser& part = parser.GetUnion();
    const TypeName typeName = RecordTypeName(part.GetNamespace(), name, scope);
    const bool isForward = part.IsForwardDeclaration();
    if (isForward)
    {
        if (Definition* found = FindTagged(typeName))
        {
            return found;
        }
    }
    const bool isTemplated = part.GetTemplateDefinition().IsTemplated();
    auto* definition = Make<Union>(scope.Owner(), name, isForward, part.GetTemplateDefinition().IsMatch(),
                                   mTypeBuilder.Packing().CurrentPackValue(), PositionOf(part));
    definition->SetDeclaredAlignment(
        GetDeclaredAlignment(parser.GetCompoundAlignment().View(), declarationStart, scope));
    // Registered before its body is loaded, as a class is: `union U { union U* next; };` refers to U.
    if (RegisterCompound(typeName, *definition, isTemplated))
    {
        scope.AddRecord(definition);
    }
    if (!isTemplated)
    {
        LoadUnionBody(part, *definition);
        if (!isForward)
        {
            SizeLimits::CheckRecord(*definition, mTypeBuilder.Target());
        }
    }
    return definition;
}

// Used for named and anonymous unions alike. Unlike the body of a class, this one is loaded
// without a list of access sections.
void ElementLoader::LoadUnionBody(const CppParser::UnionParser& part, Union& definition)
{
    Load(part.GetElements(), definition.GetScope());
}

// Either returns the enum known already, completes a forward declaration in place, or makes a new
// one. Values are added to the symbols one by one as they are read, so `B = A + 1` can use an A
// from the same enum.
Definition* ElementLoader::AddEnum(const CppParser::DefinitionContainerBase& parser, Scope& scope,
                                   std::u16string_view enumName)
{
    const CppParser::EnumParser& part = parser.GetEnum();
    const std::u16string& namespaceName = NamespaceName(scope);
    const TypeName typeName(namespaceName, enumName);
    const bool hasValues = part.GetEnumValues().IsMatch();
    Definition* found = FindTagged(typeName);
    // Another kind of definition under this name does not count as known; a new enum is then made,
    // and registering it is what deals with the clash.
    auto* const known =
        found != nullptr && found->Kind() == DefinitionKind::Enum ? static_cast<Enum*>(found) : nullptr;
    // `enum E;` names the enum E known already; the definition of one declared forward in this very
    // scope completes that one in place, so every use made before sees its values.
    if (known != nullptr && !hasValues)
    {
        return known;
    }
    // The owner must be the same: an `enum E` declared forward in an outer scope is a different
    // enum from one defined in an inner scope, and must not receive its values.
    const bool completes =
        known != nullptr && known->IsForwardDeclaration() && known->ParentDefinition() == scope.Owner();
    auto* definition = completes ? known : Make<Enum>(scope.Owner(), enumName, PositionOf(part));
    definition->SetForwardDeclaration(!hasValues);
    if (part.GetBaseType().IsMatch())
    {
        definition->SetBaseType(GetType(false, part.GetBaseType(), scope, false)->TypeDefinition());
    }
    // A value without an expression is one more than the value before it, starting at 0: `{ A, B =
    // 5, C, D = 1, E }` gives 0, 5, 6, 1, 2.
    std::int32_t counter = 0;
    for (const CppParser::EnumValueParser* value : part.GetEnumValues())
    {
        const std::u16string_view text = value->GetEnumValue().View();
        const std::u16string_view valueName = value->GetEnumValueName().View();
        const std::uintptr_t position = PositionOf(*value);
        if (!text.empty())
        {
            counter = TypedConstants::GetIntValue(mTypeBuilder, namespaceName, text, position);
        }
        auto* enumValue = Make<EnumValue>(definition, valueName, text, counter, position);
        definition->AddValue(enumValue);
        // Both `Red` and `Color::Red` serve later constant expressions; of `enum class Color`, only
        // `Color::Red`.
        if (!part.IsScoped())
        {
            mTypeBuilder.AddSymbolValue(TypeName(namespaceName, valueName), counter, *enumValue);
        }
        mTypeBuilder.AddSymbolValue(TypeName(namespaceName, NamespaceNavigator::Combine(enumName, valueName)),
                                    counter, *enumValue);
        // The step is taken in unsigned arithmetic because signed overflow is undefined. After
        // 2147483647 the counter becomes -2147483648, which matters only if another value without
        // an expression follows.
        counter = static_cast<std::int32_t>(static_cast<std::uint32_t>(counter) + 1u);
    }
    // A completed enum was registered and listed when it was declared forward; doing so again
    // would enter it twice.
    if (!completes)
    {
        RegisterCompound(typeName, *definition, false);
        scope.AddEnum(definition);
    }
    return definition;
}

// C keeps struct, union and enum tags apart from typedef names, so `struct S` must prefer the tag
// S even where a typedef S names something else. C++ has one set of names, and there the ordinary
// look-up decides alone, as it does in C when no such tag exists.
Definition* ElementLoader::FindTagged(const TypeName& typeName) const
{
    if (Definition* tag = mTypeBuilder.FindTag(typeName); tag != nullptr && !ReadsCpp())
    {
        return tag;
    }
    return mTypeBuilder.FindType(typeName, false);
}

// The counterpart of FindTagged. In C, after `typedef int S;` a `struct S { ... };` is legal, so
// the record goes among the tags and the typedef keeps the plain name. In all other cases it is
// added as an ordinary type. Callers that add records list them in their scope only when this
// returns true.
bool ElementLoader::RegisterCompound(const TypeName& typeName, Definition& definition, bool noCheckDuplicates)
{
    const Definition* holder = mTypeBuilder.FindExact(typeName.FullName());
    if (holder != nullptr && holder->Kind() == DefinitionKind::Typedef && !ReadsCpp())
    {
        return mTypeBuilder.AddTag(typeName, definition, noCheckDuplicates);
    }
    return mTypeBuilder.AddType(typeName, definition, noCheckDuplicates);
}

// Makes and registers a forward declaration from a bare keyword and name, without a parsed body.
// It does not look for an existing definition first, so that is up to the caller. A keyword other
// than `enum`, `union` or `class` makes a struct.
Definition* ElementLoader::DeclareTag(std::u16string_view keyword, const TypeName& name, Scope& scope,
                                      std::uintptr_t position)
{
    if (keyword == u"enum")
    {
        auto* declared = Make<Enum>(scope.Owner(), name.Name(), position);
        declared->SetForwardDeclaration(true);
        RegisterCompound(name, *declared, false);
        scope.AddEnum(declared);
        return declared;
    }
    // This is the pack at the point of declaration. It does not govern the layout once the record
    // is completed, since the pack of the completing definition counts then.
    const std::int32_t pack = mTypeBuilder.Packing().CurrentPackValue();
    Record* declared = nullptr;
    if (keyword == u"union")
    {
        declared = Make<Union>(scope.Owner(), name.Name(), true, false, pack, position);
    }
    else if (keyword == u"class")
    {
        declared = Make<Class>(scope.Owner(), name.Name(), true, false, pack, position);
    }
    else
    {
        declared = Make<Struct>(scope.Owner(), name.Name(), true, false, pack, position);
    }
    if (RegisterCompound(name, *declared, false))
    {
        scope.AddRecord(declared);
    }
    return declared;
}

// Handles `struct { int x, y; };` inside a record. False means that the element is something else
// and nothing was made: `struct P { ... };` has a tag, and `struct { ... } p;` declares a named
// variable.
bool ElementLoader::ProcessAnonymousStruct(const CppParser::ParserElement& element, Scope& scope)
{
    const CppParser::StructParser& part = element.GetStruct();
    if (!part.GetName().IsEmpty() || !element.GetVariableNames().empty())
    {
        return false;
    }
    auto* definition = Make<Struct>(scope.Owner(), u"", false, false,
                                    mTypeBuilder.Packing().CurrentPackValue(), PositionOf(part));
    definition->SetDeclaredAlignment(
        GetDeclaredAlignment(element.GetCompoundAlignment().View(), element.GetMatch().begin(), scope));
    LoadClassOrStructInheritance(part, *definition);
    // The body is loaded before the member is added, so the containment check that follows sees
    // the record with its members in place.
    Load(part.GetElements(), part.GetElementAccessList(), definition->GetScope());
    AddAnonymousMember(definition, element, scope);
    return true;
}

// The union form of ProcessAnonymousStruct, with the same two conditions and the same meaning of
// false. The body of a templated union stays unloaded, but its unnamed member is added all the
// same.
bool ElementLoader::ProcessAnonymousUnion(const CppParser::ParserElement& element, Scope& scope)
{
    const CppParser::UnionParser& part = element.GetUnion();
    if (!part.GetName().IsEmpty() || !element.GetVariableNames().empty())
    {
        return false;
    }
    auto* definition = Make<Union>(scope.Owner(), u"", false, part.GetTemplateDefinition().IsMatch(),
                                   mTypeBuilder.Packing().CurrentPackValue(), PositionOf(part));
    definition->SetDeclaredAlignment(
        GetDeclaredAlignment(element.GetCompoundAlignment().View(), element.GetMatch().begin(), scope));
    if (!part.GetTemplateDefinition().IsTemplated())
    {
        LoadUnionBody(part, *definition);
    }
    AddAnonymousMember(definition, element, scope);
    return true;
}

void ElementLoader::AddAnonymousMember(Definition* record, const CppParser::ParserElement& element,
                                       Scope& scope)
{
    // The record is neither registered nor listed: only its unnamed member reaches it.
    VariableTraits traits;
    // The layout walk passes over static variables, so this flag decides whether the anonymous
    // record takes room in its owner.
    traits.isStatic = element.IsStatic();
    auto* member = Make<Variable>(scope.Owner(), MakeType(record, false), u"", traits, PositionOf(element));
    scope.AddVariable(member);
    RecordContainment::CheckMember(*member, *scope.Owner());
}

bool ElementLoader::DeclaresTaggedAnonymousMember(const CppParser::ParserElement& element,
                                                  const Scope& scope) const
{
    // typedef struct _userSTGMEDIUM { struct _STGMEDIUM_UNION { DWORD tymed; ... }; IUnknown* p; }:
    // in C the members of _STGMEDIUM_UNION lie inside _userSTGMEDIUM; C++ only declares the type.
    const Definition* owner = scope.Owner();
    // Only a struct or union can take in the members of such a body; at namespace scope, or inside
    // any other kind of owner, the element merely declares a type.
    if (owner == nullptr ||
        (owner->Kind() != DefinitionKind::Struct && owner->Kind() != DefinitionKind::Union))
    {
        return false;
    }
    // Both a tag and a body are needed: `struct S;` only declares, and a body without a tag is the
    // case of ProcessAnonymousStruct and ProcessAnonymousUnion.
    const bool definesTaggedBody =
        (element.GetStruct().IsMatch() && !element.GetStruct().IsForwardDeclaration() &&
         !element.GetStruct().GetName().IsEmpty()) ||
        (element.GetUnion().IsMatch() && !element.GetUnion().IsForwardDeclaration() &&
         !element.GetUnion().GetName().IsEmpty());
    return definesTaggedBody && !element.IsTypedef() && element.GetVariableNames().empty() && !ReadsCpp();
}

// The language is read from the symbols: C++ is whatever defines `__cplusplus`, with any value.
// The answer is looked up afresh on each call, so the macro has to be among the symbols before the
// first declaration is loaded.
bool ElementLoader::ReadsCpp() const
{
    return mTypeBuilder.FindSymbolValue(TypeName(u"", u"__cplusplus")).has_value();
}

void ElementLoader::ProcessPacking(const CppParser::PragmaPackParser& parser)
{
    const std::u16string_view identifier = parser.GetPackingIdentifier().View();
    const std::u16string_view text = parser.GetPacking().View();
    const std::uintptr_t position = PositionOf(parser);
    std::optional<std::int32_t> value;
    if (!text.empty())
    {
        value = ReadPackValue(text);
        if (!value)
        {
            throw PositionedParserException(u"Invalid packing value - " + std::u16string(text), position);
        }
        // ReadPackValue accepts any integer, so values such as 0, 3 and -8 are turned down here.
        switch (*value)
        {
        case 1:
        case 2:
        case 4:
        case 8:
        case 16:
            break;
        case 32:
        case 64:
        case 128:
            // The compiler warns and ignores the whole pragma: the stack and the packing stay.
            return;
        default:
            throw PositionedParserException(
                u"Invalid packing value (must be 1,2,4,8 or 16) - " + NumberText(*value), position);
        }
    }
    PackHandler& packing = mTypeBuilder.Packing();
    // Push and pop are tested before the plain value because they may carry one too: `pack(push,
    // 4)` must reach Push with its 4, while `pack(4)` only sets the current packing.
    if (parser.IsPush())
    {
        packing.Push(identifier, value);
    }
    else if (parser.IsPop())
    {
        packing.Pop(identifier, value);
    }
    else if (value)
    {
        packing.Set(*value);
    }
    else if (identifier != u"show")
    {
        // `#pragma pack()` restores the default; `#pragma pack(show)` only reports it.
        packing.Set(ParserConstants::DefaultPackingSize);
    }
}

} // namespace Vantrel::Parser
