// The element tree dump: every parser the loader can reach from a parse result, one line each,
// with its kind, its match as offsets into the text and every accessor result the loader reads
// (names, type texts, flags, pointer marks and their sizes, dimensions, values, bit-field widths,
// calling conventions, template flags, declared alignments, access lists), nested lists indented
// below their owner. Two parses of one text give equal dumps exactly when the loader would see
// equal results, so the dump is how a change to the parsers shows that it changed no result.
// A declared alignment is written only where there is one, and the `compound` line of a
// declaration only when the alignment of its compound type is not empty.
//
// Offsets count code units from the start of the parsed text; a range is written as `@begin+length`
// followed by its text in quotes when it is short (non-ASCII code units as \uXXXX). Ranges with both
// ends null are written `-`.
#pragma once

#include "parser/declarations/composite/Scopes.h"

#include <string>

namespace DeclarationTest
{

// The dump of the elements of `elements` and everything below them; `text` is the start of the
// text they were parsed from.
std::string DumpElements(const CppParser::ParserElementList& elements, const char16_t* text);

// Parses the NUL-terminated `text` as the parse loop does (white space skipped, then one
// declaration per round until the text ends) and returns the dump of the elements. When the parse
// stops, the dump of the elements parsed so far is followed by one line
// `error <message> @<offset>`: "Unable to parse line" where no declaration parser accepts the
// text, else the message and position of the parser's error.
std::string DumpParsedText(const char16_t* text);

// Runs a function declaration parser and then a function-pointer parser on the NUL-terminated
// `text`, each from its start, as a single declaration is parsed on request, and returns the dump
// of each result: `function` and `function pointer` lines with their trees, `no function` or
// `no function pointer` when one does not match, `error <message> @<offset>` when one raises.
std::string DumpFunctionDeclaration(const char16_t* text);

} // namespace DeclarationTest
