// The macros at the end of the headers brought into a loaded tree: the constants of `#define`s
// made to hold the definitions in force at the end, and the tree's list of macros, each decided
// against the finished tree, with the tree's encoding pairs.
#pragma once

#include "parser/frontend/Loading.h"
#include "parser/preprocessor/Preprocessor.h"

namespace Vantrel::Parser
{

// Gives the constants of `#define`s the definitions in force at the end of the headers: a constant
// whose macro is not defined then, or not as an integer constant, leaves the tree (its scope and
// the registry), and one whose macro was defined again takes the value and C type of the last
// definition. Constants that the headers declare are never touched: only a constant standing on
// the very row that a `#define` turned into its declaration is one of a macro.
void ApplyConstantsAtEnd(LoadedTree& tree, const CppPreprocessor2::MacroEndState& state);

// Makes the tree's macros of `state`, decided against the finished tree, and its encoding pairs.
// The macros of a composed root text (the host's symbols) have no header and line 0. The macros
// take the texts of `state` over.
void AddMacros(LoadedTree& tree, CppPreprocessor2::MacroEndState& state);

} // namespace Vantrel::Parser
