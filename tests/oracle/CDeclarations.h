// C declarations written from the facts of a tree: the type of a variable, parameter, return value
// or typedef with every typedef resolved, down to built-in types, record and enum tags and function
// types with their calling conventions, as a declarator around a given name. What the tree cannot
// say in C (a reference, an unnamed record with no name to reach it by) raises CannotState.
#pragma once

#include "vantrel/parser/Definitions.h"

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>

namespace VantrelTest
{

// A fact of the tree that has no C spelling; the message says why.
class CannotState : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class CDeclarationWriter
{
public:
    // `callingConventions`: write each function type's calling convention (only the x86 compiler
    // tells them apart; the x64 one takes every keyword as the one convention there is).
    explicit CDeclarationWriter(bool callingConventions) : mCallingConventions(callingConventions) {}

    // How to name a record or enum of the tree ("struct _GUID", "enum _SID_NAME_USE", or the
    // typedef name of one without a tag); a record with no spelling is named by its tag.
    void SetSpelling(const Vantrel::Parser::IDefinition& record, std::string spelling);
    // Marks a record or enum that nothing in C can name.
    void SetUnnamed(const Vantrel::Parser::IDefinition& record);

    // The declaration of `name` with the type of `variable` (its own pointer marks, constness and
    // array dimensions over its type). `keepTopConst` false drops the constness of the outermost
    // level, which an rvalue does not have.
    std::string Variable(const Vantrel::Parser::IVariable& variable, const std::string& name,
                         bool keepTopConst = true) const;
    // The declaration of `name` as a function of the type of `function`.
    std::string Function(const Vantrel::Parser::IFunction& function, const std::string& name) const;

private:
    // The qualifiers a declaration puts on the type it names.
    struct Qualifiers
    {
        bool isConst = false;
        bool isVolatile = false;
    };

    std::string Declarator(const Vantrel::Parser::IVariable& variable, const std::string& inner,
                           Qualifiers added, bool keepTopConst) const;
    std::string Base(const Vantrel::Parser::IDefinition& type, Qualifiers qualifiers,
                     const std::string& declarator) const;
    std::string FunctionType(const Vantrel::Parser::IFunction& function, const std::string& declarator) const;
    std::string Parameters(const Vantrel::Parser::IFunction& function) const;
    std::string RecordSpelling(const Vantrel::Parser::IDefinition& record) const;

    bool mCallingConventions;
    // By definition identity; an empty spelling marks a record nothing can name.
    std::map<std::uintptr_t, std::string> mSpellings;
};

// True for the built-in type by which the tree marks a variadic function's `...`.
bool IsEllipsis(const Vantrel::Parser::IFunctionParameter& parameter);

} // namespace VantrelTest
