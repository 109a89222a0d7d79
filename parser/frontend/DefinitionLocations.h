// What a DefinitionFileLineCollection holds inside: the line map of one parse and the position of
// the first character of that parse's preprocessed text. The pipeline fills both; the parse's store
// shares them, so that its definitions know where they were declared for as long as the tree lives.
#pragma once

#include "parser/model/DefinitionStore.h"
#include "parser/preprocessor/Output.h"
#include "vantrel/parser/DefinitionFileLineCollection.h"

#include <cstdint>

namespace Vantrel::Parser
{

struct DefinitionFileLineCollection::Data final : DefinitionPlaces
{
    const std::u16string& HeaderOf(std::uintptr_t position) const override;
    std::int64_t LineOf(std::uintptr_t position) const override;

    // Null (0) until the parse has preprocessed its text.
    std::uintptr_t fileStartPointer = 0;
    CppPreprocessor2::FileLineCollection fileLineMapper;
    // The line map's name of the root text when the facade composed it: its lines only define the
    // host's symbols and include its headers, so what it declares comes from the command line, not
    // from a header, and has no place. Null otherwise.
    const std::u16string* composedRoot = nullptr;
};

} // namespace Vantrel::Parser
