// Whether a set of headers is within reach of the parser: the headers are preprocessed, parsed and
// loaded as FileParser::Parse does, and a summary of the work is returned instead of the tree. A
// header set that checks cleanly parses.
#pragma once

#include "vantrel/parser/Diagnostic.h"
#include "vantrel/parser/Export.h"
#include "vantrel/parser/FileParser.h"
#include "vantrel/parser/FileParserProgress.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Vantrel::Parser
{

// What a check read.
struct CheckSummary
{
    // Distinct header files that contributed lines (the composed root text not counted).
    std::size_t headersRead = 0;
    // Lines of the preprocessed text, one per source row.
    std::size_t outputLines = 0;
    // Declarations parsed, those nested in bodies, namespaces and member lists included.
    std::size_t declarationsParsed = 0;
    // Definitions the declarations were loaded into, built-in types and parameters included.
    std::size_t definitionsLoaded = 0;
    // Wall-clock seconds of preprocessing and parsing together.
    double seconds = 0;
};

// Preprocesses `filePaths` with the include directories, symbols and preprocessed-output file of
// `settings`, exactly as settings.Parse would, then parses the preprocessed text into declarations.
// `progress` (may be null) receives the stage reports of every stage. Raises ParserException with
// the message, header and line of the first failure: a header not found, a preprocessor error, a
// declaration that does not parse or does not load. With settings.KeepGoing(), declarations that
// do not parse or load are skipped as a keep-going parse skips them, and only a header not found
// or a preprocessor error raises. `diagnostics`, when given, receives what FileParser::Diagnostics
// gives after a parse, also when the check raised. Other checks and parses may run on other
// threads at the same time, as parses of different FileParsers may.
VANTREL_PARSER_API CheckSummary CheckHeaders(const FileParser& settings,
                                             const std::vector<std::u16string>& filePaths,
                                             IFileParserProgress* progress = nullptr,
                                             std::vector<Diagnostic>* diagnostics = nullptr);

} // namespace Vantrel::Parser
