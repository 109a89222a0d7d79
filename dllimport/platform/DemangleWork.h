// A linear pre-check for LLVM's Microsoft demangler: an upper bound on the characters the demangler
// renders for a decorated name, found without rendering any. The demangler keeps every
// back-referenceable template name as rendered text, so templates whose arguments refer back to
// the previous instance several times, nested, multiply the text at every level: 300 bytes of
// name can render gigabytes before any output is cut. The pre-check follows the same grammar and
// the same back-reference tables, but holds only lengths, saturating, so that such names can be
// refused before the demangler sees them.
#pragma once

#include <cstdint>
#include <string_view>

namespace Platform
{

struct DemangleWork
{
    // False when the name left the grammar the bound follows: the demangler rejects it, or it uses
    // a form that the bound does not model.
    bool followed = false;
    // At least the number of characters the demangler writes for the name in all: the names it
    // renders while parsing and the complete declaration. Above `limit` the count stops early and
    // only says "more than the limit".
    std::uint64_t characters = 0;
};

// The work LLVM 14's Microsoft demangler does on `name` (without terminator), bounded from above.
// Runs in time linear in the length of the name (times the ten entries of a back-reference table)
// and allocates only its stack of tables; throws nothing but allocation failure.
DemangleWork EstimateDemangleWork(std::string_view name, std::uint64_t limit);

} // namespace Platform
