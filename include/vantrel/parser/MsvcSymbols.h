// The predefined symbols of an MSVC build, for hosts that read headers as that compiler would (the
// `--msvc` preset of `vantrel`), for the 32-bit or the 64-bit Windows target.
#pragma once

#include "vantrel/parser/Export.h"
#include "vantrel/parser/Layout.h"

#include <string>
#include <utility>
#include <vector>

namespace Vantrel::Parser
{

// Visual C++ 2015 building for x86 (Win32) or x64 (Win64): (name, value) pairs in the order to
// define them. The x64 set has _WIN64, _M_X64, _M_AMD64 and _AMD64_ where x86 has _M_IX86 and _X86_.
VANTREL_PARSER_API const std::vector<std::pair<std::u16string, std::u16string>>&
MsvcPresetSymbols(LayoutTarget target = LayoutTarget::Win32);

} // namespace Vantrel::Parser
