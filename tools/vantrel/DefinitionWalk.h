// The definitions of a tree in one flat, numbered order, as the JSON document lists them: the tree
// from the root down (each definition before its members, parameters, return value, overloads and
// enum values), then every definition that the tree only refers to (built-in types, the function
// types behind delegate typedefs, unnamed records reachable only as a member's type), each followed
// by what it holds. Two objects of one identity (a forward declaration and the definition that
// completed it) share one number.
#pragma once

#include "vantrel/parser/Definitions.h"

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

namespace VantrelCli
{

class DefinitionWalk
{
public:
    explicit DefinitionWalk(const Vantrel::Parser::IRootNamespace& root);

    // Every definition, by number.
    const std::vector<std::shared_ptr<const Vantrel::Parser::IDefinition>>& Definitions() const
    {
        return mDefinitions;
    }
    // The number of `definition`; -1 for one the walk did not reach.
    std::int64_t IdOf(const Vantrel::Parser::IDefinition& definition) const;

private:
    // Numbers `definition` and what it holds, and queues what it refers to.
    void Visit(const std::shared_ptr<const Vantrel::Parser::IDefinition>& definition);
    // Numbers `definition` when it has no number yet; true when it got one now.
    bool Number(const std::shared_ptr<const Vantrel::Parser::IDefinition>& definition);

    std::vector<std::shared_ptr<const Vantrel::Parser::IDefinition>> mDefinitions;
    std::unordered_map<std::uintptr_t, std::int64_t> mIds;
    std::vector<std::shared_ptr<const Vantrel::Parser::IDefinition>> mReferenced;
};

// The JSON and outline name of a definition's kind: "namespace", "class", "struct", "interface",
// "union", "enum", "enumValue", "function", "functionPointer", "variable", "typedef",
// "standardType" or "functionParameter".
const char* KindName(const Vantrel::Parser::IDefinition& definition);

} // namespace VantrelCli
