// What the Python module hands out: one Tree per parse, which owns the parser, the line map and the
// root of the definitions, and a Node per definition that holds its Tree. A Python object that
// keeps any definition thus keeps its whole tree alive, and dropping every one frees it.
#pragma once

#include "vantrel/parser/DefinitionFileLineCollection.h"
#include "vantrel/parser/Definitions.h"
#include "vantrel/parser/FileParser.h"
#include "vantrel/parser/Layout.h"

#include <memory>
#include <pybind11/pybind11.h>
#include <string>
#include <vector>

namespace VantrelPython
{

namespace Parser = Vantrel::Parser;

// One parse: its parser (which keeps the registry that parse_function needs), its line map and its
// root. Never changed once made.
struct Tree
{
    // Mutable for parse_function, which reads the registry of the parse and adds nothing to the tree.
    mutable Parser::FileParser parser;
    Parser::DefinitionFileLineCollection lines;
    std::shared_ptr<const Parser::IRootNamespace> root;
    Parser::LayoutTarget target = Parser::LayoutTarget::Win32;
    // The headers as the host named them.
    std::vector<std::string> headers;
    // For the tree of a parse_function result: the parse it was read against, whose parser and
    // registry further parse_function calls use. Null for a parse's own tree.
    std::shared_ptr<const Tree> origin;

    // The tree whose parser read the headers.
    const Tree& Parse() const { return origin == nullptr ? *this : *origin; }
};

// One definition of a tree. The tree keeps `definition` alive; `handle` is held too where the
// definition came from a store that the tree does not own (a function of parse_function).
struct Node
{
    std::shared_ptr<const Tree> tree;
    std::shared_ptr<const Parser::IDefinition> handle;

    const Parser::IDefinition& Definition() const { return *handle; }
};

// The Python object for `definition`, of the class that matches its kind; None for null.
pybind11::object Wrap(const std::shared_ptr<const Tree>& tree,
                      std::shared_ptr<const Parser::IDefinition> definition);

// The definition classes of the module: Definition and one subclass per family of kinds.
void BindDefinitions(pybind11::module_& module);

// "x86" or "x64".
const char* TargetName(Parser::LayoutTarget target);

} // namespace VantrelPython
