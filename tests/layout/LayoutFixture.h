// Hand-built trees for the layout tests: the model fixture's store, registry and root, with short
// ways to make the records, members, typedefs, bases and methods whose layout a test checks.
#pragma once

#include "model/ModelFixture.h"
#include "vantrel/parser/Layout.h"

#include <optional>
#include <string>
#include <vector>

namespace VantrelTest
{

using namespace Vantrel::Parser;

// The decimal text of `value`, for numbered names.
inline std::u16string Number(int value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// What a member or typedef declares besides its type and name, set link by link:
// Declarator().Pointer(u"*").Array({4}).
struct Declarator
{
    Declarator& Pointer(std::u16string_view marks)
    {
        pointers = marks;
        return *this;
    }
    // `name[d1][d2]`; a dimension of 0 is `[0]`.
    Declarator& Array(std::vector<std::int32_t> sizes)
    {
        dimensions = std::move(sizes);
        return *this;
    }
    // `name[]`, as the loader records it: no dimensions and one more '*' after the pointer marks
    // for the empty bracket (so after Pointer(), when both are given).
    Declarator& Flexible()
    {
        dimensions = std::vector<std::int32_t>();
        pointers += u'*';
        return *this;
    }
    Declarator& Bits(std::int32_t width)
    {
        bitfield = width;
        return *this;
    }
    Declarator& Static()
    {
        isStatic = true;
        return *this;
    }
    // `int* const p`: the pointer marks carry const.
    Declarator& Const()
    {
        isConst = true;
        return *this;
    }
    // `__declspec(align(N))`.
    Declarator& Align(std::int32_t alignment)
    {
        declaredAlignment = alignment;
        return *this;
    }
    // `* __ptr32` (4) or `* __ptr64` (8) on the last pointer mark.
    Declarator& Width(std::int32_t width)
    {
        pointerWidth = width;
        return *this;
    }
    // `(*name)[d1]...`: one pointer to an array of the dimensions.
    Declarator& PointerToArray(std::vector<std::int32_t> sizes)
    {
        pointers = u"*";
        dimensions = std::move(sizes);
        pointerToArray = true;
        return *this;
    }

    std::u16string pointers;
    std::optional<std::vector<std::int32_t>> dimensions;
    std::optional<std::int32_t> bitfield;
    bool isStatic = false;
    bool isConst = false;
    std::optional<std::int32_t> declaredAlignment;
    std::optional<std::int32_t> pointerWidth;
    bool pointerToArray = false;
};

class LayoutTree : public ModelTree
{
public:
    // The scope a record or namespace keeps its members in.
    static Scope& ScopeOf(Definition* owner)
    {
        if (owner->Kind() == DefinitionKind::Namespace)
        {
            return static_cast<Namespace*>(owner)->InnerScope();
        }
        return static_cast<Record*>(owner)->GetScope();
    }

    // A struct, class, union or interface `name` listed in `owner` (the root when null) and
    // registered there; `pack` is the `#pragma pack` in force, `alignment` a
    // `__declspec(align(N))` on the record.
    Struct* NewStruct(const std::u16string& name, std::int32_t pack = 8,
                      std::optional<std::int32_t> alignment = std::nullopt, Definition* owner = nullptr)
    {
        return NewRecord<Struct>(name, pack, alignment, owner, &Scope::AddStruct);
    }
    Class* NewClass(const std::u16string& name, std::int32_t pack = 8, Definition* owner = nullptr)
    {
        return NewRecord<Class>(name, pack, std::nullopt, owner, &Scope::AddClass);
    }
    Union* NewUnion(const std::u16string& name, std::int32_t pack = 8,
                    std::optional<std::int32_t> alignment = std::nullopt, Definition* owner = nullptr)
    {
        return NewRecord<Union>(name, pack, alignment, owner, &Scope::AddUnion);
    }
    Interface* NewInterface(const std::u16string& name, Definition* owner = nullptr)
    {
        Scope& scope = ScopeOf(Owner(owner));
        auto* record = store->Make<Interface>(*store, scope.Owner(), name, false, false, NextPosition());
        Register(scope, name, record);
        scope.AddInterface(record);
        return record;
    }
    Enum* NewEnum(const std::u16string& name, Definition* owner = nullptr)
    {
        Scope& scope = ScopeOf(Owner(owner));
        auto* result = store->Make<Enum>(*store, scope.Owner(), name, NextPosition());
        result->AddValue(store->Make<EnumValue>(*store, result, name + u"_first", u"", 0, NextPosition()));
        Register(scope, name, result);
        scope.AddEnum(result);
        return result;
    }
    // An anonymous struct or union member of `record`: an unnamed record that only the unnamed
    // member's type reaches, as the loader makes it.
    Struct* AnonymousStruct(Definition* record)
    {
        auto* inner = store->Make<Struct>(*store, record, u"", false, false, PackOf(record), NextPosition());
        Member(record, inner, u"");
        return inner;
    }
    Union* AnonymousUnion(Definition* record)
    {
        auto* inner = store->Make<Union>(*store, record, u"", false, false, PackOf(record), NextPosition());
        Member(record, inner, u"");
        return inner;
    }

    // A member variable of `record` (or a variable of a namespace) of `type`.
    Variable* Member(Definition* record, Definition* type, const std::u16string& name,
                     const Declarator& declarator = {})
    {
        const VariableTraits traits = TraitsOf(declarator);
        auto* result = store->Make<Variable>(*store, record, TypeOf(type), name, traits, NextPosition());
        ScopeOf(record).AddVariable(result);
        return result;
    }
    // A variable of `parent` listed in no scope, as a parameter's variable is.
    Variable* Unlisted(Definition* parent, Definition* type, const std::u16string& name,
                       const Declarator& declarator = {})
    {
        return store->Make<Variable>(*store, parent, TypeOf(type), name, TraitsOf(declarator),
                                     NextPosition());
    }
    // A typedef `name` of `type` in `owner` (the root when null).
    Typedef* Alias(Definition* type, const std::u16string& name, const Declarator& declarator = {},
                   Definition* owner = nullptr)
    {
        Scope& scope = ScopeOf(Owner(owner));
        const VariableTraits traits = TraitsOf(declarator);
        auto* result =
            store->Make<Typedef>(*store, scope.Owner(), TypeOf(type), name, traits, NextPosition());
        if (registry->AddType(TypeName(*scope.Owner(), name), *result, true))
        {
            scope.AddTypedef(result);
        }
        return result;
    }
    // The type a `typedef void (*name)();` points to: a function pointer returning void.
    FunctionPointer* FunctionType(const std::u16string& name)
    {
        auto* result =
            store->Make<FunctionPointer>(*store, root, name, false, CallingConvention::Cdecl, NextPosition());
        VariableTraits traits;
        auto* returned = store->Make<Variable>(*store, result, TypeOf(Standard(u"void")), u"parameter0",
                                               traits, NextPosition());
        result->AddParameter(store->Make<FunctionParameter>(*store, result, ParameterDirection::Return,
                                                            returned, NextPosition()));
        return result;
    }
    // A method `void name();` of `record`, virtual when asked.
    Function* Method(Definition* record, const std::u16string& name, bool isVirtual)
    {
        FunctionTraits traits;
        traits.isVirtual = isVirtual;
        auto* result = store->Make<Function>(*store, record, name, traits, NextPosition());
        ScopeOf(record).AddFunction(result);
        return result;
    }
    void Inherit(ClassStructBase* derived, ClassStructBase* base, AccessTypes access = AccessTypes::Public)
    {
        derived->AddBaseClass(base, access);
    }

    // One member of a record for Fill.
    struct Field
    {
        Definition* type;
        std::u16string name;
        Declarator declarator = {};
    };
    // `record` with `fields` added in order.
    template <class T> T* Fill(T* record, std::initializer_list<Field> fields)
    {
        for (const Field& field : fields)
        {
            Member(record, field.type, field.name, field.declarator);
        }
        return record;
    }

private:
    Definition* Owner(Definition* owner) const { return owner == nullptr ? root : owner; }
    template <class T>
    T* NewRecord(const std::u16string& name, std::int32_t pack, std::optional<std::int32_t> alignment,
                 Definition* owner, void (Scope::*add)(T*))
    {
        Scope& scope = ScopeOf(Owner(owner));
        auto* record = store->Make<T>(*store, scope.Owner(), name, false, false, pack, NextPosition());
        record->SetDeclaredAlignment(alignment);
        Register(scope, name, record);
        (scope.*add)(record);
        return record;
    }
    void Register(Scope& scope, const std::u16string& name, Definition* definition)
    {
        registry->AddType(TypeName(*scope.Owner(), name), *definition, false);
    }
    static std::int32_t PackOf(Definition* record)
    {
        switch (record->Kind())
        {
        case DefinitionKind::Struct:
            return static_cast<Struct*>(record)->Pack();
        case DefinitionKind::Class:
            return static_cast<Class*>(record)->Pack();
        case DefinitionKind::Union:
            return static_cast<Union*>(record)->Pack();
        default:
            return ParserConstants::DefaultPackingSize;
        }
    }
    VariableTraits TraitsOf(const Declarator& declarator)
    {
        VariableTraits traits;
        traits.pointersAndReferences = declarator.pointers;
        if (declarator.dimensions)
        {
            traits.arrayDimensions = std::span<const std::int32_t>(*declarator.dimensions);
        }
        traits.bitfield = declarator.bitfield;
        traits.isStatic = declarator.isStatic;
        traits.isConst = declarator.isConst;
        traits.declaredAlignment = declarator.declaredAlignment;
        traits.pointerWidth = declarator.pointerWidth;
        traits.isPointerToArray = declarator.pointerToArray;
        return traits;
    }
};

} // namespace VantrelTest
