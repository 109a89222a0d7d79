// The header and line of a position in the preprocessed text of a parse. Definitions, loading
// errors and parse failures all name a position in that text; this is the one place where such a
// position becomes a header and line.
#pragma once

#include "parser/preprocessor/Output.h"
#include "parser/text/SourceLocation.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel::Parser
{

// Positions of one preprocessed text, looked up in its line map. A position is the address of a
// character of the text, as a pointer or as the number that definitions and model errors keep.
class SourceLocator
{
public:
    // The text that starts at `textStart` (0 while there is none yet), its line map `lines`.
    SourceLocator(const CppPreprocessor2::FileLineCollection& lines, std::uintptr_t textStart);
    SourceLocator(const CppPreprocessor2::FileLineCollection& lines, const char16_t* textStart);

    // The index in code units of `position` in the text; none for no position (0), a position
    // before the text, or no text.
    std::optional<std::uint32_t> IndexOf(std::uintptr_t position) const;
    // The header and line of `position`; none where IndexOf gives none.
    General::SourceLocation Locate(std::uintptr_t position) const;
    General::SourceLocation Locate(const char16_t* position) const;
    // The header alone, held by the line map (empty where IndexOf gives none), and the line alone
    // (0 there).
    const std::u16string& HeaderOf(std::uintptr_t position) const;
    std::int64_t LineOf(std::uintptr_t position) const;

private:
    const CppPreprocessor2::FileLineCollection& mLines;
    std::uintptr_t mTextStart;
};

} // namespace Vantrel::Parser
