// The predefined symbols of a 32-bit MSVC build, for hosts that read headers as that compiler
// would (the `--msvc` preset of `vantrel`).
#pragma once

#include "vantrel/parser/Export.h"

#include <string>
#include <utility>
#include <vector>

namespace Vantrel::Parser
{

// Visual C++ 2015 building for x86: (name, value) pairs in the order to define them.
VANTREL_PARSER_API const std::vector<std::pair<std::u16string, std::u16string>>& MsvcPresetSymbols();

} // namespace Vantrel::Parser
