// The compiler as the oracle of record layouts: every named record of a tree is laid out by the
// library and by clang-14 for the same Windows target from the headers the tree came from, and
// the two are compared field by field. Used on hand-built trees (with TreeSource) and on the trees
// of real header sets.
#pragma once

#include "TreeSource.h"
#include "vantrel/parser/Definitions.h"
#include "vantrel/parser/Layout.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace VantrelTest
{

struct OracleOptions
{
    Vantrel::Parser::LayoutTarget target = Vantrel::Parser::LayoutTarget::Win32;
    SourceLanguage language = SourceLanguage::C;
    // Further compiler arguments: include directories, macro definitions.
    std::vector<std::string> arguments;
};

struct OracleReport
{
    // Records laid out by both sides and compared, and their full names.
    std::size_t recordsChecked = 0;
    std::vector<std::string> checkedFullNames;
    // Named records of the tree that the source does not name (invented names), by full name.
    std::vector<std::string> recordsNotNamed;
    // Named records the compiler gave no layout for, by full name.
    std::vector<std::string> recordsNotDumped;
    // One line per record that disagrees: its first disagreement, with both values and the member.
    std::vector<std::string> disagreements;
    // The compiler's errors when the headers themselves did not compile; empty when they did.
    std::string compilerErrors;
};

// True when clang-14 can be run.
bool CompilerAvailable();

// Lays out every named class, struct, interface and union of `root` (listed under a full name
// reachable from the root, neither templated nor only forward declared) with the library and with
// the compiler, which compiles `headers` in order for `options.target`, and compares size,
// alignment, the vtable pointer, the base offsets and every member's offset, bit offset and width,
// the members of a member of record type included. A record whose name the loader invented is
// compared through the member that holds it.
OracleReport CheckRecordLayouts(const Vantrel::Parser::IRootNamespace& root,
                                const std::vector<std::filesystem::path>& headers,
                                const OracleOptions& options);

// The same for a hand-built tree: its source (WriteTreeSource) is the one header.
OracleReport CheckTreeLayouts(const Vantrel::Parser::IRootNamespace& root, SourceLanguage language,
                              Vantrel::Parser::LayoutTarget target);

// The same for the text of a header as the library reads it (FileParser::Parse for `target`, in C++
// with `__cplusplus` defined as the compiler defines it) and as the compiler compiles it. Raises the
// library's ParserException for a header it does not load.
OracleReport CheckHeaderLayouts(const std::string& header, SourceLanguage language,
                                Vantrel::Parser::LayoutTarget target);

// True when the compiler laid out every named record and agreed with each.
bool Agrees(const OracleReport& report);

// The counts and the first disagreement, for a failure message.
std::string Describe(const OracleReport& report);

} // namespace VantrelTest
