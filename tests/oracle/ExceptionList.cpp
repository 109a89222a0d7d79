// Reading and writing the committed list of the facts that do not agree with the compiler.
#include "ExceptionList.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace VantrelTest
{

namespace
{

const char* const Separator = "  # ";

} // namespace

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

} // namespace VantrelTest
