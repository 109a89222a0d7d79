// Reading and writing the committed list of the facts that do not agree with the compiler.
#include "ExceptionList.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <set>
#include <sstream>

namespace VantrelTest
{

namespace
{

// Keeps a text file of the facts on which tree and compiler differ, and holds a fresh run to it.
// ListFacts turns a report into sorted, unique keys with reasons; HoldToList then either rewrites
// the file through WriteList or compares it, through ReadList, in both directions. The key alone
// identifies an entry, and the reason is there for the reader.
const char* const Separator = "  # ";

std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
    {
        text += "\n" + line;
    }
    return text;
}

} // namespace

// A status other than Agree or Disagree is written as "cannot-state". As the status is part of the
// key, a fact that moves from one to the other shows up both as unlisted and as stale.
std::vector<ListedFact> ListFacts(const DeclarationReport& report, Vantrel::Parser::LayoutTarget target)
{
    std::vector<ListedFact> facts;
    for (const FactResult& fact : report.facts)
    {
        if (fact.status == FactStatus::Agree)
        {
            continue;
        }
        const char* status = fact.status == FactStatus::Disagree ? " disagrees" : " cannot-state";
        facts.push_back(ListedFact{std::string(TargetName(target)) + " " + CategoryName(fact.category) + " " +
                                       fact.name + status,
                                   fact.reason});
    }
    std::sort(facts.begin(), facts.end(),
              [](const ListedFact& a, const ListedFact& b) { return a.key < b.key; });
    // std::unique drops only neighbours, so the sort by key has to come first. Of several facts
    // with one key a single reason survives, and the sort does not fix which.
    facts.erase(std::unique(facts.begin(), facts.end(),
                            [](const ListedFact& a, const ListedFact& b) { return a.key == b.key; }),
                facts.end());
    return facts;
}

std::map<std::string, std::string> ReadList(const std::filesystem::path& path)
{
    std::map<std::string, std::string> entries;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
    {
        if (line.empty() || line.front() == '#')
        {
            continue;
        }
        const std::size_t separator = line.find(Separator);
        // The first separator ends the key, so a reason may hold "  # " itself but a key may not.
        // The 4 is the length of Separator. Without a separator, substr(0, npos) takes the whole
        // line as key and the reason stays empty. For a repeated key the last line wins.
        entries[line.substr(0, separator)] =
            separator == std::string::npos ? std::string() : line.substr(separator + 4);
    }
    return entries;
}

std::string ListLine(const ListedFact& fact)
{
    return fact.reason.empty() ? fact.key : fact.key + Separator + fact.reason;
}

void WriteList(const std::filesystem::path& path, const std::vector<ListedFact>& facts)
{
    // The new content is gathered in memory first, because opening the same path for writing
    // empties it. The inner block closes the reader before that happens. Comments below the first
    // entry are not carried over.
    std::ostringstream text;
    {
        std::ifstream in(path);
        std::string line;
        while (std::getline(in, line) && (line.empty() || line.front() == '#'))
        {
            text << line << "\n";
        }
    }
    for (const ListedFact& fact : facts)
    {
        text << ListLine(fact) << "\n";
    }
    std::ofstream(path, std::ios::binary) << text.str();
}

bool HoldToList(const std::vector<ListedFact>& found, const std::filesystem::path& path,
                const char* updateVariable, const std::string& noun)
{
    // Being set is enough: an empty value or "0" also triggers the rewrite.
    if (std::getenv(updateVariable) != nullptr)
    {
        WriteList(path, found);
        std::cout << "rewrote " << path.string() << " with " << found.size() << " entries\n";
        return true;
    }
    const std::map<std::string, std::string> listed = ReadList(path);
    std::vector<std::string> unlisted;
    std::set<std::string> foundKeys;
    for (const ListedFact& fact : found)
    {
        foundKeys.insert(fact.key);
        if (listed.count(fact.key) == 0)
        {
            unlisted.push_back(ListLine(fact));
        }
    }
    std::vector<std::string> stale;
    for (const auto& [key, reason] : listed)
    {
        if (foundKeys.count(key) == 0)
        {
            stale.push_back(key);
        }
    }
    EXPECT_TRUE(unlisted.empty()) << unlisted.size() << " " << noun << " disagree and are not listed in "
                                  << path.string() << " (mend them, or list them with " << updateVariable
                                  << "=1):" << Lines(unlisted);
    EXPECT_TRUE(stale.empty()) << stale.size() << " listed " << noun
                               << " no longer disagree; take them out of " << path.string() << " ("
                               << updateVariable << "=1 does):" << Lines(stale);
    // False means only that a comparison took place; its outcome is in the two expectations above,
    // which are non-fatal so that both lists get printed.
    return false;
}

} // namespace VantrelTest
