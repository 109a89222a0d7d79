// The element loader's walk over element lists and its dispatch of one element; namespaces,
// `using`, variables, constants and typedefs; the types that declarations name; the names of unnamed
// types; and the final pass over forward declarations.
#include "parser/loader/ElementLoader.h"

#include "parser/constants/ConstantEvaluator.h"
#include "parser/constants/TypedConstants.h"
#include "parser/declarations/core/DeclaratorParsers.h"
#include "parser/declarations/core/TypeParsers.h"
#include "parser/loader/Containment.h"
#include "parser/loader/Declarators.h"
#include "parser/loader/SizeLimits.h"
#include "parser/model/FlatTextMap.h"
#include "parser/model/PositionedParserException.h"
#include "vantrel/parser/Layout.h"
#include "vantrel/parser/NamespaceNavigator.h"

#include <unordered_set>

namespace Vantrel::Parser
{

namespace
{

// A bit-field must fit its type, as the compiler demands: `char c : 9` and `int i : 33` cannot be
// laid out, and a record laid out as if they fitted would be wrong.
void CheckBitfieldWidth(std::int32_t width, const Definition& type, LayoutTarget target,
                        std::u16string_view name, std::uintptr_t position)
{
    const std::int64_t bits =
        std::min(DefinitionTypeSizer::GetDefinitionSize(type, target), std::int64_t{1} << 32) * 8;
    if (width < 0)
    {
        throw PositionedParserException(u"negative width of bit-field: " + std::u16string(name), position);
    }
    if (bits > 0 && width > bits)
    {
        throw PositionedParserException(u"width of bit-field exceeds its type: " + std::u16string(name),
                                        position);
    }
}

// True for `const int NAME = VALUE;` in a namespace, the declaration the preprocessor makes of
// `#define NAME VALUE`: its value is computed as C computes VALUE, with the type C gives it.
bool IsMacroConstant(const Vantrel::Parser::Type& type, bool plain, std::u16string_view valueString,
                     const Definition& owner)
{
    const Definition& definition = *type.TypeDefinition();
    return type.IsConst() && plain && !valueString.empty() && owner.Kind() == DefinitionKind::Namespace &&
           definition.Kind() == DefinitionKind::StandardType &&
           static_cast<const StandardType&>(definition).Type() == StandardTypes::IntType;
}

bool IsMacroConstant(const VariableTraits& traits, const Vantrel::Parser::Type& type, const Scope& scope)
{
    return IsMacroConstant(
        type, traits.pointersAndReferences.empty() && !traits.arrayDimensions && !traits.bitfield,
        traits.valueString, *scope.Owner());
}

// The macro constants of `scope` and of its namespaces that had no typed value when they were
// loaded, evaluated again with the whole registry: a macro's text may name a type or constant the headers
// declare after the `#define` (`_TRUNCATE` is `((size_t)-1)` before size_t is declared).
void EvaluateConstantsOnceLoaded(const Scope& scope, const TypeBuilder& typeBuilder)
{
    for (Definition* member : scope.Members())
    {
        if (member->Kind() == DefinitionKind::Namespace)
        {
            EvaluateConstantsOnceLoaded(static_cast<const Namespace&>(*member).InnerScope(), typeBuilder);
            continue;
        }
        if (member->Kind() != DefinitionKind::Variable)
        {
            continue;
        }
        auto& variable = static_cast<Variable&>(*member);
        if (!variable.ConstantType().empty() ||
            !IsMacroConstant(*variable.VariableType(),
                             variable.PointersAndReferences().empty() && !variable.IsArray() &&
                                 !variable.Bitfield(),
                             variable.ValueString(), *scope.Owner()))
        {
            continue;
        }
        // Without a value as C computes it (arithmetic on a pointer), the constant has none: the
        // 32-bit value, casts dropped, would be silently wrong.
        const std::optional<TypedConstant> typed =
            TypedConstants::Evaluate(typeBuilder, FullNameOf(*scope.Owner()), variable.ValueString());
        variable.SetConstant(typed ? typed->value : VariableValue(),
                             typed ? std::u16string_view(typed->type) : u"");
    }
}

// The built-in types whose constants later constant expressions may use.
bool IsConstantType(const Definition& type)
{
    // The kind must be checked before the cast below, which is valid only for a StandardType. A
    // typedef of `int` is therefore no constant type here unless the caller has already replaced
    // it.
    if (type.Kind() != DefinitionKind::StandardType)
    {
        return false;
    }
    switch (static_cast<const StandardType&>(type).Type())
    {
    case StandardTypes::IntType:
    case StandardTypes::ShortType:
    case StandardTypes::LongType:
    case StandardTypes::SizeType:
    case StandardTypes::Int32Type:
    case StandardTypes::Int64Type:
        return true;
    default:
        return false;
    }
}

} // namespace

// Both static entry points build a new loader, so the names and types it remembers last for one
// call. It keeps using the builder and the builder's store, which must outlive it.
ElementLoader::ElementLoader(TypeBuilder& typeBuilder)
    : mTypeBuilder(typeBuilder), mStore(typeBuilder.Store())
{
}

void ElementLoader::Load(const CppParser::ParserElementList& elements, Scope& scope, TypeBuilder& typeBuilder)
{
    ElementLoader loader(typeBuilder);
    loader.Load(elements, scope);
}

void ElementLoader::PostProcessForwardDeclares(Scope& scope, TypeBuilder& typeBuilder)
{
    ElementLoader loader(typeBuilder);
    loader.CompleteForwardDeclares(scope);
    // The checks wait until the walk is over. A completed record can hold members whose own types
    // are completed later in the walk, so checking each one at once could see a half-finished
    // layout.
    for (const Definition* completed : loader.mCompleted)
    {
        RecordContainment::CheckRecord(*completed);
    }
}

void ElementLoader::EvaluateLateConstants(const Scope& scope, const TypeBuilder& typeBuilder)
{
    EvaluateConstantsOnceLoaded(scope, typeBuilder);
}

Vantrel::Parser::Type* ElementLoader::MakeType(Definition* definition, bool isConst, bool isVolatile)
{
    Vantrel::Parser::Type*& made = mTypes[definition][(isConst ? 1 : 0) + (isVolatile ? 2 : 0)];
    if (made == nullptr)
    {
        made = mStore.Make<Vantrel::Parser::Type>(definition, isConst, isVolatile);
    }
    return made;
}

const std::u16string& ElementLoader::NamespaceName(const Scope& scope)
{
    // Successive declarations usually ask for the same scope, so the last answer is tried before
    // the map. The remembered pointer leads into a map entry, and callers hold the returned
    // reference too, so the map must not move its entries when it grows.
    if (&scope == mLastNamedScope)
    {
        return *mLastScopeName;
    }
    // The full name is worked out once for each scope and kept under the scope's address. A
    // definition's name or parents must therefore not change while the loader is in use.
    auto [entry, added] = mScopeNames.try_emplace(&scope);
    if (added)
    {
        entry->second = FullNameOf(*scope.Owner());
    }
    mLastNamedScope = &scope;
    mLastScopeName = &entry->second;
    return entry->second;
}

std::size_t ElementLoader::TypeKeyHash::operator()(const TypeKey& key) const noexcept
{
    const std::size_t flags = (key.isUserDefined ? 1u : 0u) | (key.isUnsigned ? 2u : 0u) |
                              (key.isLong ? 4u : 0u) | (key.isSigned ? 8u : 0u);
    return TextHash(key.text) ^ (flags * 0x9E3779B97F4A7C15ull);
}

void ElementLoader::Load(const CppParser::ParserElementList& elements, Scope& scope)
{
    // The level object lives until the list is done. A nested list, such as the body of a
    // namespace, comes through here again and opens its own level inside this one.
    const TypeBuilder::UsingLevel level(mTypeBuilder);
    for (const CppParser::ParserElement* element : elements)
    {
        Load(*element, scope);
    }
}

void ElementLoader::Load(const CppParser::ParserElementList& elements, const AccessList& accessList,
                         Scope& scope)
{
    const TypeBuilder::UsingLevel level(mTypeBuilder);
    std::size_t index = 0;
    for (const CppParser::ParserElement* element : elements)
    {
        // The element is loaded before its access is worked out, because the access is set on
        // whatever the scope received last. Loading the next element first would put it on the
        // wrong definition.
        Load(*element, scope);
        // An element without an entry (the body parser gives one per element) counts as public.
        AccessTypes access = AccessTypes::Public;
        if (index < accessList.size())
        {
            switch (accessList[index])
            {
            case CppParser::ClassAndStructSectionParser::Access::Protected:
                access = AccessTypes::Protected;
                break;
            case CppParser::ClassAndStructSectionParser::Access::Private:
                access = AccessTypes::Private;
                break;
            default:
                break;
            }
        }
        scope.SetLastAddedDefinitionAccess(access);
        // Advances for every element, including those that add nothing, to keep the two lists in
        // step.
        ++index;
    }
}

void ElementLoader::Load(const CppParser::ParserElement& element, Scope& scope)
{
    if (element.GetVariableType().IsMatch())
    {
        AddVariablesOrTypedefs(element, scope);
    }
    else if (element.IsImplicitInt())
    {
        AddImplicitIntTypedefs(element, scope);
    }
    else if (element.GetNamespace().IsMatch())
    {
        AddNamespace(element.GetNamespace(), scope);
    }
    else if (element.GetFunction().IsMatch())
    {
        AddFunction(element, scope);
    }
    else if (element.GetFunctionPointer().IsMatch())
    {
        AddFunctionPointer(element, scope);
    }
    else if (!element.GetScopeElements().empty())
    {
        Load(element.GetScopeElements(), scope);
    }
    else if (element.GetUsing().IsMatch())
    {
        AddUsing(element.GetUsing(), scope);
    }
    else if (element.GetPragmaPack().IsMatch())
    {
        ProcessPacking(element.GetPragmaPack());
    }
    else
    {
        AddCompoundDeclaration(element, scope);
    }
}

void ElementLoader::AddCompoundDeclaration(const CppParser::ParserElement& element, Scope& scope)
{
    if (!IsCompound(element))
    {
        return;
    }
    if ((element.GetStruct().IsMatch() && ProcessAnonymousStruct(element, scope)) ||
        (element.GetUnion().IsMatch() && ProcessAnonymousUnion(element, scope)))
    {
        return;
    }
    const std::u16string_view written = CompoundName(element);
    bool generated = false;
    const std::u16string name =
        written.empty() ? GetDefaultTypedefName(element, scope, generated) : std::u16string(written);
    Definition* compound = AddCompound(element, element.GetMatch().begin(), scope, name);
    if (generated && compound->Name() == name)
    {
        compound->MarkNameGenerated();
    }
    LoadDeclarators(element, MakeType(compound, element.IsConst()), scope, true);
    if (DeclaresTaggedAnonymousMember(element, scope))
    {
        AddAnonymousMember(compound, element, scope);
    }
}

void ElementLoader::AddVariablesOrTypedefs(const CppParser::ParserElement& element, Scope& scope)
{
    const CppParser::VariableTypeParser& variableType = element.GetVariableType();
    Vantrel::Parser::Type* type = GetType(element.IsConst(), variableType, scope, true);
    if (element.IsTypedef())
    {
        // `typedef struct S S;` adds nothing: the name is the struct's already.
        for (const CppParser::VariableNameParser* declarator : element.GetVariableNames())
        {
            if (declarator->GetName().View() != type->TypeDefinition()->Name())
            {
                LoadTypedef(*declarator, type, element, false, scope);
            }
        }
        return;
    }
    if (variableType.IsTemplated())
    {
        // A member of a template type takes room the tree cannot measure.
        if (scope.Owner()->IsRecord() && !element.IsStatic())
        {
            scope.MarkUnloadedMember();
        }
        return;
    }
    LoadDeclarators(element, type, scope, false);
}

void ElementLoader::AddImplicitIntTypedefs(const CppParser::ParserElement& element, Scope& scope)
{
    if (ReadsCpp())
    {
        throw PositionedParserException(CppParser::UnableToParseLine, PositionOf(element));
    }
    Vantrel::Parser::Type* type =
        MakeType(BuiltInType(TypeName(u"::", u"int"), u"int", false, false, scope), element.IsConst());
    LoadDeclarators(element, type, scope, false);
}

void ElementLoader::LoadDeclarators(const CppParser::ParserElement& element, Vantrel::Parser::Type* type,
                                    Scope& scope, bool declaresCompound)
{
    // Typedefs of a compound arrive without the name test of AddVariablesOrTypedefs. For `typedef
    // struct { ... } POINT;` the struct already took the name POINT, and AddTypedef then finds it
    // registered and adds no second definition.
    for (const CppParser::VariableNameParser* declarator : element.GetVariableNames())
    {
        if (element.IsTypedef())
        {
            LoadTypedef(*declarator, type, element, declaresCompound, scope);
        }
        else
        {
            LoadVariable(*declarator, type, element, declaresCompound, scope);
        }
    }
}

VariableTraits ElementLoader::GetDeclaratorTraits(const CppParser::VariableNameParser& declarator,
                                                  const CppParser::ParserElement& element,
                                                  bool declaresCompound, Scope& scope,
                                                  std::u16string& pointers)
{
    const CppParser::VariablePointerOrReferenceParserList& marks = declarator.GetPointersAndReferences();
    const CppParser::VariablePointerOrReferenceParserList& elementMarks =
        declarator.GetArrayElementPointersAndReferences();
    const CppParser::SquareBracketParserList& brackets = declarator.GetArrays();
    VariableTraits traits;
    pointers = PointersAndReferencesHelper::GetString(marks, elementMarks, brackets, traits.constMarks,
                                                      traits.volatileMarks);
    traits.isConst = PointersAndReferencesHelper::CarriesConst(marks);
    traits.pointersAndReferences = pointers;
    // `__declspec(align(N))` before a compound's body belongs to the compound.
    if (!declaresCompound)
    {
        traits.declaredAlignment =
            GetDeclaredAlignment(element.GetDeclaredAlignment().View(), element.GetMatch().begin(), scope);
    }
    traits.pointerWidth = PointersAndReferencesHelper::LastPointerWidth(marks, elementMarks);
    traits.isPointerToArray = !brackets.empty() && PointersAndReferencesHelper::HasPointer(marks);
    return traits;
}

void ElementLoader::LoadVariable(const CppParser::VariableNameParser& declarator, Vantrel::Parser::Type* type,
                                 const CppParser::ParserElement& element, bool declaresCompound, Scope& scope)
{
    const Definition& typeDefinition = *type->TypeDefinition();
    std::u16string pointers;
    VariableTraits traits = GetDeclaratorTraits(declarator, element, declaresCompound, scope, pointers);
    const auto position = PositionOf(declarator);
    const std::u16string& namespaceName = NamespaceName(scope);
    traits.valueString = declarator.GetValue().View();
    DimensionBuffer dimensions;
    traits.arrayDimensions =
        ArrayDimensionHelper::GetDimensions(mTypeBuilder, namespaceName, declarator.GetArrays(), dimensions);
    if (const std::u16string_view width = declarator.GetStructAlignment().View(); !width.empty())
    {
        traits.bitfield = ConstantEvaluator::GetIntValue(mTypeBuilder, namespaceName, width, position);
        CheckBitfieldWidth(*traits.bitfield, typeDefinition, mTypeBuilder.Target(),
                           declarator.GetName().View(), position);
    }
    traits.isStatic = element.IsStatic();
    // A macro's constant is computed once, as C computes it; the 32-bit evaluation serves only what
    // C gives no integer value, and the other constants.
    std::optional<TypedConstant> typed;
    const bool macroConstant = IsMacroConstant(traits, *type, scope);
    if (macroConstant)
    {
        typed = TypedConstants::Evaluate(mTypeBuilder, namespaceName, traits.valueString);
    }
    if (typed)
    {
        traits.value = typed->value;
        traits.constantType = typed->type;
    }
    else if ((traits.isConst || type->IsConst()) && pointers.empty() &&
             typeDefinition.Kind() == DefinitionKind::StandardType)
    {
        traits.value = ConstantEvaluator::GetValue(mTypeBuilder, namespaceName, traits.valueString,
                                                   static_cast<const StandardType&>(typeDefinition).Type());
    }
    // The constant expressions that read 32-bit values (bit-field widths, alignments) get the value
    // cut to 32 bits.
    const VariableValue symbolValue = typed ? TypedConstants::ToInt32(typed->value) : traits.value;
    if (macroConstant && ShadowsEnumerator(declarator.GetName().View(), symbolValue, scope))
    {
        return;
    }
    AddVariable(scope, type, declarator.GetName().View(), traits, position, &symbolValue);
}

bool ElementLoader::ShadowsEnumerator(std::u16string_view name, const VariableValue& value,
                                      const Scope& scope)
{
    const auto* number = std::get_if<std::int32_t>(&value);
    if (number == nullptr)
    {
        return false;
    }
    const TypeName typeName(NamespaceName(scope), name);
    const std::u16string_view fullName = typeName.FullName();
    const std::optional<std::int32_t> recorded = mTypeBuilder.FindExactSymbolValue(fullName);
    return recorded && *recorded != *number && mTypeBuilder.FindExact(fullName) == nullptr;
}

Variable* ElementLoader::AddVariable(Scope& scope, Vantrel::Parser::Type* type, std::u16string_view name,
                                     const VariableTraits& traits, std::uintptr_t position,
                                     const VariableValue* symbolValue)
{
    Definition* owner = scope.Owner();
    auto* variable = Make<Variable>(owner, type, name, traits, position);
    if (mGuids != nullptr && !name.empty())
    {
        if (const Guid* guid = mGuids->VariableGuid(name, position))
        {
            variable->SetGuid(*guid);
        }
    }
    scope.AddVariable(variable);
    RecordContainment::CheckMember(*variable, *owner);
    SizeLimits::CheckArray(*variable, mTypeBuilder.Target(), position);
    if (owner->Kind() != DefinitionKind::Namespace || name.empty())
    {
        return variable;
    }
    const TypeName typeName(NamespaceName(scope), name);
    if (mTypeBuilder.FindType(typeName) == nullptr)
    {
        mTypeBuilder.AddType(typeName, *variable, false);
    }
    const auto* value = std::get_if<std::int32_t>(symbolValue != nullptr ? symbolValue : &traits.value);
    if (value != nullptr && !traits.valueString.empty() && type->IsConst() && !traits.arrayDimensions &&
        traits.pointersAndReferences.empty() && IsConstantType(*type->TypeDefinition()))
    {
        mTypeBuilder.AddSymbolValue(typeName, *value, *variable);
    }
    return variable;
}

void ElementLoader::LoadTypedef(const CppParser::VariableNameParser& declarator, Vantrel::Parser::Type* type,
                                const CppParser::ParserElement& element, bool declaresCompound, Scope& scope)
{
    std::u16string pointers;
    VariableTraits traits = GetDeclaratorTraits(declarator, element, declaresCompound, scope, pointers);
    // A typedef whose dimensions do not evaluate is kept without them.
    DimensionBuffer dimensions;
    std::optional<PositionedParserException> dimensionError;
    traits.arrayDimensions = ArrayDimensionHelper::GetDimensions(
        mTypeBuilder, NamespaceName(scope), declarator.GetArrays(), dimensions, dimensionError);
    AddTypedef(scope, declarator.GetName().View(), type, traits, PositionOf(declarator));
}

Definition* ElementLoader::AddTypedef(Scope& scope, std::u16string_view name, Vantrel::Parser::Type* type,
                                      const VariableTraits& traits, std::uintptr_t position)
{
    const TypeName typeName(NamespaceName(scope), name);
    // A name of this very scope is used again (`typedef int T; typedef int T;`) or, when another
    // kind holds it, adds nothing. A typedef of the same name further out is shadowed, not used:
    // `typedef int T; struct S { typedef char T; T c; };` gives S its own T of char.
    if (Definition* registered = mTypeBuilder.FindExact(typeName.FullName()))
    {
        return registered;
    }
    auto* typedefinition = Make<Typedef>(scope.Owner(), type, name, traits, position);
    SizeLimits::CheckArray(*typedefinition, mTypeBuilder.Target(), position);
    if (mTypeBuilder.AddType(typeName, *typedefinition, true))
    {
        scope.AddTypedef(typedefinition);
    }
    return typedefinition;
}

Vantrel::Parser::Type* ElementLoader::GetType(bool isConst, const CppParser::VariableTypeParser& variableType,
                                              Scope& scope, bool replaceTypedefs)
{
    const bool isConstType = isConst || variableType.IsConst();
    const std::u16string_view tagKeyword = variableType.GetTagKeyword().View();
    if (!tagKeyword.empty() && variableType.IsUserDefined() && !variableType.IsTemplated() &&
        mTypeBuilder.HoldsTags())
    {
        // A tag kept apart from a typedef of its name is not what the cache holds for the name.
        if (Definition* tag =
                mTypeBuilder.FindTag(TypeName(NamespaceName(scope), variableType.GetVariableType().View()));
            tag != nullptr && !ReadsCpp())
        {
            return MakeType(tag, isConstType);
        }
    }
    const TypeKey key{variableType.GetVariableType().View(), variableType.IsUserDefined(),
                      variableType.IsUnsigned(), variableType.IsSigned(), variableType.IsLong()};
    // At the top level only the name itself is probed before `using` and typedef replacement, and
    // a built-in type is always looked up at the top: what such a lookup finds cannot change.
    const bool stable =
        variableType.GetNamespace().empty() && (!key.isUserDefined || NamespaceName(scope).empty());
    if (stable)
    {
        if (const auto known = mKnownTypes.find(key); known != mKnownTypes.end())
        {
            return MakeType(known->second, isConstType, variableType.IsVolatile());
        }
    }
    const std::u16string qualifiers = TypeSpecifierHelper::GetQualifiers(variableType.GetNamespace());
    const TypeSpecifier specifier = TypeSpecifierHelper::GetSpecifier(variableType, qualifiers);
    const TypeName name =
        GetTypeName(specifier.isUserDefined ? std::u16string_view(NamespaceName(scope)) : u"", specifier);
    Definition* found = nullptr;
    if (stable)
    {
        // Found at the very name, or (a built-in type) made there; a name found otherwise (through
        // `using`) is not kept.
        found = mTypeBuilder.FindExact(name.FullName());
    }
    if (found == nullptr)
    {
        found = mTypeBuilder.FindType(name, replaceTypedefs);
        if (found == nullptr && specifier.isUserDefined && specifier.typeText == u"_Bool" &&
            specifier.qualifiers.empty())
        {
            // C's keyword for the built-in bool (what `bool` of stdbool.h expands to).
            found = BuiltInType(TypeName(u"::", u"bool"), u"bool", false, false, scope);
        }
        if (found == nullptr)
        {
            if (specifier.isUserDefined && !tagKeyword.empty() && specifier.qualifiers.empty() &&
                !variableType.IsTemplated())
            {
                // `typedef enum E E;` before `enum E { ... }`, `int f(const struct timespec* t);`.
                found = DeclareTag(tagKeyword, name, scope, PositionOf(variableType));
            }
            else if (specifier.isUserDefined)
            {
                throw PositionedParserException(u"Unknown type - " + std::u16string(name.FullName()),
                                                PositionOf(variableType));
            }
            found = BuiltInType(name, specifier.typeText, specifier.isUnsigned && !variableType.IsSigned(),
                                specifier.isLong, scope, specifier.isSigned);
        }
    }
    if (stable && mTypeBuilder.FindExact(name.FullName()) == found)
    {
        mKnownTypes.emplace(key, found);
    }
    return MakeType(found, isConstType, variableType.IsVolatile());
}

Definition* ElementLoader::BuiltInType(const TypeName& name, std::u16string_view typeText, bool isUnsigned,
                                       bool isLong, const Scope& scope, bool isSigned)
{
    if (Definition* found = mTypeBuilder.FindType(name))
    {
        return found;
    }
    // Built-in types are made on first use; every one belongs to the root.
    auto* standard =
        Make<StandardType>(RootOf(scope.Owner()), name.Name(), typeText, isUnsigned, isLong, isSigned);
    mTypeBuilder.AddType(name, *standard, false);
    return standard;
}

void ElementLoader::AddNamespace(const CppParser::NamespaceParser& parser, Scope& scope)
{
    Load(parser.GetElements(), NamespaceScope(parser.GetName().View(), scope, PositionOf(parser)));
}

Scope& ElementLoader::NamespaceScope(std::u16string_view name, Scope& scope, std::uintptr_t position)
{
    const TypeName typeName(NamespaceName(scope), name);
    Namespace* definition = mTypeBuilder.FindNamespace(typeName);
    if (definition == nullptr)
    {
        definition = Make<Namespace>(scope.Owner(), name, position);
        scope.AddNamespace(definition);
        mTypeBuilder.AddNamespace(typeName, *definition);
    }
    return definition->InnerScope();
}

void ElementLoader::AddUsing(const CppParser::UsingParser& parser, Scope& scope)
{
    const std::u16string qualifiers = TypeSpecifierHelper::GetQualifiers(parser.GetNamespace());
    const std::u16string name = NamespaceNavigator::Combine(qualifiers, parser.GetName().View());
    if (parser.IsUsingNamespace())
    {
        mTypeBuilder.AddUsingNamespace(name);
        return;
    }
    // The name is looked up from the current scope, and for `using A::B::T;` it is A::B::T. One
    // that is not found is passed over without an error, unlike an unknown type in a declaration.
    if (Definition* found = mTypeBuilder.FindType(TypeName(NamespaceName(scope), name)))
    {
        mTypeBuilder.AddUsingTypeName(*found);
    }
}

std::u16string ElementLoader::GetDefaultTypedefName(const CppParser::ParserElement& element, Scope& scope,
                                                    bool& generated)
{
    generated = true;
    const CppParser::VariableNameParserList& names = element.GetVariableNames();
    if (names.empty())
    {
        return mTypeBuilder.GetTypeName(u"");
    }
    if (element.IsTypedef())
    {
        // `typedef struct { ... } POINT, *PPOINT;` names the struct POINT.
        for (const CppParser::VariableNameParser* declarator : names)
        {
            if (declarator->GetPointersAndReferences().empty())
            {
                generated = false;
                return std::u16string(declarator->GetName().View());
            }
        }
    }
    const std::u16string_view first = (*names.begin())->GetName().View();
    std::u16string name = std::u16string(first) + u"Type";
    if (mTypeBuilder.FindExact(TypeName(NamespaceName(scope), name).FullName()) != nullptr)
    {
        name += u"__1";
    }
    return name;
}

std::optional<std::int32_t> ElementLoader::GetDeclaredAlignment(std::u16string_view text,
                                                                const char16_t* position, Scope& scope)
{
    if (text.empty())
    {
        return std::nullopt;
    }
    return ConstantEvaluator::GetIntValue(mTypeBuilder, NamespaceName(scope), text,
                                          reinterpret_cast<std::uintptr_t>(position));
}

void ElementLoader::CompleteForwardDeclares(Scope& scope)
{
    // An explicit stack rather than recursion: completion shares scopes between definitions, so the
    // walk may meet a scope again (visited ones are skipped) and could go deeper than nesting does.
    struct Work
    {
        Definition* definition;
        const Definition* owner;
    };
    std::vector<Work> pending;
    std::unordered_set<const Scope*> visited;
    std::vector<Work> children;
    const auto enter = [&](const Scope& entered)
    {
        if (!visited.insert(&entered).second)
        {
            return;
        }
        // Namespaces first, then classes, structs and unions, each kind in order.
        children.clear();
        for (const DefinitionKind kind : {DefinitionKind::Namespace, DefinitionKind::Class,
                                          DefinitionKind::Struct, DefinitionKind::Union})
        {
            for (Definition* member : entered.Members())
            {
                if (member->Kind() == kind)
                {
                    children.push_back(Work{member, entered.Owner()});
                }
            }
        }
        pending.insert(pending.end(), children.rbegin(), children.rend());
    };
    enter(scope);
    while (!pending.empty())
    {
        const Work work = pending.back();
        pending.pop_back();
        Definition& definition = *work.definition;
        if (definition.Kind() == DefinitionKind::Namespace)
        {
            enter(static_cast<Namespace&>(definition).InnerScope());
            continue;
        }
        auto& record = static_cast<Record&>(definition);
        if (record.IsForwardDeclaration())
        {
            CompleteForwardDeclare(record, *work.owner);
        }
        enter(record.GetScope());
    }
}

void ElementLoader::CompleteForwardDeclare(Record& forward, const Definition& owner)
{
    const Definition* around = owner.ParentDefinition();
    if (around == nullptr)
    {
        return;
    }
    Definition* found = mTypeBuilder.FindType(TypeName(FullNameOf(*around), forward.Name()), false);
    if (found == nullptr || found->Identity() == forward.Identity())
    {
        return;
    }
    // `namespace N { struct A { struct B* b; }; } struct B { ... };`: B of the top level is another
    // type than N's B.
    if (EnclosingNamespaceName(*found) != EnclosingNamespaceName(forward))
    {
        return;
    }
    // Typedef names, variables and built-in types are no tags: `struct B` and `typedef ... B` differ.
    if (!found->IsRecord() && found->Kind() != DefinitionKind::Enum)
    {
        return;
    }
    forward.ReplaceDefinition(*found);
    if (!forward.IsForwardDeclaration())
    {
        mCompleted.push_back(&forward);
    }
}

} // namespace Vantrel::Parser
