// Full names of definitions: names joined by "::" and rooted with a leading "::" ("::N::S"), the
// root namespace contributing nothing. These are the names under which a parse registers its
// types and by which IRootNamespace finds them.
#pragma once

#include "vantrel/parser/Definitions.h"
#include "vantrel/parser/Export.h"

#include <memory>
#include <string>
#include <string_view>

namespace Vantrel::Parser
{

class VANTREL_PARSER_API NamespaceNavigator
{
public:
    // True when `name` has at least two characters and begins with "::".
    static bool IsRooted(std::u16string_view name);
    // `name` unchanged when rooted, else "::" followed by it.
    static std::u16string RootName(std::u16string_view name);
    // `typeName` unchanged when rooted; else `namespaceName`, "::" unless that is empty or already
    // ends with "::", and `typeName`.
    static std::u16string Combine(std::u16string_view namespaceName, std::u16string_view typeName);
    // The text before the last "::"; empty when there is none.
    static std::u16string Parent(std::u16string_view namespaceName);
    // The names from the top of the parent chain down to `definition`, joined by "::" with an empty
    // name at the top: "" for the root, "::N" for a namespace N under it, "::N::S" for S inside N,
    // "::" for an anonymous namespace directly under the root.
    static std::u16string GetNamespaceOfDefinition(const IDefinition& definition);
    // The topmost definition of the parent chain, when it is a root namespace; else null.
    static std::shared_ptr<const IRootNamespace> GetRootNamespace(const IDefinition& definition);
    // `definition` itself when it is a namespace, else the nearest enclosing namespace; null if none.
    static std::shared_ptr<const INamespace> GetParentNamespace(const IDefinition& definition);
    // The names from the nearest enclosing namespace (excluded) down to `definition`, joined by "_";
    // empty for a namespace.
    static std::u16string GetNestedTypeHierarchy(const IDefinition& definition);
};

} // namespace Vantrel::Parser
