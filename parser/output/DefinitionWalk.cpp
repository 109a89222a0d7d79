// The edges of a definition, told by one type switch, and the names of the kinds.
#include "vantrel/parser/DefinitionWalk.h"

namespace Vantrel::Parser
{

namespace
{

// Hands what one definition holds and refers to on to the receiver.
class EdgeSwitch : public ISwitchOnType
{
public:
    explicit EdgeSwitch(IDefinitionEdges& edges) : mEdges(edges) {}

    // Class, struct and interface share one path, so a rule added to Record reaches all three.
    // Unions and namespaces report only their members.
    void OnClass(const IClassStructBase& definition) override { Record(definition); }
    void OnStruct(const IClassStructBase& definition) override { Record(definition); }
    void OnInterface(const IInterface& definition) override { Record(definition); }
    void OnUnion(const IUnion& definition) override { Members(*definition.Members()); }
    void OnNamespace(const INamespace& definition) override { Members(*definition.Members()); }
    void OnEnum(const IEnum& definition) override
    {
        for (const std::shared_ptr<const IEnumValue>& value : definition.Members())
        {
            mEdges.OnHeld(*value);
        }
        // An enum without a declared base type reports no reference at all; the JSON writer turns
        // that empty list into a null baseType.
        if (const std::shared_ptr<const IDefinition> base = definition.BaseType())
        {
            mEdges.OnReferred(*base);
        }
    }
    // Enum values and built-in types are leaves: a walk ends at them.
    void OnEnumValue(const IEnumValue&) override {}
    void OnStandardType(const IStandardType&) override {}
    // The order is a contract: return value, parameters, overloads. FunctionEdges in the JSON
    // writer splits the held ids by position, so `int f(char)` with one overload must give return,
    // parameter, overload. With overloads ahead of parameters, its count of parameters would stop
    // at zero.
    void OnFunction(const IFunction& function) override
    {
        if (const std::shared_ptr<const IFunctionParameter> returned = function.ReturnType())
        {
            mEdges.OnHeld(*returned);
        }
        for (const std::shared_ptr<const IFunctionParameter>& parameter : function.Parameters())
        {
            mEdges.OnHeld(*parameter);
        }
        for (const std::shared_ptr<const IFunction>& overload : function.Overloads())
        {
            mEdges.OnHeld(*overload);
        }
    }
    void OnVariable(const IVariable& variable) override { Type(variable); }
    void OnTypedef(const ITypedef& definition) override { Type(definition); }
    void OnFunctionParameter(const IFunctionParameter& parameter) override { Type(parameter); }

private:
    void Record(const IClassStructBase& definition)
    {
        // Bases are referred to, not held, since a record does not own them.
        for (const std::shared_ptr<const IInheritedType>& base : definition.BaseClasses())
        {
            mEdges.OnReferred(*base->Type());
        }
        Members(*definition.Members());
    }
    void Members(const IScope& scope)
    {
        for (const std::shared_ptr<const IDefinition>& member : scope.Definitions())
        {
            mEdges.OnHeld(*member);
        }
    }
    // Reports exactly one reference, the definition the type names directly: a typedef is passed
    // on as itself, not unfolded. The JSON writer reads entry 0 of a variable's references without
    // checking for an empty list.
    void Type(const IVariable& variable) { mEdges.OnReferred(*variable.Type()->Definition()); }

    IDefinitionEdges& mEdges;
};

} // namespace

IDefinitionEdges::~IDefinitionEdges() = default;

// Goes one level deep and remembers nothing. A receiver that follows references must track what it
// has visited, because `struct N { N* next; };` leads from N to its member and back to N.
void VisitEdges(const IDefinition& definition, IDefinitionEdges& edges)
{
    EdgeSwitch edgeSwitch(edges);
    definition.SwitchOnType(edgeSwitch);
}

// The JSON writer puts these names between quotes unescaped, so they must stay free of characters
// that JSON escapes.
const char* KindName(DefinitionKind kind)
{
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
        return "enumValue";
    case DefinitionKind::Namespace:
        return "namespace";
    case DefinitionKind::StandardType:
        return "standardType";
    case DefinitionKind::Variable:
        return "variable";
    case DefinitionKind::Typedef:
        return "typedef";
    case DefinitionKind::FunctionParameter:
        return "functionParameter";
    case DefinitionKind::Function:
        return "function";
    case DefinitionKind::FunctionPointer:
        return "functionPointer";
    }
    // Reached only by a value outside the listed kinds; the result is never null.
    return "";
}

} // namespace Vantrel::Parser
