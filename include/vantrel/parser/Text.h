// Text helpers for hosts: the library's text is UTF-16 (std::u16string); hosts on Linux speak UTF-8.
#pragma once

#include "vantrel/parser/Export.h"

#include <string>
#include <string_view>

namespace Vantrel::Parser
{

// UTF-8 to UTF-16; malformed sequences become U+FFFD.
VANTREL_PARSER_API std::u16string FromUtf8(std::string_view text);
// UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
VANTREL_PARSER_API std::string ToUtf8(std::u16string_view text);

// The library's version, "major.minor.patch".
VANTREL_PARSER_API const char* Version();

} // namespace Vantrel::Parser
