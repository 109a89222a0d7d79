// C declarations from the facts of a tree. A declarator is built from the name outwards: a
// variable's pointer marks go before it, its array dimensions after it (a pointer to an array puts
// the marks in parentheses first), and a typedef on the way adds its own declarator around the one
// built so far, which takes parentheses where a suffix would otherwise bind tighter than a '*'.
#include "CDeclarations.h"

namespace VantrelTest
{

namespace
{

using namespace Vantrel::Parser;

// Tells whether a suffix needs parentheses: "[3]" after "*p" would make an array of pointers,
// while "(*p)[3]" is a pointer to an array.
bool StartsWithPointer(const std::string& declarator)
{
    return !declarator.empty() && declarator.front() == '*';
}

// An empty declarator adds no blank, so a type can also be written without a name.
std::string Join(const std::string& type, const std::string& declarator)
{
    return declarator.empty() ? type : type + " " + declarator;
}

// The trailing blank lets the keyword stand directly before a declarator. A convention without a
// case throws instead of being left out, since the declaration would then state a different type.
std::string CallingConventionKeyword(const IFunction& function)
{
    switch (function.CallingConvention())
    {
    case CallingConvention::Cdecl:
        return "__cdecl ";
    case CallingConvention::StdCall:
        return "__stdcall ";
    case CallingConvention::FastCall:
        return "__fastcall ";
    case CallingConvention::ThisCall:
        return "__thiscall ";
    default:
        throw CannotState("a calling convention with no keyword (Winapi)");
    }
}

} // namespace

// The tree can hold the variadic marker as a parameter whose type is a standard type with an empty
// name. Parameters writes it as "...", and Base refuses it anywhere else.
bool IsEllipsis(const IFunctionParameter& parameter)
{
    const std::shared_ptr<const IDefinition> type = parameter.Type()->Definition();
    return type->Kind() == DefinitionKind::StandardType && type->Name().empty();
}

// The key is the identity and not the handle, so every handle to the same definition finds the
// spelling. A later call for the same record replaces the earlier one.
void CDeclarationWriter::SetSpelling(const IDefinition& record, std::string spelling)
{
    mSpellings[record.Identity()] = std::move(spelling);
}

// The empty string marks a record that cannot be named; RecordSpelling throws on it instead of
// falling back to the tag.
void CDeclarationWriter::SetUnnamed(const IDefinition& record)
{
    mSpellings[record.Identity()] = std::string();
}

std::string CDeclarationWriter::Variable(const IVariable& variable, const std::string& name,
                                         bool keepTopConst) const
{
    return Declarator(variable, name, {}, keepTopConst);
}

std::string CDeclarationWriter::Function(const IFunction& function, const std::string& name) const
{
    return FunctionType(function, name);
}

// Here inner is the declarator built so far, and added holds the qualifiers put on a typedef from
// outside. They belong to the outermost level of the typedef's type: for a typedef P of int*, a
// const P named p becomes "int * const p", not "const int * p".
std::string CDeclarationWriter::Declarator(const IVariable& variable, const std::string& inner,
                                           Qualifiers added, bool keepTopConst) const
{
    const std::u16string& marks = variable.PointersAndReferences();
    if (marks.find(u'&') != std::u16string::npos)
    {
        throw CannotState("a reference");
    }
    // With references refused above, each remaining mark counts as one pointer level.
    const std::size_t stars = marks.size();
    const std::shared_ptr<const IType> type = variable.Type();
    // Added qualifiers reach the base type only when there is no pointer mark to take them.
    bool baseConst = type->IsConst() || (stars == 0 && added.isConst);
    const bool baseVolatile = type->IsVolatile() || (stars == 0 && added.isVolatile);
    // With neither marks nor an array, the const of the base is the variable's own and can be
    // dropped. Behind a pointer it belongs to the pointed-to type and has to stay, as it does for
    // array elements; volatile stays in every case.
    if (!keepTopConst && stars == 0 && !variable.IsArray())
    {
        baseConst = false;
    }
    // Each mark with the volatile it carries; the const of the outermost one follows below.
    std::string pointers;
    for (std::size_t index = 0; index < stars; ++index)
    {
        pointers += '*';
        if (variable.IsMarkVolatile(index) || (index + 1 == stars && added.isVolatile))
        {
            pointers += " volatile ";
        }
    }
    // The pointer width and the const are written after the last mark, so they apply to the
    // outermost pointer.
    if (stars > 0)
    {
        if (const std::optional<std::int32_t> width = variable.PointerWidth())
        {
            pointers += *width == 4 ? " __ptr32" : " __ptr64";
        }
        if ((variable.IsConst() || added.isConst) && keepTopConst)
        {
            pointers += " const";
        }
    }
    // An empty last bracket is a '*' of the marks in the tree, and no dimension.
    std::string dimensions;
    // A dimension of zero or less becomes an empty bracket: 0 and 4 give "[][4]".
    if (const auto given = variable.ArrayDimensions(); variable.IsArray() && given)
    {
        for (const std::int32_t dimension : *given)
        {
            dimensions += "[" + (dimension > 0 ? std::to_string(dimension) : std::string()) + "]";
        }
    }
    std::string declarator;
    if (!dimensions.empty())
    {
        // The marks go inside the parentheses with the name, as in "int (* p)[3]"; without them
        // this would declare an array of three pointers.
        if (variable.IsPointerToArray())
        {
            declarator = "(" + Join(pointers, inner) + ")" + dimensions;
        }
        else
        {
            // An inner declarator starts with '*' here when a typedef of an array is pointed to.
            // For a typedef A of int[3] and a variable A* p, inner arrives as "* p" and leaves as
            // "(* p)[3]". The variable's own marks stay outside, since they belong to the
            // elements.
            const std::string bound = StartsWithPointer(inner) ? "(" + inner + ")" : inner;
            declarator = Join(pointers, bound) + dimensions;
        }
    }
    else
    {
        declarator = pointers.empty() ? inner : Join(pointers, inner);
    }
    return Base(*type->Definition(), {baseConst, baseVolatile}, declarator);
}

// Ends the declaration with a named type, or goes one level further in for a typedef or a function
// type. The declarator passes through these calls until a standard type or a record closes it.
std::string CDeclarationWriter::Base(const IDefinition& type, Qualifiers qualifiers,
                                     const std::string& declarator) const
{
    const std::string qualifier =
        std::string(qualifiers.isConst ? "const " : "") + (qualifiers.isVolatile ? "volatile " : "");
    switch (type.Kind())
    {
    case DefinitionKind::StandardType:
        if (type.Name().empty())
        {
            throw CannotState("the variadic marker as a type");
        }
        return Join(qualifier + type.NameUtf8(), declarator);
    case DefinitionKind::Typedef:
        // The typedef's name is not written: its own type is wrapped around the declarator.
        // Passing true keeps a const inside the typedef even when the caller dropped the one at
        // the top.
        return Declarator(dynamic_cast<const ITypedef&>(type), declarator, qualifiers, true);
    case DefinitionKind::Struct:
    case DefinitionKind::Class:
    case DefinitionKind::Interface:
    case DefinitionKind::Union:
    case DefinitionKind::Enum:
        return Join(qualifier + RecordSpelling(type), declarator);
    case DefinitionKind::FunctionPointer:
        return FunctionType(dynamic_cast<const IFunction&>(type), declarator);
    default:
        throw CannotState("a type of kind " + std::to_string(static_cast<int>(type.Kind())));
    }
}

// Builds outwards from the declarator: parentheses where needed, the parameters, then the return
// type around the whole. Without conventions, "*cb" returning int with an empty prototype becomes
// "(*cb)", then "(*cb)(void)", then "int (*cb)(void)".
std::string CDeclarationWriter::FunctionType(const IFunction& function, const std::string& declarator) const
{
    const std::string convention = mCallingConventions ? CallingConventionKeyword(function) : std::string();
    // A calling convention in the parentheses around the declarator belongs to this function type
    // even when the declarator is itself a function returning it.
    std::string inner = !convention.empty() || StartsWithPointer(declarator)
                            ? "(" + convention + declarator + ")"
                            : declarator;
    inner += "(" + Parameters(function) + ")";
    // `__attribute`, since the headers define `__attribute__` away for MSVC.
    if (function.IsNoReturn())
    {
        inner += " __attribute((noreturn))";
    }
    const std::shared_ptr<const IFunctionParameter> result = function.ReturnType();
    if (result == nullptr)
    {
        throw CannotState("a function without a return type");
    }
    // The finished function text serves as the inner declarator of the return type, so marks or
    // suffixes of the result are placed around it by the same rules as for a variable.
    return Declarator(*result, inner, {}, true);
}

std::string CDeclarationWriter::Parameters(const IFunction& function) const
{
    std::string list;
    std::size_t index = 0;
    for (const std::shared_ptr<const IFunctionParameter>& parameter : function.Parameters())
    {
        if (!list.empty())
        {
            list += ", ";
        }
        // Names are made from the position, so they are distinct within one list and do not depend
        // on names in the headers.
        list += IsEllipsis(*parameter)
                    ? "..."
                    : Declarator(*parameter, "vantrel_p" + std::to_string(index), {}, true);
        ++index;
    }
    if (function.IsVariadic())
    {
        list += list.empty() ? "..." : ", ...";
    }
    // In C before C23, empty parentheses leave the parameters unspecified, so "void" is written
    // when the function has a prototype and the parentheses stay empty when it has none.
    return list.empty() && function.HasPrototype() ? "void" : list;
}

// A spelling that was set comes first, even for a record with a name of its own. Otherwise the
// name is used as a tag, and a record with neither throws.
std::string CDeclarationWriter::RecordSpelling(const IDefinition& record) const
{
    if (const auto known = mSpellings.find(record.Identity()); known != mSpellings.end())
    {
        if (known->second.empty())
        {
            throw CannotState("a record without a tag or typedef to name it ('" + record.NameUtf8() + "')");
        }
        return known->second;
    }
    if (record.Name().empty())
    {
        throw CannotState("a record without a name");
    }
    // Classes and interfaces are written with "struct" as well, since C has no keyword for them.
    const char* keyword = record.Kind() == DefinitionKind::Union  ? "union "
                          : record.Kind() == DefinitionKind::Enum ? "enum "
                                                                  : "struct ";
    return keyword + record.NameUtf8();
}

} // namespace VantrelTest
