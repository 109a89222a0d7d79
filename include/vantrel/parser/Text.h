// Text helpers for hosts: the library's text is UTF-16 (std::u16string) and its paths are Windows
// paths (`\` separators); hosts on Linux speak UTF-8 and `/`.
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

// A host path (UTF-8, `/` separators) as the library takes it: UTF-16 with `\` separators.
VANTREL_PARSER_API std::u16string FromHostPath(std::string_view hostPath);
// A library path as the host path it stands for: UTF-8, `\` turned into `/`, a drive (`c:`) dropped.
VANTREL_PARSER_API std::string ToHostPath(std::u16string_view libraryPath);
// The host path of the existing file or directory that a library path names, with the letter case
// it has on disk (the library finds headers ignoring case, and names them in lower case); the plain
// ToHostPath when nothing exists there.
VANTREL_PARSER_API std::string ResolveHostPath(std::u16string_view libraryPath);

// The library's version, "major.minor.patch".
VANTREL_PARSER_API const char* Version();

} // namespace Vantrel::Parser
