// Macro expansion: a text rewritten word by word against the macro table, with argument
// substitution and token pasting (`##`) for function-like calls. `F()` gives a macro of one
// parameter one empty argument; a variadic macro (`...` last) takes its further arguments as
// `__VA_ARGS__`, and `, ## __VA_ARGS__` drops the comma when there are none. There is no
// stringizing and there are no predefined macros.
//
// Expansion is bounded: too deep a nesting, too many expansions or too long a result for one text
// raise a CppPreprocessor2Exception instead of exhausting the stack or the memory.
#pragma once

#include "parser/preprocessor/MacroTable.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace CppPreprocessor2
{

// Deeper nesting of macro expansions (macro within macro, call within argument) than this is an
// error.
inline constexpr std::uint32_t MaxMacroExpansionDepth = 200;
// More expansions than this while expanding one text is an error.
inline constexpr std::uint32_t MaxMacroExpansions = 1u << 20;
// An expansion result, or any text built on the way to it, longer than this is an error.
inline constexpr std::size_t MaxMacroExpansionLength = std::size_t(1) << 22;

// Expands texts against the macros of a run. One expander serves the whole run, so the buffers
// that expansion needs on the way are reused from text to text instead of allocated each time.
class MacroExpander
{
public:
    explicit MacroExpander(const MacroTable& table);
    ~MacroExpander();
    MacroExpander(const MacroExpander&) = delete;
    MacroExpander& operator=(const MacroExpander&) = delete;

    const MacroTable& Table() const { return mTable; }

    // Expands every macro in `text`. True when anything was expanded, with the whole expanded
    // text appended to `out`; false with `out` unchanged otherwise. Raises
    // CppPreprocessor2Exception for a call whose argument list does not close or has the wrong
    // number of arguments, and when expansion goes past the limits above.
    bool Expand(Parsing::StringRange text, std::u16string& out);

    // Buffers lent to the expansion of one text and its nested calls, given back in the order
    // taken.
    struct Scratch;

private:
    const MacroTable& mTable;
    std::unique_ptr<Scratch> mScratch;
};

} // namespace CppPreprocessor2
