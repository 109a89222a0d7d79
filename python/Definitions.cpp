// The definition classes of the Python module. Every definition is a `Definition` with its kind,
// names, header and line, parent and members; the subclasses add the facts of their kinds:
// `Record` (classes, structs, interfaces, unions: size, alignment, pack, fields with offsets),
// `Enum` and `EnumValue`, `Function` (functions and function pointers), `Variable` (variables,
// typedefs and parameters), `Namespace` (the root with its lookups) and `StandardType`. A fact the
// tree does not hold is None, never a made-up number.
#include "Tree.h"
#include "vantrel/parser/DefinitionsJson.h"
#include "vantrel/parser/Macros.h"
#include "vantrel/parser/NamespaceNavigator.h"
#include "vantrel/parser/Text.h"

#include <optional>
#include <pybind11/stl.h>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

namespace VantrelPython
{

namespace py = pybind11;
using namespace Vantrel::Parser;

namespace
{

// The node subclasses add no fields, so Wrap can build one from a plain Node with braces, as in
// `RecordNode{node}`. What they add is a C++ type of their own: pybind11 picks the Python class by
// the static type handed to `py::cast`. A constructor or a field here would change how that brace
// form reads.
struct RecordNode : Node
{
};
// Wrap makes this node for kind Enum alone, which is what lets the bindings call `As<IEnum>`
// without asking for the kind first.
struct EnumNode : Node
{
};
struct EnumValueNode : Node
{
};
// Stands for both functions and function pointers; Wrap sends the two kinds here, and the bindings
// read either one through IFunction.
struct FunctionNode : Node
{
};
// Covers variables, typedefs and parameters. Since only some of these nodes are parameters, the
// bindings that need IFunctionParameter test for it with a pointer cast, while the others go
// straight through `As<IVariable>`.
struct VariableNode : Node
{
};
// Used for the root as well as for nested namespaces. The lookups bound to it climb to the root
// first, so the namespace they are called on does not narrow them.
struct NamespaceNode : Node
{
};
struct StandardTypeNode : Node
{
};

// One laid-out member of a record.
struct Field
{
    // Already wrapped by Wrap, so holding a Field also holds the member's node and, through it,
    // the tree. As a Python reference it may be copied or released only while the GIL is held.
    py::object member;
    std::int64_t offset = 0;
    // Empty unless the layout marks the member as a bit-field; the optional casters of
    // `pybind11/stl.h` turn empty into None, so bit 0 and "no bit-field" stay apart.
    std::optional<std::int32_t> bitOffset;
    std::optional<std::int32_t> bitWidth;
};

// One base class of a record, where it lies.
struct Base
{
    py::object definition;
    // One of the strings of AccessName, copied.
    std::string access;
    std::int64_t offset = 0;
};

// One entry of a record's virtual function table.
struct Slot
{
    // The number the library gives the slot, carried over as it is and not counted again while the
    // list is built.
    std::int32_t slot = 0;
    std::string name;
    py::object method;
    // None when the slot comes without a member, because Wrap turns a null definition into None.
    py::object member;
};

// These strings are what Python callers compare `kind` with, and Repr prints them too, so changing
// one changes the module's interface. They are literals, so the returned pointer stays valid for
// the life of the program.
const char* KindName(DefinitionKind kind)
{
    // There is no `default` label, so compilers that check switches over enumerations can point
    // out a kind added to DefinitionKind but not here.
    switch (kind)
    {
    case DefinitionKind::Class:
        return "class";
    case DefinitionKind::Struct:
        return "struct";
    case DefinitionKind::Interface:
        return "interface";
    case DefinitionKind::Union:
        return "union";
    case DefinitionKind::Enum:
        return "enum";
    case DefinitionKind::EnumValue:
        return "enum_value";
    case DefinitionKind::Namespace:
        return "namespace";
    case DefinitionKind::StandardType:
        return "standard_type";
    case DefinitionKind::Variable:
        return "variable";
    case DefinitionKind::Typedef:
        return "typedef";
    case DefinitionKind::FunctionParameter:
        return "parameter";
    case DefinitionKind::Function:
        return "function";
    case DefinitionKind::FunctionPointer:
        return "function_pointer";
    }
    // Reached only by a value that none of the cases names; it keeps the function from running off
    // its end.
    return "";
}

// Gives the text for Base::access. It follows the pattern of KindName: literals, no `default`, and
// an empty string for a value outside the cases.
const char* AccessName(AccessTypes access)
{
    switch (access)
    {
    case AccessTypes::Public:
        return "public";
    case AccessTypes::Protected:
        return "protected";
    case AccessTypes::Private:
        return "private";
    }
    return "";
}

// Gives the text for a parameter's `direction`. `Return` is a direction of its own because a
// function's return value is modelled as a parameter as well.
const char* DirectionName(ParameterDirection direction)
{
    switch (direction)
    {
    case ParameterDirection::In:
        return "in";
    case ParameterDirection::Out:
        return "out";
    case ParameterDirection::InOut:
        return "inout";
    case ParameterDirection::Return:
        return "return";
    }
    return "";
}

// Wrap asks this before its own switch, so the four kinds share RecordNode. A kind added here must
// also be handled where records are told apart: ScopeOf, Pack, IsForwardDeclaration and
// DeclaredAlignment.
bool IsRecord(DefinitionKind kind)
{
    return kind == DefinitionKind::Class || kind == DefinitionKind::Struct ||
           kind == DefinitionKind::Interface || kind == DefinitionKind::Union;
}

// Views the node's definition through the interface of its kind. The precondition is that Wrap
// chose the node type by kind, so the cast fits. The reference is to the definition itself, not to
// a copy, and must not outlive it.
template <class T> const T& As(const Node& node)
{
    // A cast to a reference cannot yield null: on a mismatch it throws `std::bad_cast`, which
    // pybind11 passes on as a Python exception. Code that expects a mismatch uses a pointer cast
    // instead.
    return dynamic_cast<const T&>(node.Definition());
}

// Wraps each element with the tree of `node`, so children keep the same tree alive as their parent
// and read the same target and line map. The list is built anew on each call; changing it in
// Python does not touch the tree.
template <class T> py::list WrapAll(const Node& node, const DefinitionList<T>& list)
{
    py::list result;
    for (std::size_t index = 0; index < list.size(); ++index)
    {
        result.append(Wrap(node.tree, list[index]));
    }
    return result;
}

// The member scope of a namespace or record; null for other kinds.
std::shared_ptr<const IScope> ScopeOf(const IDefinition& definition)
{
    // The kind decides which interface is cast to: classes, structs and interfaces share
    // IClassStructBase, while namespaces and unions each have their own. The casts are to
    // references, so a kind listed under the wrong interface would throw rather than yield null.
    switch (definition.Kind())
    {
    case DefinitionKind::Namespace:
        return dynamic_cast<const INamespace&>(definition).Members();
    case DefinitionKind::Union:
        return dynamic_cast<const IUnion&>(definition).Members();
    case DefinitionKind::Class:
    case DefinitionKind::Struct:
    case DefinitionKind::Interface:
        return dynamic_cast<const IClassStructBase&>(definition).Members();
    default:
        return nullptr;
    }
}

// Collects children from one of two sources: an enum hands out its list of values directly, and
// namespaces and records hand out a scope whose definitions are listed. Kinds with neither end up
// with an empty list, so Python code can walk `members` recursively without checking the kind.
py::list Members(const Node& node)
{
    const IDefinition& definition = node.Definition();
    // Enums must be handled before ScopeOf, which knows no scope for them and would make their
    // members look empty.
    if (definition.Kind() == DefinitionKind::Enum)
    {
        return WrapAll(node, dynamic_cast<const IEnum&>(definition).Members());
    }
    // Held in a local so that the scope stays alive while WrapAll walks its definitions.
    const std::shared_ptr<const IScope> scope = ScopeOf(definition);
    return scope == nullptr ? py::list() : WrapAll(node, scope->Definitions());
}

// Asks the tree's line map and not the definition itself. An empty path is the map's way of saying
// that it has no place for the definition, and it becomes None; a tree whose map was never filled,
// as in ParseFunction, therefore gives None.
std::optional<std::string> File(const Node& node)
{
    const std::u16string& path = node.tree->lines.GetDefinitionFilePath(node.Definition());
    if (path.empty())
    {
        return std::nullopt;
    }
    return ToHostPath(path);
}

std::optional<std::int64_t> Line(const Node& node)
{
    const std::int64_t line = node.tree->lines.GetDefinitionLineNumber(node.Definition());
    // Lines count from 1, so 0 is free to mean that there is none.
    return line == 0 ? std::nullopt : std::optional<std::int64_t>(line);
}

// Joins the kind and the full name: a struct S in namespace N prints as `<vantrel.struct ::N::S>`.
// The root has an empty full name, so it prints as `<vantrel.namespace >`, with the space kept.
std::string Repr(const Node& node)
{
    return "<vantrel." + std::string(KindName(node.Definition().Kind())) + " " +
           ToUtf8(NamespaceNavigator::GetNamespaceOfDefinition(node.Definition())) + ">";
}

// Turns the variant of a constant's value into a Python object; the alternative it holds decides
// the Python type.
py::object Value(const IVariable& variable)
{
    // The lambda names its return type because `std::visit` needs the same type from each
    // alternative, and `py::none` and the result of `py::cast` are different types.
    return std::visit(
        [](const auto& value) -> py::object
        {
            using T = std::decay_t<decltype(value)>;
            // `std::monostate` is the variant's empty state, a variable without a value. It is
            // told apart by type and not by value, so a constant 0 still comes out as 0.
            if constexpr (std::is_same_v<T, std::monostate>)
            {
                return py::none();
            }
            else
            {
                return py::cast(value);
            }
        },
        variable.Value());
}

// Lays the record out for the target of the node's own tree, since pointer size changes offsets: a
// struct of one pointer takes 4 bytes on x86 and 8 on x64. Each property that needs a layout calls
// this afresh and gets its own copy.
RecordLayout LayoutOf(const Node& node)
{
    return RecordLayouts::GetRecordLayout(node.Definition(), node.tree->target);
}

// The packing is read from the interface of the exact kind, because IStruct, IClass and IUnion are
// each asked for it separately. An interface takes the `default` branch and gives None.
std::optional<std::int32_t> Pack(const IDefinition& definition)
{
    switch (definition.Kind())
    {
    case DefinitionKind::Struct:
        return dynamic_cast<const IStruct&>(definition).Pack();
    case DefinitionKind::Class:
        return dynamic_cast<const IClass&>(definition).Pack();
    case DefinitionKind::Union:
        return dynamic_cast<const IUnion&>(definition).Pack();
    default:
        return std::nullopt;
    }
}

// Precondition: `definition` is a record. Unions are asked through IUnion and the other three
// kinds through IClassStructBase; something that is no record would make the second cast throw.
// The one caller is bound to RecordNode, which Wrap makes for records alone.
bool IsForwardDeclaration(const IDefinition& definition)
{
    if (definition.Kind() == DefinitionKind::Union)
    {
        return dynamic_cast<const IUnion&>(definition).IsForwardDeclaration();
    }
    return dynamic_cast<const IClassStructBase&>(definition).IsForwardDeclaration();
}

// Splits unions from the other records just as IsForwardDeclaration does, with the same
// precondition. The value is what the source asked for; the alignment that results from the layout
// is the `align` property.
std::optional<std::int32_t> DeclaredAlignment(const IDefinition& definition)
{
    if (definition.Kind() == DefinitionKind::Union)
    {
        return dynamic_cast<const IUnion&>(definition).DeclaredAlignment();
    }
    return dynamic_cast<const IClassStructBase&>(definition).DeclaredAlignment();
}

// Lists the members in the order of the layout, pairing each wrapped member variable with its
// place.
py::list Fields(const Node& node)
{
    py::list result;
    // Looping over a member of the returned temporary is sound: the loop's hidden reference
    // extends the life of the whole RecordLayout until the loop ends. Putting a function call
    // between the two, such as an accessor returning a reference, would lose that.
    for (const MemberLayout& member : LayoutOf(node).members)
    {
        // Field is filled by position. `bitOffset` and `bitWidth` have the same type, so swapping
        // them here or in the struct would still compile and would silently exchange the two
        // values in Python.
        result.append(
            Field{Wrap(node.tree, member.member), member.offset, member.bitOffset, member.bitWidth});
    }
    return result;
}

// Combines two sources: the record's declaration gives the type and access of each base, and its
// layout gives the offset. They are matched by position.
py::list Bases(const Node& node)
{
    py::list result;
    // Unions leave before the cast below, which is to a reference and would throw for them.
    if (node.Definition().Kind() == DefinitionKind::Union)
    {
        return result;
    }
    const auto& record = dynamic_cast<const IClassStructBase&>(node.Definition());
    const DefinitionList<IInheritedType> inherited = record.BaseClasses();
    // Computed once ahead of the loop, so the work is not repeated for each base.
    const RecordLayout layout = LayoutOf(node);
    for (std::size_t index = 0; index < inherited.size(); ++index)
    {
        const std::int64_t offset = index < layout.bases.size() ? layout.bases[index].offset : 0;
        result.append(
            Base{Wrap(node.tree, inherited[index]->Type()), AccessName(inherited[index]->Access()), offset});
    }
    return result;
}

// The slots of a record's virtual function table; None when the table cannot be known, [] for a
// union and a record without one.
py::object VirtualSlots(const Node& node)
{
    py::list result;
    // A pointer cast, so a union gives null and takes the early return instead of raising.
    const auto* record = dynamic_cast<const IClassStructBase*>(&node.Definition());
    if (record == nullptr)
    {
        return result;
    }
    // This must be asked before the slots are read: None says that the table cannot be known,
    // whereas an empty list claims that the record has no table.
    if (!record->IsVirtualTableKnown())
    {
        return py::none();
    }
    for (const VirtualSlot& slot : record->VirtualSlots())
    {
        // Filled by position: `method` and `member` are both Python objects, so exchanging them
        // would compile. For a C++ table the member is null and arrives as None.
        result.append(
            Slot{slot.slot, slot.NameUtf8(), Wrap(node.tree, slot.method), Wrap(node.tree, slot.member)});
    }
    return result;
}

// None can arise in two ways here: a union fails the pointer cast, and a record without such a
// struct hands Wrap a null definition.
py::object VirtualTableRecord(const Node& node)
{
    const auto* record = dynamic_cast<const IClassStructBase*>(&node.Definition());
    return record == nullptr ? py::none() : Wrap(node.tree, record->VirtualTableRecord());
}

// Registers Node under the name `Definition`. It has to run before the other Bind functions whose
// classes name Node as their base, because pybind11 raises an error for a base that is not
// registered yet.
void BindBase(py::module_& module)
{
    // Wrap makes a new Python object on each access, so two reads of `parent` give different
    // objects and `is` cannot compare them. `__eq__` compares the definitions instead, and
    // `__hash__` has to agree with it, so that equal nodes meet in a set or as dict keys. The tree
    // takes no part in either.
    py::class_<Node>(module, "Definition",
                     "A definition of a parsed tree. Holding it keeps the whole tree alive.")
        .def_property_readonly(
            "kind", [](const Node& node) { return KindName(node.Definition().Kind()); },
            "'class', 'struct', 'interface', 'union', 'enum', 'enum_value', 'namespace', "
            "'standard_type', 'variable', 'typedef', 'parameter', 'function' or 'function_pointer'.")
        .def_property_readonly(
            "name", [](const Node& node) { return node.Definition().NameUtf8(); },
            "The name as declared; '' for unnamed members and the root.")
        .def_property_readonly(
            "full_name",
            [](const Node& node)
            { return ToUtf8(NamespaceNavigator::GetNamespaceOfDefinition(node.Definition())); },
            "The names from the root down, joined by '::' ('::N::S'); '' for the root.")
        .def_property_readonly("file", &File,
                               "The header that declares it; None for built-in types and the root.")
        .def_property_readonly("line", &Line, "The 1-based line in that header; None where file is None.")
        .def_property_readonly(
            "parent", [](const Node& node) { return Wrap(node.tree, node.Definition().Parent()); },
            "The containing definition; None for the root.")
        .def_property_readonly(
            "members", &Members,
            "What a namespace, record or enum holds, in declaration order; [] for other kinds.")
        .def_property_readonly(
            "name_generated", [](const Node& node) { return node.Definition().IsNameGenerated(); },
            "True for a name the library made up ('parameter0', 'uType'), which no header declares.")
        .def("__repr__", &Repr)
        .def("__eq__", [](const Node& a, const Node& b) { return a.Definition() == b.Definition(); })
        .def("__hash__", [](const Node& node) { return DefinitionHash()(node.Definition()); });
}

// Registers the record class together with the small value classes that its lists hold. Field,
// Base and Slot get no constructor in Python, so scripts can read them but not make them.
void BindRecords(py::module_& module)
{
    // The lists of Fields are built only when the property is read, so it is enough that this
    // class is registered by the time the module is in use.
    py::class_<Field>(module, "Field", "Where one member variable of a record lies.")
        .def_readonly("member", &Field::member, "The member variable.")
        .def_readonly("offset", &Field::offset,
                      "Byte offset from the record's start (of the storage unit, for a bit-field).")
        .def_readonly("bit_offset", &Field::bitOffset,
                      "The first bit inside the unit; None unless a bit-field.")
        .def_readonly("bit_width", &Field::bitWidth, "The bit-field's width; None unless a bit-field.");
    py::class_<Base>(module, "Base", "A base class of a class, struct or interface.")
        .def_readonly("definition", &Base::definition)
        .def_readonly("access", &Base::access, "'public', 'protected' or 'private'.")
        .def_readonly("offset", &Base::offset, "Byte offset of the base inside the record.");
    // Naming Node as the base does two things: records inherit the common properties, and
    // functions taking a `const Node&`, such as Fields, Bases and VirtualSlots, can be bound here
    // directly and accept a Record.
    py::class_<RecordNode, Node>(module, "Record", "A class, struct, interface or union.")
        .def_property_readonly(
            "size",
            [](const RecordNode& node)
            {
                const RecordLayout layout = LayoutOf(node);
                // The flag has to be tested first: `size` is a plain number and cannot say by
                // itself that it is not known. Spelling out the optional type gives both branches
                // of the conditional one common type.
                return layout.unknown ? std::nullopt : std::optional<std::int64_t>(layout.size);
            },
            "Its size in bytes on the parse's target; None when its layout is not known.")
        .def_property_readonly(
            "align",
            [](const RecordNode& node)
            {
                const RecordLayout layout = LayoutOf(node);
                // Guarded by the same flag as the size, so `size` and `align` of a record are
                // either both numbers or both None.
                return layout.unknown ? std::nullopt : std::optional<std::int32_t>(layout.alignment);
            },
            "Its alignment in bytes on the parse's target; None when its layout is not known.")
        .def_property_readonly(
            "pack", [](const RecordNode& node) { return Pack(node.Definition()); },
            "The #pragma pack in force where it was declared; None for an interface.")
        .def_property_readonly("fields", &Fields,
                               "Every non-static member variable with its offset, in order.")
        .def_property_readonly("bases", &Bases, "The base classes with their offsets, in order.")
        .def_property_readonly(
            "vtable_pointer_offset",
            [](const RecordNode& node) { return LayoutOf(node).vtablePointerOffset; },
            "0 when the record has a vtable pointer of its own; None otherwise.")
        .def_property_readonly(
            "forward_declaration",
            [](const RecordNode& node) { return IsForwardDeclaration(node.Definition()); },
            "True while only a forward declaration is known.")
        .def_property_readonly(
            "declared_alignment", [](const RecordNode& node) { return DeclaredAlignment(node.Definition()); },
            "What __declspec(align(N)) asked for; None without one.")
        .def_property_readonly(
            "uuid",
            [](const RecordNode& node) -> std::optional<std::string>
            {
                // The pointer cast lets a union through as null. The next line turns that into an
                // empty optional, the same as a record without a uuid.
                const auto* record = dynamic_cast<const IClassStructBase*>(&node.Definition());
                const std::optional<Guid> uuid = record == nullptr ? std::nullopt : record->Uuid();
                return uuid ? std::optional<std::string>(uuid->ToString()) : std::nullopt;
            },
            "The uuid the headers give a class, struct or interface, as '{XXXXXXXX-...}'; None without "
            "one (always for a union).")
        .def_property_readonly("virtual_slots", &VirtualSlots,
                               "The virtual function table as MSVC lays it out, slot by slot; [] without one "
                               "(and for a union), None when it cannot be known.")
        .def_property_readonly("virtual_table_record", &VirtualTableRecord,
                               "The C struct of function pointers that the first member points to "
                               "(IUnknownVtbl); None for a C++ table and without one.");
    // Python sees this class as `VirtualSlot`. In C++ that name belongs to the library's own type,
    // from which VirtualSlots copies the entries into Slot.
    py::class_<Slot>(module, "VirtualSlot", "One entry of a virtual function table.")
        .def_readonly("slot", &Slot::slot, "Its index in the table, from 0.")
        .def_readonly("name", &Slot::name, "The member's name in C, the method's in C++ ('__dtor').")
        .def_readonly("method", &Slot::method,
                      "The function it calls: the method, or the function type in C.")
        .def_readonly("member", &Slot::member, "The function-pointer member of the C table; None in C++.");
}

// Registers enums and their values. `values` makes the same IEnum::Members call that `members`
// makes for an enum, so both give equal lists.
void BindEnums(py::module_& module)
{
    // The size depends on the target as record layouts do, so the target of the node's own tree is
    // passed along.
    py::class_<EnumNode, Node>(module, "Enum", "An enumeration; members are its values.")
        .def_property_readonly(
            "size",
            [](const EnumNode& node)
            { return DefinitionTypeSizer::GetDefinitionSize(node.Definition(), node.tree->target); },
            "Its size in bytes on the parse's target.")
        .def_property_readonly(
            "values", [](const EnumNode& node) { return WrapAll(node, As<IEnum>(node).Members()); },
            "The enumerators in order.")
        .def_property_readonly(
            "base_type", [](const EnumNode& node) { return Wrap(node.tree, As<IEnum>(node).BaseType()); },
            "The type after ':' ('enum E : unsigned char'); None without one.");
    // `value` is the number and `value_text` the source text. For `enum E { A = 1 << 2, B }`, A
    // has the value 4 and the text `1 << 2`, while B has the value 5, counted on from A, and an
    // empty text.
    py::class_<EnumValueNode, Node>(module, "EnumValue", "One enumerator.")
        .def_property_readonly(
            "value", [](const EnumValueNode& node) { return As<IEnumValue>(node).IntValue(); }, "Its value.")
        .def_property_readonly(
            "value_text", [](const EnumValueNode& node) { return ToUtf8(As<IEnumValue>(node).Value()); },
            "The initializer as written; '' without one.");
}

// Reads each property through IFunction, for functions and function pointers alike. The list
// properties go through WrapAll and `return_type` through Wrap, so a missing return type becomes
// None. For `int f(int a, char b)`, `parameters` holds two entries and the `int` is found only in
// `return_type`.
void BindFunctions(py::module_& module)
{
    py::class_<FunctionNode, Node>(module, "Function",
                                   "A function, or the type a function pointer points to.")
        .def_property_readonly(
            "parameters",
            [](const FunctionNode& node) { return WrapAll(node, As<IFunction>(node).Parameters()); },
            "The parameters in order; the return value is not among them.")
        .def_property_readonly(
            "return_type",
            [](const FunctionNode& node) { return Wrap(node.tree, As<IFunction>(node).ReturnType()); },
            "The return value as a parameter of direction 'return'; None for a templated function.")
        .def_property_readonly(
            "calling_convention",
            [](const FunctionNode& node) { return EnumeratorName(As<IFunction>(node).CallingConvention()); },
            "'Cdecl', 'StdCall', 'FastCall', 'ThisCall' or 'Winapi'.")
        .def_property_readonly(
            "overloads",
            [](const FunctionNode& node) { return WrapAll(node, As<IFunction>(node).Overloads()); },
            "The later declarations of the same name in the same scope.")
        .def_property_readonly(
            "is_variadic", [](const FunctionNode& node) { return As<IFunction>(node).IsVariadic(); },
            "True when the parameters end with '...'.")
        .def_property_readonly(
            "has_prototype", [](const FunctionNode& node) { return As<IFunction>(node).HasPrototype(); },
            "False for a C declaration with an empty parameter list, 'int f();'.")
        .def_property_readonly(
            "is_noreturn", [](const FunctionNode& node) { return As<IFunction>(node).IsNoReturn(); },
            "True when declared not to return (__declspec(noreturn), _Noreturn).")
        .def_property_readonly("is_inline",
                               [](const FunctionNode& node) { return As<IFunction>(node).IsInline(); })
        .def_property_readonly("is_virtual",
                               [](const FunctionNode& node) { return As<IFunction>(node).IsVirtual(); })
        .def_property_readonly("is_pure",
                               [](const FunctionNode& node) { return As<IFunction>(node).IsPure(); })
        .def_property_readonly(
            "is_const", [](const FunctionNode& node) { return As<IFunction>(node).IsConst(); },
            "A const member function.")
        .def_property_readonly("is_constructor",
                               [](const FunctionNode& node) { return As<IFunction>(node).IsConstructor(); })
        .def_property_readonly("is_destructor",
                               [](const FunctionNode& node) { return As<IFunction>(node).IsDestructor(); })
        .def_property_readonly("is_templated",
                               [](const FunctionNode& node) { return As<IFunction>(node).IsTemplated(); });
}

// Binds one class for three kinds. Properties that make sense for parameters alone (`direction`,
// `annotations`, `optional`, `count`, `count_in_bytes`) give None for the rest instead of raising,
// so a script can read them without checking `kind`.
void BindVariables(py::module_& module)
{
    // Two properties tell apart the places where const can stand. `const int* p` has
    // `type_is_const` true and `pointer_is_const` false; for `int* const p` it is the other way
    // round.
    py::class_<VariableNode, Node>(module, "Variable",
                                   "A variable, record member, constant, typedef or parameter.")
        .def_property_readonly(
            "type",
            [](const VariableNode& node)
            { return Wrap(node.tree, As<IVariable>(node).Type()->Definition()); },
            "The definition of its type.")
        .def_property_readonly(
            "type_is_const", [](const VariableNode& node) { return As<IVariable>(node).Type()->IsConst(); },
            "Whether the type itself was declared const ('const int').")
        .def_property_readonly(
            "pointer_is_const", [](const VariableNode& node) { return As<IVariable>(node).IsConst(); },
            "Whether the declarator's pointer marks carry const ('int* const p').")
        .def_property_readonly(
            "pointers",
            [](const VariableNode& node) { return ToUtf8(As<IVariable>(node).PointersAndReferences()); },
            "One '*' per pointer mark and one '&' per reference mark, in declaration order.")
        .def_property_readonly(
            "array",
            [](const VariableNode& node) -> std::optional<std::vector<std::int32_t>>
            {
                const auto dimensions = As<IVariable>(node).ArrayDimensions();
                // No dimensions at all gives None, so a script can test for an array without
                // looking at a length.
                if (!dimensions)
                {
                    return std::nullopt;
                }
                // Copied into a vector of a plain integer type, which pybind11 turns into a Python
                // list: `int a[2][3]` gives [2, 3].
                return std::vector<std::int32_t>(dimensions->begin(), dimensions->end());
            },
            "The array dimensions in order; None when it is no array.")
        .def_property_readonly(
            "bitfield", [](const VariableNode& node) { return As<IVariable>(node).Bitfield(); },
            "The bit-field width; None when it is no bit-field.")
        .def_property_readonly(
            "value", [](const VariableNode& node) { return Value(As<IVariable>(node)); },
            "The constant's value; None when it has none.")
        .def_property_readonly(
            "value_text", [](const VariableNode& node) { return ToUtf8(As<IVariable>(node).ValueString()); },
            "The initializer as written; '' without one.")
        .def_property_readonly(
            "constant_type",
            [](const VariableNode& node) { return ToUtf8(As<IVariable>(node).ConstantType()); },
            "The C type of an integer constant's value ('HRESULT', 'unsigned int'); '' without one.")
        .def_property_readonly(
            "const_marks",
            [](const VariableNode& node)
            {
                const IVariable& variable = As<IVariable>(node);
                std::vector<std::size_t> marks;
                // The text of the marks has one code unit per mark, so its length is the number of
                // marks and an index into it names one. `char* const* const` has the marks `**`,
                // both const, and gives [0, 1].
                for (std::size_t index = 0; index < variable.PointersAndReferences().size(); ++index)
                {
                    if (variable.IsMarkConst(index))
                    {
                        marks.push_back(index);
                    }
                }
                return marks;
            },
            "The positions in pointers of the marks that carry const ('char* const*' gives [0]).")
        .def_property_readonly("is_static",
                               [](const VariableNode& node) { return As<IVariable>(node).IsStatic(); })
        .def_property_readonly(
            "declared_alignment",
            [](const VariableNode& node) { return As<IVariable>(node).DeclaredAlignment(); },
            "What __declspec(align(N)) asked for; None without one.")
        .def_property_readonly(
            "pointer_width", [](const VariableNode& node) { return As<IVariable>(node).PointerWidth(); },
            "4 for __ptr32, 8 for __ptr64 on its own pointer; None otherwise.")
        .def_property_readonly(
            "pointer_to_array",
            [](const VariableNode& node) { return As<IVariable>(node).IsPointerToArray(); },
            "True for 'int (*p)[4]': one pointer to an array of the dimensions.")
        .def_property_readonly(
            "direction",
            [](const VariableNode& node) -> std::optional<std::string>
            {
                // A variable or typedef is no IFunctionParameter, so the pointer cast gives null
                // for it; a reference cast would raise here.
                const auto* parameter = dynamic_cast<const IFunctionParameter*>(&node.Definition());
                if (parameter == nullptr)
                {
                    return std::nullopt;
                }
                return DirectionName(parameter->Direction());
            },
            "A parameter's direction ('in', 'out', 'inout', 'return'); None for other kinds.")
        .def_property_readonly(
            "guid",
            [](const VariableNode& node) -> std::optional<std::string>
            {
                const std::optional<Guid> guid = As<IVariable>(node).GuidValue();
                // The text is made only when there is a GUID, and the explicit optional type lets
                // both branches agree.
                return guid ? std::optional<std::string>(guid->ToString()) : std::nullopt;
            },
            "The GUID a DEFINE_GUID call declares it with, as '{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}'; "
            "None for any other variable.")
        .def_property_readonly(
            "annotations",
            [](const VariableNode& node) -> std::optional<std::vector<std::string>>
            {
                const auto* parameter = dynamic_cast<const IFunctionParameter*>(&node.Definition());
                if (parameter == nullptr)
                {
                    return std::nullopt;
                }
                // A parameter without annotations returns this list empty, which differs from the
                // None given above to something that is no parameter.
                std::vector<std::string> texts;
                for (const std::u16string_view annotation : parameter->Annotations())
                {
                    // Converted one by one into strings of their own, so the result does not
                    // depend on the views into the parameter's text.
                    texts.push_back(ToUtf8(annotation));
                }
                return texts;
            },
            "A parameter's annotations as written ['_In_reads_(n)']; None for other kinds.")
        .def_property_readonly(
            "optional",
            [](const VariableNode& node) -> std::optional<bool>
            {
                const auto* parameter = dynamic_cast<const IFunctionParameter*>(&node.Definition());
                // Three answers are possible: True, False, and None when the annotations do not
                // say. Code in Python that tests only for truth treats the last two alike.
                return parameter == nullptr ? std::nullopt : parameter->IsOptional();
            },
            "Whether a parameter's annotations let it be null; None when none says, and for other kinds.")
        .def_property_readonly(
            "count",
            [](const VariableNode& node) -> std::optional<std::string>
            {
                const auto* parameter = dynamic_cast<const IFunctionParameter*>(&node.Definition());
                // An empty expression stands for "no count". The null test must come first, since
                // the right-hand side reads through the pointer.
                if (parameter == nullptr || parameter->CountExpression().empty())
                {
                    return std::nullopt;
                }
                return ToUtf8(parameter->CountExpression());
            },
            "The buffer size a parameter's annotations give ('cch * 2'); None without one.")
        .def_property_readonly(
            "count_in_bytes",
            [](const VariableNode& node) -> std::optional<bool>
            {
                const auto* parameter = dynamic_cast<const IFunctionParameter*>(&node.Definition());
                // The same condition as in `count`, so the two properties are None together;
                // without it a parameter with no count would report False and seem to count
                // elements.
                if (parameter == nullptr || parameter->CountExpression().empty())
                {
                    return std::nullopt;
                }
                return parameter->IsCountInBytes();
            },
            "True when count counts bytes, False when elements; None without a count.");
}

// Reads one more declaration with the parser that the tree's parse left behind, then wraps the
// result in a small tree of its own. The text arrives from Python as UTF-8 and is converted to the
// parser's wide text.
py::object ParseFunction(const NamespaceNode& root, const std::string& declaration)
{
    // The function's position lies in its own text, which the parse's line map does not cover, so
    // it is wrapped in a tree without one: it has no header and line.
    const Tree& parse = root.tree->Parse();
    // The line map of the new tree is left as it is created. That is how File and Line come to
    // give None for the function.
    auto tree = std::make_shared<Tree>();
    tree->root = parse.root;
    // Copied so that sizes asked of the function's types are worked out for the same target as in
    // the parse.
    tree->target = parse.target;
    // Holds on to the tree that owns the parser. If `root` itself came from such a small tree, its
    // origin is taken over instead of that tree, so links stay one step long: parsing from A gives
    // a tree with origin A, and parsing again from a namespace reached through that one gives
    // origin A too.
    tree->origin = root.tree->origin == nullptr ? root.tree : root.tree->origin;
    // Definitions reached from the function, such as its parent and parameters, are wrapped with
    // this tree as well, since the accessors pass the node's tree on. A null result becomes None.
    return Wrap(tree, parse.parser.ParseFunction(FromUtf8(declaration)));
}

// Reads the messages from the tree that Parse returns and not from the node's own, so a namespace
// reached through a function of ParseFunction reports those of the parse too.
py::list Diagnostics(const NamespaceNode& root)
{
    py::list result;
    for (const Diagnostic& diagnostic : root.tree->Parse().parser.Diagnostics())
    {
        py::dict entry;
        // Only two words are possible: whatever is not an Error is reported as a warning.
        entry["severity"] = diagnostic.severity == DiagnosticSeverity::Error ? "error" : "warning";
        // `py::none` is widened to `py::object` by hand because the conditional needs one type for
        // both branches and `py::cast` returns a `py::object`.
        entry["file"] =
            diagnostic.header.empty() ? py::object(py::none()) : py::cast(ResolveHostPath(diagnostic.header));
        // Passed on as a number without the change of 0 to None that Line makes, so scripts should
        // look at `file` to learn whether there is a place.
        entry["line"] = diagnostic.line;
        entry["message"] = ToUtf8(diagnostic.message);
        result.append(entry);
    }
    return result;
}

// Writes the whole parse from its own root, whichever namespace it is called on.
py::bytes Json(const NamespaceNode& root)
{
    const Tree& parse = root.tree->Parse();
    DefinitionsJsonOptions options;
    options.target = parse.target;
    options.headers = parse.headers;
    // The options only point to the line map and the diagnostics. Both belong to the parse, which
    // `root` keeps alive until the writing is done.
    options.locations = &parse.lines;
    options.diagnostics = &parse.parser.Diagnostics();
    std::ostringstream document;
    {
        // Lets other Python threads run during the writing. No Python object may be touched until
        // the closing brace, where the lock is taken again; that is why the document goes into a
        // C++ stream and the bytes object is made after the block.
        py::gil_scoped_release unlocked;
        WriteDefinitionsJson(*parse.root, document, options);
    }
    // Returned as bytes, so Python neither decodes nor changes what was written.
    return py::bytes(document.str());
}

// Registers the built-in types and the namespaces. BindMacros later adds more properties to the
// Namespace class made here, so this has to run before it.
void BindNamespaces(py::module_& module)
{
    py::class_<StandardTypeNode, Node>(module, "StandardType", "A built-in type.")
        .def_property_readonly(
            "type",
            [](const StandardTypeNode& node) { return ToUtf8(DisplayName(As<IStandardType>(node).Type())); },
            "Its display name ('int', 'wchar_t', '__ptr64', ...).")
        .def_property_readonly("is_unsigned", [](const StandardTypeNode& node)
                               { return As<IStandardType>(node).IsUnsigned(); })
        .def_property_readonly("is_long",
                               [](const StandardTypeNode& node) { return As<IStandardType>(node).IsLong(); })
        .def_property_readonly(
            "is_signed", [](const StandardTypeNode& node) { return As<IStandardType>(node).IsSigned(); },
            "True for 'signed char', a type of its own beside char.");
    py::class_<NamespaceNode, Node>(module, "Namespace", "A namespace; the root of a parse is one.")
        .def(
            "find",
            [](const NamespaceNode& node, const std::string& name) -> py::object
            {
                // The search starts at the root even when it is called on a nested namespace: on
                // `::N`, the name `S` means `::S`, and `::N::S` has to be given in full.
                const auto root = NamespaceNavigator::GetRootNamespace(node.Definition());
                // Types are tried first, then functions, then namespaces, and the first hit is
                // returned. C and C++ let a struct and a function share a name, as `struct stat`
                // and `stat()` do; for such a name the type is returned and hides the function.
                if (auto type = root->FindType(std::string_view(name)))
                {
                    return Wrap(node.tree, type);
                }
                if (auto function = root->FindFunction(std::string_view(name)))
                {
                    return Wrap(node.tree, function);
                }
                // The last attempt needs no test of its own, because Wrap turns a null pointer
                // into None.
                return Wrap(node.tree, root->FindNamespace(std::string_view(name)));
            },
            py::arg("full_name"),
            "The type, function or namespace of the tree with this full name ('::N::S'; the leading '::' "
            "may be left out); None if there is none.")
        .def("parse_function", &ParseFunction, py::arg("declaration"),
             "One more function declaration ('int N::f(int);') read against the types of this tree's "
             "parse; its qualifier names its parent. The tree does not change.")
        .def_property_readonly(
            "target", [](const NamespaceNode& node) { return TargetName(node.tree->target); },
            "The parse's layout target, 'x86' or 'x64'.")
        .def_property_readonly("diagnostics", &Diagnostics,
                               "What the parse reported besides its tree, in order: dicts with 'severity' "
                               "('error' or 'warning'), 'file' (None without a place), 'line' and 'message'.")
        .def("json", &Json,
             "The tree as the JSON document 'vantrel-definitions' (docs/json-format.md), the same bytes "
             "`vantrel parse --json` writes for the same parse.");
}

// A macro of a tree, with the tree that keeps it.
struct MacroNode
{
    // Also passed to Wrap for the definition that an alias names, so that definition reads the
    // same line map and target as the rest of the tree.
    std::shared_ptr<const Tree> tree;
    std::shared_ptr<const IMacro> macro;
};

// The value of a macro: an int, a str or a float by its kind; None for the other kinds.
py::object MacroValue(const MacroNode& node)
{
    const IMacro& macro = *node.macro;
    // The test asks whether the optional holds a number, not whether the number is nonzero, so a
    // macro defined as 0 gives 0 and not None. The same goes for 0.0 below.
    if (const std::optional<MacroInteger> integer = macro.IntegerValue())
    {
        // Each alternative of the variant goes to `py::int_` in its own type, so no conversion to
        // a common C++ type can change the number on the way.
        return std::visit([](auto value) -> py::object { return py::int_(value); }, *integer);
    }
    if (const std::optional<double> floating = macro.FloatingValue())
    {
        return py::float_(*floating);
    }
    // Strings are recognised by kind and not by their text, so a macro defined as `""` gives an
    // empty str rather than None.
    if (macro.Kind() == MacroKind::String || macro.Kind() == MacroKind::WideString)
    {
        return py::str(ToUtf8(macro.StringValue()));
    }
    // Reached by aliases, function-like macros and texts without a value; `kind` tells them apart.
    return py::none();
}

// The text of a macro accessor, or None where it is empty.
std::optional<std::string> OptionalText(const std::u16string& text)
{
    // Suits only texts for which empty means missing. MacroValue does not use it, because an empty
    // string is a real value there.
    return text.empty() ? std::nullopt : std::optional<std::string>(ToUtf8(text));
}

// Registers the macro class and then adds the macro lookups to Namespace, which must already exist
// in the module.
void BindMacros(py::module_& module)
{
    // MacroNode has no base class here, so a Macro is no Definition in Python: it has no `parent`,
    // `members` or `full_name`.
    py::class_<MacroNode>(module, "Macro",
                          "A macro defined at the end of the headers. Holding it keeps the tree alive.")
        .def_property_readonly("name", [](const MacroNode& node) { return ToUtf8(node.macro->Name()); })
        .def_property_readonly(
            "file",
            [](const MacroNode& node) -> std::optional<std::string> {
                // The path comes from the macro itself, whereas File asks the tree's line map for
                // a definition's place.
                return node.macro->FilePath().empty() ? std::nullopt
                                                      : std::optional(ToHostPath(node.macro->FilePath()));
            },
            "The header of its definition; None for a -D or msvc symbol.")
        .def_property_readonly(
            "line",
            [](const MacroNode& node) -> std::optional<std::int64_t> {
                return node.macro->LineNumber() == 0 ? std::nullopt : std::optional(node.macro->LineNumber());
            },
            "The 1-based line of its definition; None where file is None.")
        .def_property_readonly("is_function_like",
                               [](const MacroNode& node) { return node.macro->IsFunctionLike(); })
        .def_property_readonly(
            "parameters",
            [](const MacroNode& node)
            {
                // An empty list does not tell `#define F() x` from `#define F x`;
                // `is_function_like` does.
                std::vector<std::string> names;
                for (const std::u16string& parameter : node.macro->Parameters())
                {
                    names.push_back(ToUtf8(parameter));
                }
                return names;
            },
            "The parameter names of a function-like macro ('...' last for a variadic one); [] otherwise.")
        .def_property_readonly("is_variadic", [](const MacroNode& node) { return node.macro->IsVariadic(); })
        .def_property_readonly(
            "text", [](const MacroNode& node) { return ToUtf8(node.macro->ReplacementText()); },
            "The replacement text as written, trimmed.")
        .def_property_readonly(
            "kind", [](const MacroNode& node) { return std::string(EnumeratorName(node.macro->Kind())); },
            "'Integer', 'String', 'WideString', 'Character', 'Floating', 'Alias', 'NotAValue' or "
            "'FunctionLike'.")
        .def_property_readonly("value", &MacroValue,
                               "The int, str or float the text is by its kind; None for the other kinds.")
        .def_property_readonly(
            "constant_type", [](const MacroNode& node) { return OptionalText(node.macro->ConstantType()); },
            "The C type of an integer, character or floating value; None otherwise.")
        .def_property_readonly(
            "target", [](const MacroNode& node) { return Wrap(node.tree, node.macro->AliasTarget()); },
            "The definition an alias names; None otherwise.")
        .def_property_readonly(
            "reason", [](const MacroNode& node) { return OptionalText(node.macro->NotAValueReason()); },
            "Why the text has no value; None for a macro with one.")
        .def("__repr__",
             [](const MacroNode& node) { return "<vantrel.Macro " + ToUtf8(node.macro->Name()) + ">"; });
    // Fetches the class object that BindNamespaces registered instead of declaring the class
    // again, since pybind11 refuses to register one C++ type twice. Borrowing takes a reference of
    // its own beside the one the module holds.
    auto namespaces = py::reinterpret_borrow<py::class_<NamespaceNode, Node>>(module.attr("Namespace"));
    namespaces
        .def_property_readonly(
            "macros",
            [](const NamespaceNode& node)
            {
                py::list macros;
                // Taken from the root, so each namespace of a tree gives the same complete list
                // and not just macros near it.
                for (const std::shared_ptr<const IMacro>& macro :
                     NamespaceNavigator::GetRootNamespace(node.Definition())->Macros())
                {
                    macros.append(py::cast(MacroNode{node.tree, macro}));
                }
                return macros;
            },
            "The macros defined at the end of the headers, in the order of their definitions.")
        .def(
            "find_macro",
            [](const NamespaceNode& node, const std::string& name) -> py::object
            {
                const auto macro =
                    NamespaceNavigator::GetRootNamespace(node.Definition())->FindMacro(FromUtf8(name));
                // Null is tested here because Wrap, which does this for definitions, does not take
                // macros.
                return macro == nullptr ? py::none() : py::cast(MacroNode{node.tree, macro});
            },
            py::arg("name"), "The macro with this name at the end of the headers; None if there is none.")
        .def_property_readonly(
            "encoding_pairs",
            [](const NamespaceNode& node)
            {
                py::list pairs;
                for (const EncodingPair& pair :
                     NamespaceNavigator::GetRootNamespace(node.Definition())->EncodingPairs())
                {
                    // A name such as MessageBox comes with its ANSI definition, MessageBoxA,
                    // second and its wide one, MessageBoxW, third. Wrap would put None in the
                    // place of a null definition.
                    pairs.append(py::make_tuple(ToUtf8(pair.name), Wrap(node.tree, pair.ansi),
                                                Wrap(node.tree, pair.wide)));
                }
                return pairs;
            },
            "The names the headers offer in either encoding: (name, ansi definition, wide definition) "
            "tuples.");
}

} // namespace

// The one place where a definition becomes a Python object. Accessors pass on the tree of their
// node and may pass null, so they need no test of their own. The node shares ownership of the
// tree, which is what keeps it alive while Python holds the object.
py::object Wrap(const std::shared_ptr<const Tree>& tree, std::shared_ptr<const IDefinition> definition)
{
    if (definition == nullptr)
    {
        return py::none();
    }
    // Read before the next line moves the pointer into the node; after the move `definition` is
    // null and must not be used.
    const DefinitionKind kind = definition->Kind();
    Node node{tree, std::move(definition)};
    if (IsRecord(kind))
    {
        // `py::cast` goes by the type written here, so naming the subclass is what gives the
        // Python object its class and properties. Returning the plain node would leave it with the
        // common ones only.
        return py::cast(RecordNode{node});
    }
    // These groupings are what the `As` calls in the bindings rely on: a kind moved to another
    // node type would make their casts throw.
    switch (kind)
    {
    case DefinitionKind::Enum:
        return py::cast(EnumNode{node});
    case DefinitionKind::EnumValue:
        return py::cast(EnumValueNode{node});
    case DefinitionKind::Function:
    case DefinitionKind::FunctionPointer:
        return py::cast(FunctionNode{node});
    case DefinitionKind::Variable:
    case DefinitionKind::Typedef:
    case DefinitionKind::FunctionParameter:
        return py::cast(VariableNode{node});
    case DefinitionKind::Namespace:
        return py::cast(NamespaceNode{node});
    case DefinitionKind::StandardType:
        return py::cast(StandardTypeNode{node});
    default:
        // The kinds named in KindName are handled above, so this serves a kind without a class of
        // its own, which still gets the common properties of Definition.
        return py::cast(node);
    }
}

// Tells Win64 from the rest: a target added to LayoutTarget would be called `x86` until it is
// given a case here.
const char* TargetName(LayoutTarget target)
{
    return target == LayoutTarget::Win64 ? "x64" : "x86";
}

// The order matters at both ends. BindBase comes first because the classes of the definition kinds
// name Node as their base, and BindMacros comes after BindNamespaces because it extends the class
// made there. The four calls between BindBase and BindNamespaces do not depend on one another.
void BindDefinitions(py::module_& module)
{
    BindBase(module);
    BindRecords(module);
    BindEnums(module);
    BindFunctions(module);
    BindVariables(module);
    BindNamespaces(module);
    BindMacros(module);
}

} // namespace VantrelPython
