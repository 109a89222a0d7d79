// A linear pre-check for LLVM's Microsoft demangler: an upper bound on the characters the demangler
// renders for a decorated name, found without rendering any. The demangler keeps every
// back-referenceable template name as rendered text, so templates whose arguments refer back to
// the previous instance several times, nested, multiply the text at every level: 300 bytes of
// name can render gigabytes before any output is cut. The pre-check follows the same grammar and
// the same back-reference tables, but holds only lengths, saturating, so that such names can be
// refused before the demangler sees them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Platform
{

struct DemangleWork
{
    // False when the name left the grammar the bound follows: the demangler rejects it, or it uses
    // a form that the bound does not model. True says that `characters` bounds what the demangler
    // writes for the name, not that the demangler reads it: see `exact`.
    bool followed = false;
    // True when the walk knew every slot of the back-reference tables the name uses. Then
    // `followed` is exactly whether the demangler reads the name. Once two remembered names might
    // render alike, a later slot might be empty for the demangler: the walk follows a reference to
    // it with the longest name it could hold, and only the demangler can tell whether it reads the
    // name.
    bool exact = true;
    // The characters at the start of the name that spell '?' and the qualified name of the symbol,
    // when the walk got past them; 0 for a type, a hashed or special name, or a walk that stopped
    // inside the qualified name.
    std::size_t nameLength = 0;
    // At least the number of characters the demangler writes for the name in all: the names it
    // renders while parsing and the complete declaration. Above `limit` it only says "more than
    // the limit"; the walk still follows the name to its end.
    std::uint64_t characters = 0;
};

// The work LLVM 14's Microsoft demangler does on `name` (without terminator), bounded from above.
// Runs in time linear in the length of the name (times the ten entries of a back-reference table)
// and allocates only its stack of tables; throws nothing but allocation failure.
DemangleWork EstimateDemangleWork(std::string_view name, std::uint64_t limit);

} // namespace Platform
