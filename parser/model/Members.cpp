// Variables, typedefs, function parameters, functions and function pointers.
#include "parser/model/Members.h"

namespace Vantrel::Parser
{

// Builds the variables, typedefs, parameters and functions of a tree and hands out what they refer
// to. Variable interns the texts of its traits and copies array dimensions, so the caller's views
// need to last only for the call. Typedef passes filtered traits to that same constructor, and
// FunctionParameter wraps a finished Variable and takes over its name. Function starts empty and
// is filled through AddParameter and AddOverload; FunctionPointer reuses it with two traits set.
Variable::Variable(DefinitionStore& store, Definition* parent, Vantrel::Parser::Type* type,
                   std::u16string_view name, const VariableTraits& traits, std::uintptr_t definitionStart)
    : Definition(store, parent, name, definitionStart), mIsConst(traits.isConst),
      mIsArray(traits.arrayDimensions.has_value()), mIsStatic(traits.isStatic),
      mIsPointerToArray(traits.isPointerToArray), mHasBitfield(traits.bitfield.has_value()),
      mHasDeclaredAlignment(traits.declaredAlignment.has_value()),
      mHasPointerWidth(traits.pointerWidth.has_value()), mType(type),
      mPointersAndReferences(store.Intern(traits.pointersAndReferences)),
      mValueString(store.Intern(traits.valueString)), mConstantType(store.Intern(traits.constantType)),
      mValue(traits.value), mBitfield(traits.bitfield.value_or(0)),
      mDeclaredAlignment(traits.declaredAlignment.value_or(0)),
      mPointerWidth(traits.pointerWidth.value_or(0)), mConstMarks(traits.constMarks),
      mVolatileMarks(traits.volatileMarks)
{
    // For `a[]` the list is present but empty: nothing is allocated, while mIsArray is already
    // true.
    if (traits.arrayDimensions && !traits.arrayDimensions->empty())
    {
        // The dimensions are copied into the arena; the caller's list may be a temporary. Their
        // count comes from one declarator's text, far below 2^32.
        auto* copy = static_cast<std::int32_t*>(
            store.Resource()->allocate(traits.arrayDimensions->size_bytes(), alignof(std::int32_t)));
        std::copy(traits.arrayDimensions->begin(), traits.arrayDimensions->end(), copy);
        mArrayDimensions = copy;
        mDimensionCount = static_cast<std::uint32_t>(traits.arrayDimensions->size());
    }
}

void Variable::SetGuid(const Guid& guid)
{
    // The arena takes the memory back as a whole and no destructor is registered for this copy. A
    // second call points mGuid at a new copy; the former stays in the arena until the store goes.
    void* memory = Store().Resource()->allocate(sizeof(Guid), alignof(Guid));
    mGuid = ::new (memory) Guid(guid);
}

// The dynamic class picks the callback. Typedef derives from Variable and so overrides this, or it
// would be reported as a variable.
void Variable::SwitchOnType(ISwitchOnType& callback) const
{
    callback.OnVariable(*this);
}

std::shared_ptr<const IType> Variable::Type() const
{
    return Store().Share<IType>(mType);
}

std::optional<std::span<const std::int32_t>> Variable::ArrayDimensions() const
{
    // The flag, not the count, decides: `a[]` has a count of 0 and gives an empty span, while a
    // variable that is no array gives no span.
    if (!mIsArray)
    {
        return std::nullopt;
    }
    return std::span<const std::int32_t>(mArrayDimensions, mDimensionCount);
}

namespace
{

VariableTraits TypedefTraits(const VariableTraits& declared)
{
    // Starts from a full copy, so a field added to VariableTraits reaches typedefs unless it is
    // reset here. The resets come before the base constructor runs, because that is where the
    // texts are interned and the flags are set.
    VariableTraits traits = declared;
    traits.valueString = {};
    traits.value = {};
    traits.isStatic = false;
    // A typedef names a type; no typedef is a bit-field.
    traits.bitfield = std::nullopt;
    return traits;
}

} // namespace

// `type` must not be null, since it is read here for the void test. That test uses the caller's
// traits, whose pointer marks the filter leaves unchanged.
Typedef::Typedef(DefinitionStore& store, Definition* parent, Vantrel::Parser::Type* type,
                 std::u16string_view name, const VariableTraits& traits, std::uintptr_t definitionStart)
    : Variable(store, parent, type, name, TypedefTraits(traits), definitionStart),
      mIsNoPointerVoidType(GetIsNoPointerVoidType(*type, traits.pointersAndReferences))
{
}

void Typedef::SwitchOnType(ISwitchOnType& callback) const
{
    callback.OnTypedef(*this);
}

// The Kind check must precede the cast, which is valid only for a StandardType. Plain `void` gives
// true and `void*` false. A typedef of another void typedef also gives false, because its
// definition is a Typedef and the chain is not followed.
bool Typedef::GetIsNoPointerVoidType(const Vantrel::Parser::Type& type,
                                     std::u16string_view pointersAndReferences)
{
    const Vantrel::Parser::Definition* definition = type.TypeDefinition();
    return pointersAndReferences.empty() && definition->Kind() == DefinitionKind::StandardType &&
           static_cast<const StandardType*>(definition)->Type() == StandardTypes::VoidType;
}

// `parameter` must not be null: its name is read to build the base.
FunctionParameter::FunctionParameter(DefinitionStore& store, Definition* parent, ParameterDirection direction,
                                     Variable* parameter, std::uintptr_t definitionStart)
    : Definition(store, parent, parameter->InternedName(), definitionStart), mDirection(direction),
      mParameter(parameter)
{
}

// Replaces all annotation facts at once, together with the direction given to the constructor.
// Even with no texts mAnnotations becomes non-null, so IsOptional and CountExpression then answer
// from the facts.
void FunctionParameter::SetAnnotations(const AnnotationFacts& facts)
{
    std::pmr::memory_resource* arena = Store().Resource();
    auto* texts = static_cast<std::u16string_view*>(
        arena->allocate(sizeof(std::u16string_view) * facts.texts.size(), alignof(std::u16string_view)));
    // The array is raw memory, so each view is constructed in place. It views the interned
    // characters, which last as long as the store, not the caller's.
    for (std::size_t i = 0; i < facts.texts.size(); ++i)
    {
        ::new (texts + i) std::u16string_view(Store().Intern(facts.texts[i])->text);
    }
    void* memory = arena->allocate(sizeof(Annotated), alignof(Annotated));
    mAnnotations = ::new (memory) Annotated{std::span<const std::u16string_view>(texts, facts.texts.size()),
                                            Store().Intern(facts.count), facts.optional, facts.countInBytes};
    // Function::AddParameter reads the direction once, when the parameter is added; a change to or
    // from Return after that does not move the parameter.
    mDirection = facts.direction;
}

void FunctionParameter::SwitchOnType(ISwitchOnType& callback) const
{
    callback.OnFunctionParameter(*this);
}

// Both lists take their memory from the arena. Until a parameter with direction Return is added,
// ReturnType() gives a null handle.
Function::Function(DefinitionStore& store, Definition* parent, std::u16string_view name,
                   const FunctionTraits& traits, std::uintptr_t definitionStart)
    : Definition(store, parent, name, definitionStart), mParameters(store.Resource()),
      mOverloads(store.Resource()), mTraits(traits)
{
}

void Function::SwitchOnType(ISwitchOnType& callback) const
{
    callback.OnFunction(*this);
}

DefinitionList<IFunctionParameter> Function::Parameters() const
{
    return DefinitionList<IFunctionParameter>(Store().Owner(), mParameters);
}

std::shared_ptr<const IFunctionParameter> Function::ReturnType() const
{
    return Store().Share<IFunctionParameter>(mReturnParameter);
}

DefinitionList<IFunction> Function::Overloads() const
{
    return DefinitionList<IFunction>(Store().Owner(), mOverloads);
}

// Sorts by direction, not by position: adding In, Return, In leaves two entries in the list and
// the return value apart from them.
void Function::AddParameter(FunctionParameter* parameter)
{
    if (parameter->Direction() == ParameterDirection::Return)
    {
        mReturnParameter = parameter;
    }
    else
    {
        mParameters.push_back(parameter);
    }
}

// Records one direction only: `function` does not learn of this one, and a repeated call lists it
// twice.
void Function::AddOverload(Function* function)
{
    mOverloads.push_back(function);
}

namespace
{

// The other traits keep their defaults, so a function pointer starts with a prototype and without
// `...`; SetVariadic and SetNoPrototype can change that later.
FunctionTraits FunctionPointerTraits(bool isConst, CallingConvention callingConvention)
{
    FunctionTraits traits;
    traits.isConst = isConst;
    traits.callingConvention = callingConvention;
    return traits;
}

} // namespace

FunctionPointer::FunctionPointer(DefinitionStore& store, Definition* parent, std::u16string_view name,
                                 bool isConst, Vantrel::Parser::CallingConvention callingConvention,
                                 std::uintptr_t definitionStart)
    : Function(store, parent, name, FunctionPointerTraits(isConst, callingConvention), definitionStart)
{
}

} // namespace Vantrel::Parser
