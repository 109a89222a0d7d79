// What a DefinitionFileLineCollection holds inside: the line map of one parse and the position of
// the first character of that parse's preprocessed text. The pipeline fills both.
#pragma once

#include "parser/preprocessor/Output.h"
#include "vantrel/parser/DefinitionFileLineCollection.h"

#include <cstdint>

namespace Vantrel::Parser
{

struct DefinitionFileLineCollection::Data
{
    // Null (0) until the parse has preprocessed its text.
    std::uintptr_t fileStartPointer = 0;
    CppPreprocessor2::FileLineCollection fileLineMapper;
};

} // namespace Vantrel::Parser
