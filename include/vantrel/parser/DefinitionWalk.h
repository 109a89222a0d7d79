// What each definition of a tree holds and what it refers to, and the name of each kind: the one
// answer that every writer of a tree walks by (the JSON document, the CLI's outline, a host's own
// dump), so that two writers cannot disagree about which definitions a tree has.
#pragma once

#include "vantrel/parser/Definitions.h"
#include "vantrel/parser/Export.h"

namespace Vantrel::Parser
{

// Receives the edges of one definition from VisitEdges.
class VANTREL_PARSER_API IDefinitionEdges
{
public:
    virtual ~IDefinitionEdges();
    // A definition that the visited one holds, in this order: the members of a namespace, class,
    // struct, interface or union (in declaration order, every kind); the values of an enum; the
    // return value (when there is one), the parameters and the overloads of a function or
    // function pointer.
    virtual void OnHeld(const IDefinition& held) = 0;
    // A definition that the visited one refers to without holding it, in this order: the bases of
    // a class, struct or interface; the base type of an enum (`enum E : unsigned char`); the type's
    // definition of a variable, typedef, parameter or return value.
    virtual void OnReferred(const IDefinition& referred) = 0;
};

// Calls `edges` once for every definition that `definition` holds or refers to; a built-in type or
// an enum value has none. Following OnHeld from the root reaches the tree, every definition that a
// namespace, record, enum or function holds; OnReferred also leads out of it, to built-in types, the
// function types behind delegate typedefs and unnamed records reachable only as a member's type.
VANTREL_PARSER_API void VisitEdges(const IDefinition& definition, IDefinitionEdges& edges);

// The name of a kind in the JSON document and the outline: "namespace", "class", "struct",
// "interface", "union", "enum", "enumValue", "function", "functionPointer", "variable", "typedef",
// "standardType" or "functionParameter"; empty for a value outside the enumeration.
VANTREL_PARSER_API const char* KindName(DefinitionKind kind);

} // namespace Vantrel::Parser
