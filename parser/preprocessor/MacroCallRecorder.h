// The calls of watched macros, recorded as the rows of a run expand them: a macro whose result
// loses what a later stage needs (a `DEFINE_GUID` that leaves only `extern const GUID name`, a
// `MIDL_INTERFACE("...")` that leaves only `struct`) keeps its arguments here, with the place in
// the preprocessed text where its expansion stands.
#pragma once

#include "parser/preprocessor/Output.h"
#include "parser/text/Scanners.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace CppPreprocessor2
{

// One call of a watched macro.
struct MacroCall
{
    std::u16string name;
    // The arguments after their own expansion, as the call substituted them, trimmed.
    std::vector<std::u16string> arguments;
    // The output row the expansion stands in (the index of its line in the line map), and where in
    // that row's text the expansion of the outermost call around it begins.
    std::uint32_t row = 0;
    std::uint32_t column = 0;
    // False when the call stood in a macro argument: its column is then that of the outermost call.
    bool exact = true;
};

class MacroCallRecorder
{
public:
    // Records the calls of the macros named `names` (each shorter than 64 characters; a longer one
    // is never watched).
    explicit MacroCallRecorder(std::vector<std::u16string> names);

    // True when calls of `name` are recorded; cheap enough for every call a run expands.
    bool Watches(std::u16string_view name) const
    {
        return name.size() < 64 && (mLengths >> name.size() & 1U) != 0 && WatchesName(name);
    }
    // Records a call of `name` with `arguments` (none for an object-like macro), at `column` of the
    // row being expanded; `exact` is false for a call in a macro argument.
    void Record(std::u16string_view name, std::span<const Parsing::StringRange> arguments, std::size_t column,
                bool exact = true);
    // The stream the run's rows go to: a call stands in the row after those it has received.
    void SetRowSource(const CppPreprocessorResultStream& rows) { mRows = &rows; }

    // The calls in output order.
    const std::vector<MacroCall>& Calls() const { return mCalls; }
    // Forgets the calls from the `count`th on: those of a row the run skipped.
    void DropCallsFrom(std::size_t count)
    {
        if (count < mCalls.size())
        {
            mCalls.resize(count);
        }
    }

private:
    bool WatchesName(std::u16string_view name) const;
    // The bit of `name` in mNameFilter.
    static std::size_t FilterBit(std::u16string_view name);

    // Sorted, for the search of WatchesName.
    std::vector<std::u16string> mNames;
    // Bit n is set when a watched name has n characters.
    std::uint64_t mLengths = 0;
    // A filter over the watched names that most other names of their lengths fail before the
    // search: a run asks for every object-like macro it expands.
    static constexpr std::size_t FilterWords = 64;
    std::array<std::uint64_t, FilterWords> mNameFilter{};
    const CppPreprocessorResultStream* mRows = nullptr;
    std::vector<MacroCall> mCalls;
};

} // namespace CppPreprocessor2
