// The tree of definitions that a parse returns, as a host sees it: the enumerations of built-in
// types, access, parameter direction and calling convention, the read-only list views, and the
// abstract interfaces of every kind of definition with the type switch that tells them apart.
//
// Ownership: every handle is a std::shared_ptr into the one store that holds all definitions of a
// parse and its type registry. Holding any handle (a definition, a scope, a type, a list) keeps the
// whole tree alive, so a kept definition can always be walked, members and Parent() chain included,
// after the root and the FileParser are gone. Nothing in a tree changes after the parse returns, so
// a tree may be read from several threads at once.
#pragma once

#include "vantrel/parser/Export.h"
#include "vantrel/parser/Guid.h"

#include <compare>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <memory_resource>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Vantrel::Parser
{

// The built-in types. Each has a display name, the text by which declarations name it.
enum class StandardTypes : std::int32_t
{
    BoolType = 0,
    CharType = 1,
    ShortType = 2,
    WCharType = 3,
    SizeType = 4,
    IntType = 5,
    Int32Type = 6,
    Int64Type = 7,
    LongType = 8,
    DoubleType = 9,
    FloatType = 10,
    VoidType = 11,
    ErrNoType = 12,
    ShortIntType = 13,
    Int8Type = 14,
    Int16Type = 15,
    Ptr32Type = 16,
    Ptr64Type = 17,
};

// The display name of `type` ("bool", "wchar_t", "short int", "__ptr64", ...); empty for a value
// outside the enumeration.
VANTREL_PARSER_API const std::u16string& DisplayName(StandardTypes type);
// The enumerator's own name ("BoolType", ...), for tools that write the tree out; empty outside it.
VANTREL_PARSER_API const char* EnumeratorName(StandardTypes type);

enum class ParameterDirection : std::int32_t
{
    In = 0,
    Out = 1,
    InOut = 2,
    Return = 3,
};

enum class AccessTypes : std::int32_t
{
    Public = 0,
    Protected = 1,
    Private = 2,
};

// The calling convention of a function, with the values Windows gives them.
enum class CallingConvention : std::int32_t
{
    Winapi = 1,
    Cdecl = 2,
    StdCall = 3,
    ThisCall = 4,
    FastCall = 5,
};

// "Winapi", "Cdecl", "StdCall", "ThisCall" or "FastCall"; empty for any other value.
VANTREL_PARSER_API const char* EnumeratorName(CallingConvention convention);

// Maps the declaration parser's calling-convention codes to CallingConvention: 0 (no keyword) and
// 2 ("cdecl") give Cdecl, 1 ("stdcall") StdCall, 3 ("fastcall") FastCall, 5 ("thiscall") ThisCall,
// and every other code (4 "clrcall" among them) Winapi.
class VANTREL_PARSER_API CallingConventionConverter
{
public:
    static CallingConvention GetCallingConvention(std::int32_t parserCallingConvention);
};

// Constants of the layout rules.
class VANTREL_PARSER_API ParserConstants
{
public:
    // The packing in force when no `#pragma pack` says otherwise.
    static constexpr std::int32_t DefaultPackingSize = 8;
};

// The value of a constant variable: nothing, a bool, an integer, a float or a double, chosen by the
// variable's built-in type. A constant of a `#define` is computed as C computes its text and keeps
// the C type of it (IVariable::ConstantType): std::int32_t when that type is signed and at most 32
// bits wide, or unsigned and narrower than 32 bits (`int`, `long`, `HRESULT`, `WORD`), whose values
// all fit; std::int64_t for `long long`; std::uint64_t for `unsigned int`, `unsigned long`,
// `unsigned long long` and pointers (the address, `((HANDLE)-1)` is 0xFFFFFFFF on x86). The
// alternatives are appended, so the indices of the first five stay.
using VariableValue =
    std::variant<std::monostate, bool, std::int32_t, float, double, std::int64_t, std::uint64_t>;

class IDefinition;
class IStandardType;
class IType;
class IVariable;
class ITypedef;
class IFunctionParameter;
class IFunction;
class IFunctionPointer;
class IEnumValue;
class IEnum;
class IUnion;
class IScope;
class IInheritedType;
class IClassStructBase;
class IStruct;
class IInterface;
class IClass;
class INamespace;
class IRootNamespace;
class ISwitchOnType;

// A read-only, live view of a list that a definition owns: it shows what the owner holds when it is
// read, cannot change it, and keeps the owner's tree alive. Elements are handed out as handles.
// An iterator keeps the tree alive too, so it stays valid after the view it came from is gone
// (`std::find_if(f->Parameters().begin(), f->Parameters().end(), ...)` reads two temporaries).
// Iterators of one list compare by position.
template <class T> class DefinitionList
{
public:
    // The owner's storage: the elements in order.
    using Storage = std::pmr::vector<const T*>;

    class Iterator
    {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = std::shared_ptr<const T>;
        using difference_type = std::ptrdiff_t;
        using reference = std::shared_ptr<const T>;
        using pointer = void;

        Iterator() = default;
        Iterator(const DefinitionList& list, std::size_t index)
            : mOwner(list.mOwner), mItems(list.mItems), mIndex(index)
        {
        }

        std::shared_ptr<const T> operator*() const
        {
            return std::shared_ptr<const T>(mOwner, (*mItems)[mIndex]);
        }
        std::shared_ptr<const T> operator[](difference_type offset) const
        {
            return std::shared_ptr<const T>(mOwner, (*mItems)[mIndex + offset]);
        }
        Iterator& operator++()
        {
            ++mIndex;
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator old = *this;
            ++mIndex;
            return old;
        }
        Iterator& operator--()
        {
            --mIndex;
            return *this;
        }
        Iterator operator--(int)
        {
            Iterator old = *this;
            --mIndex;
            return old;
        }
        Iterator& operator+=(difference_type offset)
        {
            mIndex += offset;
            return *this;
        }
        Iterator& operator-=(difference_type offset)
        {
            mIndex -= offset;
            return *this;
        }
        friend Iterator operator+(Iterator it, difference_type offset) { return it += offset; }
        friend Iterator operator+(difference_type offset, Iterator it) { return it += offset; }
        friend Iterator operator-(Iterator it, difference_type offset) { return it -= offset; }
        friend difference_type operator-(const Iterator& a, const Iterator& b)
        {
            return static_cast<difference_type>(a.mIndex) - static_cast<difference_type>(b.mIndex);
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.mIndex == b.mIndex; }
        friend auto operator<=>(const Iterator& a, const Iterator& b) { return a.mIndex <=> b.mIndex; }

    private:
        std::shared_ptr<const void> mOwner;
        const Storage* mItems = nullptr;
        std::size_t mIndex = 0;
    };

    // An empty list.
    DefinitionList() = default;
    // A view of `items`, which `owner` keeps alive.
    DefinitionList(std::shared_ptr<const void> owner, const Storage& items)
        : mOwner(std::move(owner)), mItems(&items)
    {
    }

    std::size_t size() const { return mItems == nullptr ? 0 : mItems->size(); }
    bool empty() const { return size() == 0; }
    // The element at `index`, unchecked like a vector's.
    std::shared_ptr<const T> operator[](std::size_t index) const
    {
        return std::shared_ptr<const T>(mOwner, (*mItems)[index]);
    }
    // The element at `index`; std::out_of_range past the end.
    std::shared_ptr<const T> at(std::size_t index) const
    {
        if (index >= size())
        {
            throw std::out_of_range("DefinitionList index out of range");
        }
        return (*this)[index];
    }
    Iterator begin() const { return Iterator(*this, 0); }
    Iterator end() const { return Iterator(*this, size()); }

private:
    std::shared_ptr<const void> mOwner;
    const Storage* mItems = nullptr;
};

// The ABI whose layout is computed: 32-bit Windows (x86) or 64-bit Windows (x64), where pointers,
// function pointers and size_t are 8 bytes and 8-aligned and `long` stays 4.
enum class LayoutTarget : std::int32_t
{
    Win32 = 0,
    Win64 = 1,
};

// What a definition is: one value per concrete kind, so that a host can tell definitions apart
// without a type switch or a cast. The root namespace is a Namespace.
enum class DefinitionKind
{
    Class,
    Struct,
    Interface,
    Union,
    Enum,
    EnumValue,
    Namespace,
    StandardType,
    Variable,
    Typedef,
    FunctionParameter,
    Function,
    FunctionPointer,
};

// Any definition of the tree.
class VANTREL_PARSER_API IDefinition
{
public:
    virtual ~IDefinition();

    // The containing definition; null for the root namespace.
    virtual std::shared_ptr<const IDefinition> Parent() const = 0;
    // The name as declared; empty for unnamed members and the root namespace. A name the parse
    // made up for a definition declared without one is marked by IsNameGenerated.
    virtual const std::u16string& Name() const = 0;
    // The same name in UTF-8.
    virtual const std::string& NameUtf8() const = 0;
    // Calls the one operation of `callback` that matches this definition's kind.
    virtual void SwitchOnType(ISwitchOnType& callback) const = 0;
    // This definition's kind; the same operation SwitchOnType would call.
    virtual DefinitionKind Kind() const = 0;
    // The position of the declaration's first character in the preprocessed text of the parse, as
    // a number; 0 for definitions without one (built-in types, the root). FilePath and LineNumber
    // give it its meaning.
    virtual std::uintptr_t DefinitionStartPointer() const = 0;
    // The header that holds the declaration's first character, as the preprocessor named it
    // (lowercased, `\` separators; ResolveHostPath gives the host's path); empty for a definition
    // without a position (built-in types, the root, a function of FileParser::ParseFunction).
    virtual const std::u16string& FilePath() const = 0;
    // The 1-based line of that character in FilePath(); 0 where FilePath() is empty.
    virtual std::int64_t LineNumber() const = 0;

    // A handle to this definition, for a host that met it by reference (in a type switch).
    virtual std::shared_ptr<const IDefinition> Handle() const = 0;
    // The identity of the definition: equal for two objects that stand for the same definition (a
    // forward declaration and the definition that completed it), different otherwise, and stable
    // for the life of the tree. Use it (or DefinitionHash) to key host tables by definition.
    virtual std::uintptr_t Identity() const = 0;
    // True when no declaration wrote the name: "parameter0" of a return value and "parameterN" of
    // an unnamed parameter, the record name of `struct { ... } u;` ("uType") or of a record without
    // declarator, and the delegate typedefs (with their function types) of function pointers that
    // are no typedefs (`S_cb_Delegate`, `f_parameter_1`).
    virtual bool IsNameGenerated() const = 0;
};

// Equality of definitions is identity, never names or contents.
inline bool operator==(const IDefinition& a, const IDefinition& b)
{
    return a.Identity() == b.Identity();
}

// Hash and equality by identity, for unordered containers keyed by definition handles.
struct DefinitionHash
{
    std::size_t operator()(const IDefinition& definition) const noexcept
    {
        return std::hash<std::uintptr_t>()(definition.Identity());
    }
    std::size_t operator()(const std::shared_ptr<const IDefinition>& definition) const noexcept
    {
        return definition == nullptr ? 0 : (*this)(*definition);
    }
};
struct DefinitionEqual
{
    bool operator()(const IDefinition& a, const IDefinition& b) const noexcept { return a == b; }
    bool operator()(const std::shared_ptr<const IDefinition>& a,
                    const std::shared_ptr<const IDefinition>& b) const noexcept
    {
        return a == nullptr || b == nullptr ? a == b : *a == *b;
    }
};

// A built-in type. Its name is the name under which the parse registered it, "unsigned int" or
// "long double" as well as "int"; its parent is the root namespace.
class VANTREL_PARSER_API IStandardType : public virtual IDefinition
{
public:
    ~IStandardType() override;
    // Which built-in type it is.
    virtual StandardTypes Type() const = 0;
    // An `unsigned` prefix.
    virtual bool IsUnsigned() const = 0;
    // A `long` prefix: `long long` is LongType with this flag, `long double` DoubleType with it.
    virtual bool IsLong() const = 0;
    // `signed char` (registered as "signed char"), a type distinct from `char` and from `unsigned
    // char`; its Type() is CharType like theirs. `signed` on any other type names the same type as
    // without it (`signed int` is `int`), so this is false for all others.
    virtual bool IsSigned() const = 0;
};

// The type of a variable, parameter or typedef: a definition and whether it was declared const.
class VANTREL_PARSER_API IType
{
public:
    virtual ~IType();
    // Whether the type itself was declared const (`const int`).
    virtual bool IsConst() const = 0;
    // Never null.
    virtual std::shared_ptr<const IDefinition> Definition() const = 0;
    // Whether the type itself was declared volatile (`volatile LONG x`, `volatile void* p`); false
    // without the keyword.
    virtual bool IsVolatile() const = 0;
};

// A variable, a struct member, a constant.
class VANTREL_PARSER_API IVariable : public virtual IDefinition
{
public:
    ~IVariable() override;
    // Whether the declarator's pointer marks carry const (`int* const p`): the pointer is const,
    // not what it points to. False for `const int x` and `const char* s`, whose constness is the
    // type's (Type()->IsConst()). IsMarkConst tells which mark carries the const.
    virtual bool IsConst() const = 0;
    // The type the declaration names, with the constness written on it; never null.
    virtual std::shared_ptr<const IType> Type() const = 0;
    // One '*' per pointer mark and one '&' per reference mark, in declaration order.
    virtual const std::u16string& PointersAndReferences() const = 0;
    // The initializer as written; empty when there is none.
    virtual const std::u16string& ValueString() const = 0;
    // The constant's value; std::monostate when the variable is no constant or its value is unknown.
    virtual const VariableValue& Value() const = 0;
    // The C type of an integer constant's value as a C compiler gives it: the spelling of the type
    // of a cast that makes the value (`HRESULT`, `WORD`, `HANDLE`, `unsigned short`), else the type
    // of the expression as clang writes it (`int`, `unsigned int`, `long long`); empty when the
    // variable has no integer value.
    virtual const std::u16string& ConstantType() const = 0;
    // True exactly when the declaration has array brackets, even when no dimension is known.
    virtual bool IsArray() const = 0;
    // The dimensions in order; none when the variable is no array.
    virtual std::optional<std::span<const std::int32_t>> ArrayDimensions() const = 0;
    // The bit-field width; none when the variable is no bit-field.
    virtual std::optional<std::int32_t> Bitfield() const = 0;
    // A `static` member or variable (it takes no space in a record).
    virtual bool IsStatic() const = 0;
    // The alignment that `__declspec(align(N))` asked for on the declaration; none without one.
    virtual std::optional<std::int32_t> DeclaredAlignment() const = 0;
    // The size in bytes that `__ptr32` (4) or `__ptr64` (8) gave the last pointer mark, the
    // variable's own pointer; none when it has neither.
    virtual std::optional<std::int32_t> PointerWidth() const = 0;
    // True for a pointer to an array, `int (*p)[4]`: the variable is one pointer, and the
    // dimensions are those of the array it points to.
    virtual bool IsPointerToArray() const = 0;
    // Whether the mark at `index` of PointersAndReferences() carries const: `char* const* p` has
    // "**" with mark 0 const, `char** const p` "**" with mark 1 (the variable's own pointer) const.
    // False past the end, and for a mark a declarator does not write itself (the "*" that an empty
    // last bracket adds).
    virtual bool IsMarkConst(std::size_t index) const = 0;
    // The 16 bytes a `DEFINE_GUID` call of the variable's name gives it (or `DEFINE_KNOWN_FOLDER`,
    // `EXTERN_GUID`), with or without `INITGUID`; none for a variable no such call declares.
    virtual std::optional<Guid> GuidValue() const = 0;
    // Whether the mark at `index` of PointersAndReferences() carries volatile, as IsMarkConst for
    // const: `void* volatile* p` has "**" with mark 0 volatile. False past the end and for marks a
    // declarator does not write itself; the volatile of the type is Type()->IsVolatile().
    virtual bool IsMarkVolatile(std::size_t index) const = 0;
};

// A typedef: a variable whose name names a type.
class VANTREL_PARSER_API ITypedef : public virtual IVariable
{
public:
    ~ITypedef() override;
    // True for a typedef of plain `void` (`typedef void H;`): it names void itself, with no pointer
    // marks of its own, and its users keep theirs (`H* p` is type H with "*", `H g(void)` returns H).
    virtual bool IsNoPointerVoidType() const = 0;
};

// A parameter or the return value of a function.
class VANTREL_PARSER_API IFunctionParameter : public virtual IVariable
{
public:
    ~IFunctionParameter() override;
    // Return for the return value; for a parameter Out or InOut when its annotations say so
    // (`_Out_`, `_Inout_`, `__out`), In otherwise (an unannotated parameter included).
    virtual ParameterDirection Direction() const = 0;
    // The parameter annotations written on it, in text order, each as its name with its arguments
    // after macro expansion (`_In_reads_bytes_(cbData)`); empty when it carries none (one written
    // inside a macro's argument has no place of its own and is given to no parameter).
    virtual std::span<const std::u16string_view> Annotations() const = 0;
    // Whether its annotations let the argument be null (`_In_opt_`, `_Reserved_`) or not (`_In_`);
    // none when it carries no annotation that says either.
    virtual std::optional<bool> IsOptional() const = 0;
    // The size of the buffer its annotations give, as written after macro expansion (`cch * 2` of
    // `_In_reads_(cch * 2)`; the first that gives one); empty when none gives one.
    virtual const std::u16string& CountExpression() const = 0;
    // True when CountExpression counts bytes (`_In_reads_bytes_`, `__in_bcount`); false when it
    // counts elements, or is empty.
    virtual bool IsCountInBytes() const = 0;
};

// A function, or (IFunctionPointer) the type a function pointer points to.
class VANTREL_PARSER_API IFunction : public virtual IDefinition
{
public:
    ~IFunction() override;
    // The parameters in order; the return value is never among them.
    virtual DefinitionList<IFunctionParameter> Parameters() const = 0;
    // The return value (direction Return); null for a templated function.
    virtual std::shared_ptr<const IFunctionParameter> ReturnType() const = 0;
    // A const member function (`int f() const;`).
    virtual bool IsConst() const = 0;
    // Declared `virtual`.
    virtual bool IsVirtual() const = 0;
    // Declared pure (`= 0`).
    virtual bool IsPure() const = 0;
    // Declared inline (`inline`, `__inline`, `__forceinline`).
    virtual bool IsInline() const = 0;
    // A constructor (named `__ctor` in the tree).
    virtual bool IsConstructor() const = 0;
    // A destructor (named `__dtor` in the tree).
    virtual bool IsDestructor() const = 0;
    // The later declarations of the same name in the same scope.
    virtual DefinitionList<IFunction> Overloads() const = 0;
    // Declared under a template head; its return value and parameters may then be absent.
    virtual bool IsTemplated() const = 0;
    // The calling convention as declared; Cdecl without one.
    virtual Vantrel::Parser::CallingConvention CallingConvention() const = 0;
    // True when the parameter list ends in `...` (`int printf(const char*, ...)`); the `...` is no
    // parameter.
    virtual bool IsVariadic() const = 0;
    // False for a C declaration with an empty parameter list (`int f();`), which says nothing of
    // the parameters; true for every other, `int f(void);` and every C++ declaration among them.
    virtual bool HasPrototype() const = 0;
    // True when declared not to return: `__declspec(noreturn)` (`DECLSPEC_NORETURN`), `_Noreturn`
    // or `__attribute__((noreturn))` after the parameters. False without one.
    virtual bool IsNoReturn() const = 0;
};

class VANTREL_PARSER_API IFunctionPointer : public virtual IFunction
{
public:
    ~IFunctionPointer() override;
};

class VANTREL_PARSER_API IEnumValue : public virtual IDefinition
{
public:
    ~IEnumValue() override;
    // The initializer as written; empty when the enumerator has none.
    virtual const std::u16string& Value() const = 0;
    // The enumerator's value, as the compiler counts it.
    virtual std::int32_t IntValue() const = 0;
};

class VANTREL_PARSER_API IEnum : public virtual IDefinition
{
public:
    ~IEnum() override;
    // The enumerators in declaration order; empty for an enum declared without a body.
    virtual DefinitionList<IEnumValue> Members() const = 0;
    // The type after ":" (`enum E : unsigned char`), which gives the enum its size and alignment;
    // null for an enum without one (it has those of int).
    virtual std::shared_ptr<const IDefinition> BaseType() const = 0;
};

// The members of a namespace, class, struct, interface or union, by kind and all in order.
class VANTREL_PARSER_API IScope
{
public:
    virtual ~IScope();
    // The namespace or compound type that owns the scope.
    virtual std::shared_ptr<const IDefinition> Parent() const = 0;
    // The members of each kind in declaration order; an empty list where there are none.
    virtual DefinitionList<IFunction> Functions() const = 0;
    virtual DefinitionList<IVariable> Variables() const = 0;
    virtual DefinitionList<IClass> Classes() const = 0;
    virtual DefinitionList<IStruct> Structs() const = 0;
    virtual DefinitionList<IEnum> Enums() const = 0;
    virtual DefinitionList<IUnion> Unions() const = 0;
    virtual DefinitionList<IInterface> Interfaces() const = 0;
    virtual DefinitionList<INamespace> Namespaces() const = 0;
    virtual DefinitionList<ITypedef> Typedefs() const = 0;
    // Every member of the lists above, in the order the scope received them.
    virtual DefinitionList<IDefinition> Definitions() const = 0;
    // The access recorded for a member; Public for a definition the scope has no record of.
    virtual AccessTypes GetMemberDefinitionAccessType(const IDefinition& definition) const = 0;
};

class VANTREL_PARSER_API IUnion : public virtual IDefinition
{
public:
    ~IUnion() override;
    // The member scope; never null (empty for a forward declaration).
    virtual std::shared_ptr<const IScope> Members() const = 0;
    // Declared under a template head: its members are not laid out.
    virtual bool IsTemplated() const = 0;
    // The `#pragma pack` value in force where the union was declared.
    virtual std::int32_t Pack() const = 0;
    // True while only a forward declaration is known.
    virtual bool IsForwardDeclaration() const = 0;
    // The alignment that `__declspec(align(N))` asked for; none without one.
    virtual std::optional<std::int32_t> DeclaredAlignment() const = 0;
};

// A base class of a class, struct or interface.
class VANTREL_PARSER_API IInheritedType
{
public:
    virtual ~IInheritedType();
    // The base class; never null.
    virtual std::shared_ptr<const IClassStructBase> Type() const = 0;
    // The access it was inherited with (Public without a specifier in a struct).
    virtual AccessTypes Access() const = 0;
};

// One entry of a virtual function table.
struct VirtualSlot
{
    // The entry's index in the table, from 0.
    std::int32_t slot = 0;
    // What the entry calls, never null: in C++ the virtual member function that overrides last
    // along the record's bases (a base's own where the record does not override it; a destructor,
    // `__dtor`, takes one entry); in C the function type of the member of the `...Vtbl` struct.
    std::shared_ptr<const IFunction> method;
    // The function-pointer member of the C `...Vtbl` struct that holds the entry; null in C++.
    std::shared_ptr<const IVariable> member;

    // The entry's name: the member's in C, the method's in C++.
    const std::u16string& Name() const { return member != nullptr ? member->Name() : method->Name(); }
    const std::string& NameUtf8() const
    {
        return member != nullptr ? member->NameUtf8() : method->NameUtf8();
    }
};

// What classes, structs and interfaces share.
class VANTREL_PARSER_API IClassStructBase : public virtual IDefinition
{
public:
    ~IClassStructBase() override;
    // The base classes in declaration order; empty without any.
    virtual DefinitionList<IInheritedType> BaseClasses() const = 0;
    // The member scope; never null (empty for a forward declaration).
    virtual std::shared_ptr<const IScope> Members() const = 0;
    // Declared under a template head: its members are not laid out.
    virtual bool IsTemplated() const = 0;
    // True while only a forward declaration is known.
    virtual bool IsForwardDeclaration() const = 0;
    // The alignment that `__declspec(align(N))` asked for; none without one.
    virtual std::optional<std::int32_t> DeclaredAlignment() const = 0;

    // The record's virtual function table in slot order, as MSVC lays it out: in C++ the table of
    // the first base that has one (its slots kept, overridden entries replaced), then the virtual
    // functions the record adds, in the order of the first declaration of each name, the overloads
    // of one name in reverse order of declaration; with several bases that have tables, only this
    // table at offset 0 is listed (the others are those bases' own, in their slots). In C the
    // function-pointer members of the struct that VirtualTableRecord() names, in order. Empty for a
    // record without a table, and for one whose table is unknown (see IsVirtualTableKnown).
    virtual std::vector<VirtualSlot> VirtualSlots() const = 0;
    // False when the table cannot be known: a templated or forward-declared record, or one with
    // such a base, a virtual base, an override whose return type differs from the overridden one's,
    // or more than 1024 slots; VirtualSlots() is then empty. True otherwise, with or without a table.
    virtual bool IsVirtualTableKnown() const = 0;
    // The C struct (`IUnknownVtbl`) that the record's first member (`lpVtbl`) points to, whose
    // members, all pointers to functions that take a pointer to the record first (`This`), are the
    // slots; null for a C++ table and for a record without one.
    virtual std::shared_ptr<const IStruct> VirtualTableRecord() const = 0;
    // The uuid the headers give the record (`__declspec(uuid("..."))`, `MIDL_INTERFACE("...")`,
    // `DECLSPEC_UUID("...")` or `__CRT_UUID_DECL`); none when they give none.
    virtual std::optional<Guid> Uuid() const = 0;
};

class VANTREL_PARSER_API IStruct : public virtual IClassStructBase
{
public:
    ~IStruct() override;
    // The `#pragma pack` value in force where the struct was declared.
    virtual std::int32_t Pack() const = 0;
};

class VANTREL_PARSER_API IInterface : public virtual IClassStructBase
{
public:
    ~IInterface() override;
};

class VANTREL_PARSER_API IClass : public virtual IClassStructBase
{
public:
    ~IClass() override;
    // The `#pragma pack` value in force where the class was declared.
    virtual std::int32_t Pack() const = 0;
};

class VANTREL_PARSER_API INamespace : public virtual IDefinition
{
public:
    ~INamespace() override;
    // The member scope; never null.
    virtual std::shared_ptr<const IScope> Members() const = 0;
};

// The root of a parse's tree, with the lookups by full name. A full name joins names with "::" and
// begins with "::" ("::N::S"); a name without the leading "::" is taken as rooted.
class IMacro;
struct EncodingPair;

class VANTREL_PARSER_API IRootNamespace : public virtual INamespace
{
public:
    ~IRootNamespace() override;
    // The function registered under the full name (the first of an overload set); null if none.
    virtual std::shared_ptr<const IFunction>
    FindFunction(const std::u16string& rootedNamespacedName) const = 0;
    // The type (class, struct, interface, union, enum, typedef, built-in type, or a variable of a
    // namespace) registered under the full name; null if none. C keeps tags apart from typedef
    // names: after `typedef struct A B;`, `struct B { ... };` is a second ::B, which this gives only
    // when no ordinary name is ::B (the typedef wins); the struct is listed in its scope as always.
    virtual std::shared_ptr<const IDefinition> FindType(const std::u16string& rootedNamespacedName) const = 0;
    // The namespace reached by walking the tree along the name's parts; the root itself for "" or
    // "::"; null if none.
    virtual std::shared_ptr<const INamespace>
    FindNamespace(const std::u16string& rootedNamespaceName) const = 0;
    // The target the tree was parsed for (its `sizeof` values), which the layout operations of
    // Layout.h use when they are given none.
    virtual LayoutTarget Target() const = 0;

    // The same lookups with UTF-8 names.
    std::shared_ptr<const IFunction> FindFunction(std::string_view rootedNamespacedName) const;
    std::shared_ptr<const IDefinition> FindType(std::string_view rootedNamespacedName) const;
    std::shared_ptr<const INamespace> FindNamespace(std::string_view rootedNamespaceName) const;

    // The macros defined at the end of the headers (Macros.h), in the order of their definitions in
    // force; empty for a tree parsed from a text without preprocessing.
    virtual DefinitionList<IMacro> Macros() const = 0;
    // The macro called `name` at the end of the headers; null if none.
    virtual std::shared_ptr<const IMacro> FindMacro(const std::u16string& name) const = 0;
    // The names the headers offer in either encoding, in a stable order; empty when none.
    virtual std::vector<EncodingPair> EncodingPairs() const = 0;
};

// The type switch: SwitchOnType calls exactly one of these with the definition itself. Classes
// and structs arrive as IClassStructBase (cast to IClass or IStruct for Pack()); function pointers
// arrive through OnFunction (cast to IFunctionPointer to tell them apart).
class VANTREL_PARSER_API ISwitchOnType
{
public:
    virtual ~ISwitchOnType();
    virtual void OnClass(const IClassStructBase& definition) = 0;
    virtual void OnStruct(const IClassStructBase& definition) = 0;
    virtual void OnEnum(const IEnum& definition) = 0;
    virtual void OnVariable(const IVariable& definition) = 0;
    virtual void OnFunction(const IFunction& definition) = 0;
    virtual void OnUnion(const IUnion& definition) = 0;
    virtual void OnInterface(const IInterface& definition) = 0;
    virtual void OnNamespace(const INamespace& definition) = 0;
    virtual void OnStandardType(const IStandardType& definition) = 0;
    virtual void OnTypedef(const ITypedef& definition) = 0;
    virtual void OnFunctionParameter(const IFunctionParameter& definition) = 0;
    virtual void OnEnumValue(const IEnumValue& definition) = 0;
};

// A type switch that ignores every kind; a host overrides only the kinds it needs.
class VANTREL_PARSER_API SwitchOnTypeBase : public ISwitchOnType
{
public:
    void OnClass(const IClassStructBase&) override {}
    void OnStruct(const IClassStructBase&) override {}
    void OnEnum(const IEnum&) override {}
    void OnVariable(const IVariable&) override {}
    void OnFunction(const IFunction&) override {}
    void OnUnion(const IUnion&) override {}
    void OnInterface(const IInterface&) override {}
    void OnNamespace(const INamespace&) override {}
    void OnStandardType(const IStandardType&) override {}
    void OnTypedef(const ITypedef&) override {}
    void OnFunctionParameter(const IFunctionParameter&) override {}
    void OnEnumValue(const IEnumValue&) override {}
};

} // namespace Vantrel::Parser
