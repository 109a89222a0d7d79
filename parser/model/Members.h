// The members that are not scopes: variables and constants, typedefs, function parameters,
// functions and the function types that function pointers point to.
#pragma once

#include "parser/model/Definition.h"

#include <memory_resource>
#include <optional>
#include <span>

namespace Vantrel::Parser
{

// What a variable is made from, apart from its parent, type and name.
struct VariableTraits
{
    bool isConst = false;
    std::u16string_view pointersAndReferences;
    std::u16string_view valueString;
    VariableValue value;
    // The C type of an integer value (IVariable::ConstantType); empty for none.
    std::u16string_view constantType;
    // None for a variable that is no array; an empty list for `a[]`.
    std::optional<std::span<const std::int32_t>> arrayDimensions;
    std::optional<std::int32_t> bitfield;
    bool isStatic = false;
    std::optional<std::int32_t> declaredAlignment;
    std::optional<std::int32_t> pointerWidth;
    bool isPointerToArray = false;
    // Bit i set: the mark at index i of pointersAndReferences carries const (marks past 32 never).
    std::uint32_t constMarks = 0;
    // The same for volatile.
    std::uint32_t volatileMarks = 0;
};

class Variable : public Definition, public virtual IVariable
{
public:
    Variable(DefinitionStore& store, Definition* parent, Vantrel::Parser::Type* type,
             std::u16string_view name, const VariableTraits& traits, std::uintptr_t definitionStart);

    void SwitchOnType(ISwitchOnType& callback) const override;
    DefinitionKind Kind() const override { return DefinitionKind::Variable; }
    bool IsConst() const override { return mIsConst; }
    std::shared_ptr<const IType> Type() const override;
    const std::u16string& PointersAndReferences() const override { return mPointersAndReferences->text; }
    const std::u16string& ValueString() const override { return mValueString->text; }
    const VariableValue& Value() const override { return mValue; }
    const std::u16string& ConstantType() const override { return mConstantType->text; }
    bool IsArray() const override { return mIsArray; }
    std::optional<std::span<const std::int32_t>> ArrayDimensions() const override;
    std::optional<std::int32_t> Bitfield() const override { return Optional(mHasBitfield, mBitfield); }
    bool IsStatic() const override { return mIsStatic; }
    std::optional<std::int32_t> DeclaredAlignment() const override
    {
        return Optional(mHasDeclaredAlignment, mDeclaredAlignment);
    }
    std::optional<std::int32_t> PointerWidth() const override
    {
        return Optional(mHasPointerWidth, mPointerWidth);
    }
    bool IsPointerToArray() const override { return mIsPointerToArray; }
    bool IsMarkConst(std::size_t index) const override
    {
        return index < 32 && index < PointersAndReferences().size() && ((mConstMarks >> index) & 1U) != 0;
    }
    bool IsMarkVolatile(std::size_t index) const override
    {
        return index < 32 && index < PointersAndReferences().size() && ((mVolatileMarks >> index) & 1U) != 0;
    }

    std::optional<Guid> GuidValue() const override
    {
        return mGuid == nullptr ? std::nullopt : std::optional<Guid>(*mGuid);
    }
    // Gives the variable the GUID a `DEFINE_GUID` call declares it with.
    void SetGuid(const Guid& guid);

    Vantrel::Parser::Type* VariableType() const { return mType; }
    // Gives a constant its value and the C type of it, for a value known only once the headers are
    // loaded.
    void SetConstant(const VariableValue& value, std::u16string_view constantType)
    {
        mValue = value;
        mConstantType = Store().Intern(constantType);
    }
    // Replaces the initializer text, for a constant whose macro was defined again.
    void SetValueString(std::u16string_view valueString) { mValueString = Store().Intern(valueString); }

private:
    static std::optional<std::int32_t> Optional(bool has, std::int32_t value)
    {
        return has ? std::optional<std::int32_t>(value) : std::nullopt;
    }

    // Laid out for size (a tree holds some 80,000 variables and typedefs): the flags first, in the
    // padding at the end of the base, then the numbers apart from their presence.
    bool mIsConst;
    bool mIsArray;
    bool mIsStatic;
    bool mIsPointerToArray;
    bool mHasBitfield;
    bool mHasDeclaredAlignment;
    bool mHasPointerWidth;
    Vantrel::Parser::Type* mType;
    const InternedText* mPointersAndReferences;
    const InternedText* mValueString;
    const InternedText* mConstantType;
    // In the arena; null for no dimensions.
    const std::int32_t* mArrayDimensions = nullptr;
    // In the arena; null for a variable without a GUID, as most are.
    const Guid* mGuid = nullptr;
    VariableValue mValue;
    std::int32_t mBitfield;
    std::int32_t mDeclaredAlignment;
    std::int32_t mPointerWidth;
    std::uint32_t mDimensionCount = 0;
    std::uint32_t mConstMarks;
    std::uint32_t mVolatileMarks;
};

// A typedef. A typedef of plain `void` names void itself; its users keep their own pointer marks.
class Typedef final : public Variable, public virtual ITypedef
{
public:
    // From `traits` a typedef takes const, pointer marks, dimensions, pointer width, whether it is
    // a pointer to an array, and the declared alignment; it has no value and a bit-field width of 0.
    Typedef(DefinitionStore& store, Definition* parent, Vantrel::Parser::Type* type, std::u16string_view name,
            const VariableTraits& traits, std::uintptr_t definitionStart);

    void SwitchOnType(ISwitchOnType& callback) const override;
    DefinitionKind Kind() const override { return DefinitionKind::Typedef; }
    bool IsNoPointerVoidType() const override { return mIsNoPointerVoidType; }

    // True when `type` is plain `void` and there are no pointer marks.
    static bool GetIsNoPointerVoidType(const Vantrel::Parser::Type& type,
                                       std::u16string_view pointersAndReferences);

private:
    bool mIsNoPointerVoidType;
};

// Typedef chains are followed at most this far. A typedef names a type made before it, so no chain
// is a cycle; the bound keeps a hostile chain of thousands of typedefs from making each walk long.
constexpr int MaxTypedefChain = 1024;

// Follows the typedef chain from `type`: gives the first definition on it that is no typedef, or
// the first typedef for which `stop(typedef)` is true; null when that takes more than
// MaxTypedefChain steps. `type` itself when it is no typedef.
template <class D, class Stop> D* FollowTypedefs(D* type, const Stop& stop)
{
    for (int step = 0; type->Kind() == DefinitionKind::Typedef; ++step)
    {
        const auto& typedefinition = static_cast<const Typedef&>(*type);
        if (stop(typedefinition))
        {
            return type;
        }
        if (step == MaxTypedefChain)
        {
            return nullptr;
        }
        type = typedefinition.VariableType()->TypeDefinition();
    }
    return type;
}

// What `type` stands for: the first definition of its typedef chain that is no typedef; null for a
// chain longer than MaxTypedefChain.
template <class D> D* ResolveTypedefs(D* type)
{
    return FollowTypedefs(type, [](const Typedef&) { return false; });
}

// A parameter or return value: a variable wrapped with its direction. The variable's parent is
// the wrapper; the wrapper answers what the variable answers, and has no bit-field.
class FunctionParameter final : public Definition, public virtual IFunctionParameter
{
public:
    FunctionParameter(DefinitionStore& store, Definition* parent, ParameterDirection direction,
                      Variable* parameter, std::uintptr_t definitionStart);

    void SwitchOnType(ISwitchOnType& callback) const override;
    DefinitionKind Kind() const override { return DefinitionKind::FunctionParameter; }
    ParameterDirection Direction() const override { return mDirection; }
    bool IsConst() const override { return mParameter->IsConst(); }
    std::shared_ptr<const IType> Type() const override { return mParameter->Type(); }
    const std::u16string& PointersAndReferences() const override
    {
        return mParameter->PointersAndReferences();
    }
    const std::u16string& ValueString() const override { return mParameter->ValueString(); }
    const VariableValue& Value() const override { return mParameter->Value(); }
    const std::u16string& ConstantType() const override { return mParameter->ConstantType(); }
    bool IsArray() const override { return mParameter->IsArray(); }
    std::optional<std::span<const std::int32_t>> ArrayDimensions() const override
    {
        return mParameter->ArrayDimensions();
    }
    std::optional<std::int32_t> Bitfield() const override { return std::nullopt; }
    bool IsStatic() const override { return false; }
    std::optional<std::int32_t> DeclaredAlignment() const override { return mParameter->DeclaredAlignment(); }
    std::optional<std::int32_t> PointerWidth() const override { return mParameter->PointerWidth(); }
    bool IsPointerToArray() const override { return mParameter->IsPointerToArray(); }
    bool IsMarkConst(std::size_t index) const override { return mParameter->IsMarkConst(index); }
    std::optional<Guid> GuidValue() const override { return std::nullopt; }
    bool IsMarkVolatile(std::size_t index) const override { return mParameter->IsMarkVolatile(index); }
    std::span<const std::u16string_view> Annotations() const override
    {
        return mAnnotations == nullptr ? std::span<const std::u16string_view>() : mAnnotations->texts;
    }
    std::optional<bool> IsOptional() const override
    {
        return mAnnotations == nullptr ? std::nullopt : mAnnotations->optional;
    }
    const std::u16string& CountExpression() const override
    {
        return mAnnotations == nullptr ? Store().Empty()->text : mAnnotations->count->text;
    }
    bool IsCountInBytes() const override { return mAnnotations != nullptr && mAnnotations->countInBytes; }

    // What the parameter annotations on a parameter say.
    struct AnnotationFacts
    {
        std::span<const std::u16string_view> texts;
        std::optional<bool> optional;
        std::u16string_view count;
        bool countInBytes = false;
        ParameterDirection direction = ParameterDirection::In;
    };
    // Gives the parameter its annotations (the texts are copied into the store).
    void SetAnnotations(const AnnotationFacts& facts);

    Variable* Parameter() const { return mParameter; }

private:
    // The facts in the arena.
    struct Annotated
    {
        std::span<const std::u16string_view> texts;
        const InternedText* count;
        std::optional<bool> optional;
        bool countInBytes;
    };

    ParameterDirection mDirection;
    Variable* mParameter;
    // Null for a parameter without annotations, as most are.
    const Annotated* mAnnotations = nullptr;
};

// What a function is made from, apart from its parent and name.
struct FunctionTraits
{
    bool isConst = false;
    bool isVirtual = false;
    bool isPure = false;
    bool isInline = false;
    bool isConstructor = false;
    bool isDestructor = false;
    bool isTemplated = false;
    bool isVariadic = false;
    // False for a C declaration with an empty parameter list, `int f();`.
    bool hasPrototype = true;
    bool isNoReturn = false;
    Vantrel::Parser::CallingConvention callingConvention = Vantrel::Parser::CallingConvention::Cdecl;
};

class Function : public Definition, public virtual IFunction
{
public:
    Function(DefinitionStore& store, Definition* parent, std::u16string_view name,
             const FunctionTraits& traits, std::uintptr_t definitionStart);

    void SwitchOnType(ISwitchOnType& callback) const override;
    DefinitionKind Kind() const override { return DefinitionKind::Function; }
    DefinitionList<IFunctionParameter> Parameters() const override;
    std::shared_ptr<const IFunctionParameter> ReturnType() const override;
    bool IsConst() const override { return mTraits.isConst; }
    bool IsVirtual() const override { return mTraits.isVirtual; }
    bool IsPure() const override { return mTraits.isPure; }
    bool IsInline() const override { return mTraits.isInline; }
    bool IsConstructor() const override { return mTraits.isConstructor; }
    bool IsDestructor() const override { return mTraits.isDestructor; }
    DefinitionList<IFunction> Overloads() const override;
    bool IsTemplated() const override { return mTraits.isTemplated; }
    bool IsVariadic() const override { return mTraits.isVariadic; }
    Vantrel::Parser::CallingConvention CallingConvention() const override
    {
        return mTraits.callingConvention;
    }

    bool HasPrototype() const override { return mTraits.hasPrototype; }
    bool IsNoReturn() const override { return mTraits.isNoReturn; }

    // Marks the function as taking `...` after its parameters.
    void SetVariadic() { mTraits.isVariadic = true; }
    // Marks a C function declared with an empty parameter list as having no prototype.
    void SetNoPrototype() { mTraits.hasPrototype = false; }
    // Marks the function as declared not to return, by a specifier before its declaration.
    void SetNoReturn() { mTraits.isNoReturn = true; }

    // A parameter whose direction is Return becomes the return type (replacing an earlier one);
    // every other one is appended.
    void AddParameter(FunctionParameter* parameter);
    void AddOverload(Function* function);
    const std::pmr::vector<const IFunctionParameter*>& ParameterList() const { return mParameters; }
    const std::pmr::vector<const IFunction*>& OverloadList() const { return mOverloads; }
    FunctionParameter* ReturnParameter() const { return mReturnParameter; }

private:
    std::pmr::vector<const IFunctionParameter*> mParameters;
    std::pmr::vector<const IFunction*> mOverloads;
    FunctionParameter* mReturnParameter = nullptr;
    FunctionTraits mTraits;
};

// The function type a function pointer points to.
class FunctionPointer final : public Function, public virtual IFunctionPointer
{
public:
    FunctionPointer(DefinitionStore& store, Definition* parent, std::u16string_view name, bool isConst,
                    Vantrel::Parser::CallingConvention callingConvention, std::uintptr_t definitionStart);

    DefinitionKind Kind() const override { return DefinitionKind::FunctionPointer; }
};

} // namespace Vantrel::Parser
