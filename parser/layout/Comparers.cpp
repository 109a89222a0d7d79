// Whether two definitions, types, variables or functions denote the same thing for a binding:
// by full name and by the decorations of a variable, never by the names of variables and
// parameters or by calling conventions.
#include "vantrel/parser/Layout.h"
#include "vantrel/parser/NamespaceNavigator.h"

#include <algorithm>

namespace Vantrel::Parser
{

bool VariableTypeComparer::AreTypesEqual(const IDefinition& definition1, const IDefinition& definition2)
{
    const auto* standard1 = dynamic_cast<const IStandardType*>(&definition1);
    const auto* standard2 = dynamic_cast<const IStandardType*>(&definition2);
    if (standard1 != nullptr && standard2 != nullptr)
    {
        // f(int) and f(unsigned int) differ, and so do `long` and `long long`.
        return standard1->Type() == standard2->Type() && standard1->IsUnsigned() == standard2->IsUnsigned() &&
               standard1->IsLong() == standard2->IsLong();
    }
    // Also reached when just one side is a standard type. Two separate objects with the same full
    // name count as equal, and no typedef is followed here.
    return NamespaceNavigator::GetNamespaceOfDefinition(definition1) ==
           NamespaceNavigator::GetNamespaceOfDefinition(definition2);
}

bool VariableTypeComparer::AreTypesEqual(const IType& type1, const IType& type2)
{
    // Both types must have a definition, because the pointers are dereferenced without a test once
    // the const flags agree.
    return type1.IsConst() == type2.IsConst() && AreTypesEqual(*type1.Definition(), *type2.Definition());
}

bool VariableTypeComparer::AreTypesEqual(const IVariable& variable1, const IVariable& variable2)
{
    if (variable1.IsArray() != variable2.IsArray())
    {
        return false;
    }
    if (variable1.IsArray())
    {
        const auto dimensions1 = variable1.ArrayDimensions();
        const auto dimensions2 = variable2.ArrayDimensions();
        // A missing dimension list and an empty one count alike, so an array without dimensions
        // equals only another one without them. Once the two flags agree, a false empty1 means
        // that both lists can be dereferenced below.
        const bool empty1 = !dimensions1 || dimensions1->empty();
        const bool empty2 = !dimensions2 || dimensions2->empty();
        if (empty1 != empty2)
        {
            return false;
        }
        // The form of std::equal with both end iterators also compares the lengths: {2, 3} and {2}
        // differ, and nothing is read past the shorter list.
        if (!empty1 &&
            !std::equal(dimensions1->begin(), dimensions1->end(), dimensions2->begin(), dimensions2->end()))
        {
            return false;
        }
    }
    if (variable1.IsConst() != variable2.IsConst())
    {
        return false;
    }
    // The whole sequence has to match, not just the number of pointers: "*" and "*&" differ.
    if (variable1.PointersAndReferences() != variable2.PointersAndReferences())
    {
        return false;
    }
    return AreTypesEqual(*variable1.Type(), *variable2.Type());
}

// The functions' own names are not compared, so a caller looking for a matching overload must
// check the name itself.
bool FunctionComparer::AreEqual(const IFunction& function1, const IFunction& function2)
{
    const auto return1 = function1.ReturnType();
    const auto return2 = function2.ReturnType();
    // Two functions without a return type agree on this point; one with and one without differ.
    // The first test also ensures that return2 is not null when the second dereferences it.
    if ((return1 == nullptr) != (return2 == nullptr) ||
        (return1 != nullptr && !VariableTypeComparer::AreTypesEqual(*return1, *return2)))
    {
        return false;
    }
    const DefinitionList<IFunctionParameter> parameters1 = function1.Parameters();
    const DefinitionList<IFunctionParameter> parameters2 = function2.Parameters();
    if (parameters1.size() != parameters2.size())
    {
        return false;
    }
    // Parameters are matched by position; the size check above keeps i valid for both lists.
    for (std::size_t i = 0; i < parameters1.size(); ++i)
    {
        if (!VariableTypeComparer::AreTypesEqual(*parameters1[i], *parameters2[i]))
        {
            return false;
        }
    }
    return true;
}

} // namespace Vantrel::Parser
