// `#include` rows: the parser that recognises them and the search that finds the named file in a
// fixed order of directories. The row loop then processes the found file in place.
#pragma once

#include "parser/text/Scanners.h"

#include <string>
#include <vector>

namespace CppPreprocessor2
{

class FileCache;
class TextFileRowCollection;

// '#' 'include' ( '"' path '"' | '<' path '>' )
class IncludeParser : public Parsing::ParserBase
{
public:
    Parsing::StringRange Parse(Parsing::StringRange input) override;
    void Reset() override { path = Parsing::StringRange(); }

    // The named path; empty when the row is not an include.
    Parsing::StringRange path;
};

// A file that an `#include` names, where the search found it.
struct IncludedFile
{
    // The file's prepared rows, kept by the cache; empty for a `#pragma once` file seen before.
    const TextFileRowCollection* rows = nullptr;
    // The directory the file's own includes are searched in first.
    std::u16string directory;
    // The full path of the file.
    std::u16string path;
};

// Finds `path` next to the includer (`directory`), then in `rootDirectory` (the start directory of
// the run), then in `includePaths` in order, loading it through `files`. Raises
// CppPreprocessor2Exception "Couldn't read file " + path (as written) + ": " and the reason when no
// directory has a file it can load but one has something else by that name (a directory, a device,
// a file that cannot be read), "Couldn't find file " + path (with `\` separators) when none has
// anything, and the errors of loading it.
IncludedFile FindInclude(FileCache& files, const std::u16string& directory,
                         const std::u16string& rootDirectory, const std::vector<std::u16string>& includePaths,
                         Parsing::StringRange path);

} // namespace CppPreprocessor2
