// `#include` rows and the two pragmas the preprocessor knows: an include is found in a fixed order
// of directories and processed in place by a nested row loop; `#pragma once` makes a file
// contribute nothing when included again; `#pragma pack` rows are passed through to the
// declaration parser.
#pragma once

#include "parser/preprocessor/Rows.h"
#include "parser/text/Scanners.h"

#include <string>

namespace CppPreprocessor2
{

struct PreprocessorContext;

// '#' 'include' ( '"' path '"' | '<' path '>' )
class IncludeParser : public Parsing::ParserBase
{
public:
    Parsing::StringRange Parse(Parsing::StringRange input) override;
    void Reset() override { path = Parsing::StringRange(); }

    // The named path; empty when the row is not an include.
    Parsing::StringRange path;
};

// Finds `path` next to the includer (`directory`), then in the start directory, then in the
// include directories, and runs the row loop over the found file's rows. Raises "Couldn't find
// file " + path (with `\` separators) when no directory has it.
void ProcessInclude(PreprocessorContext& context, const std::u16string& directory, Parsing::StringRange path);

// '#' 'pragma' 'once' ...
bool IsPragmaOnce(const TextFileRow& row);
// '#' 'pragma' 'pack' ...
bool IsPragmaPack(const TextFileRow& row);

} // namespace CppPreprocessor2
