// The committed list of the facts that do not agree with the compiler, one line each:
// "x86 function NAME disagrees  # ours '...', compiler '...'". The key (before "  # ") names the
// target, the category, the status and the fact; the reason after it is the compiler's view next
// to the tree's. Lines starting with '#' are comments; those before the first entry (the reasons of
// the classes of disagreement) survive a rewrite.
#pragma once

#include "DeclarationOracle.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace VantrelTest
{

struct ListedFact
{
    std::string key;
    std::string reason;
};

// Every fact of `report` that does not agree, sorted by key.
std::vector<ListedFact> ListFacts(const DeclarationReport& report, Vantrel::Parser::LayoutTarget target);

// The entries of a list file by key; none when there is no file.
std::map<std::string, std::string> ReadList(const std::filesystem::path& path);

// The line of one entry, as the file has it.
std::string ListLine(const ListedFact& fact);

// Rewrites the list file with `facts`, after the comment lines that open the present file.
void WriteList(const std::filesystem::path& path, const std::vector<ListedFact>& facts);

// Holds `found` against the list at `path`: a found fact the list lacks and a listed fact no longer
// found both fail the test, the messages naming the facts `noun` ("facts", "GUIDs"). With
// `updateVariable` set in the environment the list is rewritten instead, and the result is true.
bool HoldToList(const std::vector<ListedFact>& found, const std::filesystem::path& path,
                const char* updateVariable, const std::string& noun);

} // namespace VantrelTest
