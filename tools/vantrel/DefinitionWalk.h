// The definitions of a tree in one flat, numbered order, as the JSON document lists them: the tree
// from the root down (each definition before its members, parameters, return value, overloads and
// enum values), then every definition that the tree only refers to (built-in types, the function
// types behind delegate typedefs, unnamed records reachable only as a member's type), each followed
// by what it holds. Two objects of one identity (a forward declaration and the definition that
// completed it) share one number.
#pragma once

#include "vantrel/parser/Definitions.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace VantrelCli
{

class DefinitionWalk
{
public:
    // Walks the tree of `root`, which (like every object of its tree) must outlive the walk.
    explicit DefinitionWalk(const Vantrel::Parser::IRootNamespace& root);

    // Every definition, by number.
    const std::vector<const Vantrel::Parser::IDefinition*>& Definitions() const { return mDefinitions; }
    // The number of `definition`; -1 for one the walk did not reach.
    std::int64_t IdOf(const Vantrel::Parser::IDefinition& definition) const;
    // The number of a definition's parent; -1 for the root.
    std::int64_t ParentIdOf(std::size_t id) const { return mParents[id]; }
    // The kind of definition `id` (KindName).
    const char* KindOf(std::size_t id) const { return mKinds[id]; }

private:
    // Numbers `definition` and what it holds, and queues what it refers to.
    void Visit(const Vantrel::Parser::IDefinition& definition);
    // Numbers `definition` when it has no number yet; true when it got one now.
    bool Number(const Vantrel::Parser::IDefinition& definition);

    // The slot of `identity` in mSlots: where it is, or the free slot where it would go.
    std::size_t SlotOf(std::uintptr_t identity) const;

    // Plain pointers: the root's handle keeps the whole tree alive while the walk is read.
    std::vector<const Vantrel::Parser::IDefinition*> mDefinitions;
    // The parent's number, -1 for none; 32 bits number any tree that fits in memory.
    std::vector<std::int32_t> mParents;
    std::vector<const char*> mKinds;
    // Identity -> number, open addressing: the document looks a number up for every reference. A
    // slot holds the number + 1 (0 when free); the identity is the numbered definition's.
    unsigned mSlotBits = 16;
    std::vector<std::uint32_t> mSlots;
    // What the numbered definitions refer to, while the walk is made.
    std::vector<const Vantrel::Parser::IDefinition*> mReferenced;
};

// The JSON and outline name of a definition's kind: "namespace", "class", "struct", "interface",
// "union", "enum", "enumValue", "function", "functionPointer", "variable", "typedef",
// "standardType" or "functionParameter".
const char* KindName(const Vantrel::Parser::IDefinition& definition);

} // namespace VantrelCli
