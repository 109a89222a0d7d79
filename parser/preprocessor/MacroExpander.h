// Macro expansion: a text rewritten word by word against the macro table, with argument
// substitution and token pasting (`##`) for function-like calls: a parameter is replaced by its
// argument expanded, or as written when it is an operand of `##`. `F()` gives a macro of one
// parameter one empty argument; a variadic macro (`...` last) takes its further arguments as
// `__VA_ARGS__`, and `, ## __VA_ARGS__` drops the comma when there are none. There is no
// stringizing and there are no predefined macros.
//
// Expansion is bounded: too deep a nesting, too many expansions or too long a result for one text,
// and too many expansions or too much expanded text for the whole run, raise a
// CppPreprocessor2Exception instead of exhausting the stack, the time or the memory.
#pragma once

#include "parser/preprocessor/MacroTable.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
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
// The run-wide budget grows with the input: a run may spend the larger of a fixed floor and a
// multiple of the characters it was asked to expand (rows, conditions and `#define` values) in the
// first reading of each file, so a large header that uses its macros heavily passes while a small
// text that explodes, or includes itself to re-expand its macros at every level, is still cut off
// after a bounded amount of work.
//
// More expansions than the larger of these in one run, over all its texts, is an error. The most a
// run of the mingw-w64 headers takes is 617,827 (all 1377 top-level headers that preprocess, in one
// run with the MSVC symbols; 95,338 for the largest single header).
inline constexpr std::uint64_t MaxRunMacroExpansions = std::uint64_t(1) << 24;
inline constexpr std::uint64_t RunMacroExpansionsPerInputCharacter = 64;
// More expanded text than the larger of these in one run, in characters (every result, and every
// argument and substituted value built on the way), is an error. The mingw-w64 headers take at most
// 15.4 million (all of them in one run; 2.5 million for the largest single header). A 1.25 MB
// header that uses a 1 KB macro 70,000 times takes 72 million.
inline constexpr std::uint64_t MaxRunMacroExpansionLength = std::uint64_t(1) << 26;
inline constexpr std::uint64_t RunMacroExpansionLengthPerInputCharacter = 512;

// Expands texts against the macros of a run. One expander serves the whole run, so the buffers
// that expansion needs on the way are reused from text to text instead of allocated each time.
class MacroCallRecorder;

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
    // number of arguments, and when expansion goes past the limits above. `recorder`, when given,
    // records the calls of the macros it watches, with their place in `text`'s expansion.
    bool Expand(Parsing::StringRange text, std::u16string& out, MacroCallRecorder* recorder = nullptr);

    // Whether the texts given to Expand from now on grow the run's budget (they do at first):
    // the rows of a file read again in the run, which earned their part the first time, do not.
    void CountInput(bool counts) { mCountsInput = counts; }
    bool CountsInput() const { return mCountsInput; }

    // True when a `(` after the word `name` opens a call: it names a function-like macro, or an
    // object-like one whose expansion ends in the name of one (`#define MAKEINTRESOURCE
    // __MINGW_NAME_AW(MAKEINTRESOURCE)`), which the rescan takes the `(` to.
    bool TakesArguments(std::u16string_view name);

    // Buffers lent to the expansion of one text and its nested calls, given back in the order
    // taken.
    struct Scratch;
    // What the run has spent so far.
    struct Budget
    {
        std::uint64_t expansions = 0;
        std::uint64_t characters = 0;
        // The characters of the texts given to Expand, which the limits grow with.
        std::uint64_t input = 0;

        std::uint64_t ExpansionLimit() const;
        std::uint64_t LengthLimit() const;
    };

private:
    const MacroTable& mTable;
    std::unique_ptr<Scratch> mScratch;
    Budget mRun;
    bool mCountsInput = true;
};

} // namespace CppPreprocessor2
