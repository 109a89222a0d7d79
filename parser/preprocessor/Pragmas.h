// The two pragmas the preprocessor knows: `#pragma once` makes a file contribute nothing when it
// is included again, and `#pragma pack` rows are the only directive rows passed through, to the
// declaration parser, which applies the packing they describe.
#pragma once

#include "parser/text/Scanners.h"

namespace CppPreprocessor2
{

// '#' 'pragma' 'once' ...
bool IsPragmaOnce(Parsing::StringRange row);
// '#' 'pragma' 'pack' ...
bool IsPragmaPack(Parsing::StringRange row);

} // namespace CppPreprocessor2
