// Virtual function tables of a tree next to clang-14's -fdump-vtable-layouts for the MSVC target.
#include "VirtualTableOracle.h"

#include "support/TemporaryDirectory.h"

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

namespace VantrelTest
{

using namespace Vantrel::Parser;

namespace
{

// Produces virtual tables from two sources in one form, SlotNames. TreeTables walks the parsed
// tree, while CompilerVirtualTables writes a probe source for the names RecordsToProbe picked,
// runs the compiler on it and parses the dump. Both sides call a destructor's slot by a plain name
// rather than a signature, which lets slots be compared with ==. The keys differ, however: the
// tree's start with "::", the compiler's do not.
const char* const Compiler = "clang-14";

bool IsClassOrStruct(DefinitionKind kind)
{
    return kind == DefinitionKind::Class || kind == DefinitionKind::Struct ||
           kind == DefinitionKind::Interface;
}

// Calls `visit(record, fullName)` for every class, struct and interface listed in `scope`, nested
// ones included. A record listed where a forward declaration of it stood (`struct IRpcChannelBuffer
// *p;` in a C struct) is visited where it was defined.
template <class Visit> void ForEachRecord(const IScope& scope, const std::string& prefix, const Visit& visit)
{
    // Identities are compared because a scope may list a record whose parent is another scope;
    // such a record is skipped here. With the empty prefix of the root the names come out as
    // "::IUnknown", and nested ones as "::Outer::Inner".
    const std::uintptr_t owner = scope.Parent()->Identity();
    for (const std::shared_ptr<const IDefinition>& member : scope.Definitions())
    {
        if (member->Parent() == nullptr || member->Parent()->Identity() != owner)
        {
            continue;
        }
        const std::string fullName = prefix + "::" + member->NameUtf8();
        if (member->Kind() == DefinitionKind::Namespace)
        {
            // A namespace is only descended into, never passed to `visit`. An unnamed record is
            // neither visited nor descended into, so records nested in it are passed over as well.
            ForEachRecord(*dynamic_cast<const INamespace&>(*member).Members(), fullName, visit);
        }
        else if (IsClassOrStruct(member->Kind()) && !member->Name().empty())
        {
            const auto& record = dynamic_cast<const IClassStructBase&>(*member);
            visit(record, fullName);
            ForEachRecord(*record.Members(), fullName, visit);
        }
    }
}

// Gives an empty string when the file cannot be opened, which the callers then read as no lines.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The name of the function of a dump entry: "HRESULT IUnknown::QueryInterface(const IID &, void
// **) [pure]" gives "QueryInterface", "IFoo::~IFoo() [scalar deleting]" gives "__dtor".
std::string EntryName(const std::string& entry)
{
    // The parameters go first, since they can hold spaces and "::" of their own. For the first
    // example above, "HRESULT IUnknown::QueryInterface" remains; the text after its last space is
    // "IUnknown::QueryInterface", and the part after the last "::" is the name.
    const std::string head = entry.substr(0, entry.find('('));
    const std::size_t space = head.find_last_of(' ');
    std::string qualified = space == std::string::npos ? head : head.substr(space + 1);
    const std::size_t colons = qualified.rfind("::");
    std::string name = colons == std::string::npos ? qualified : qualified.substr(colons + 2);
    return name.starts_with("~") ? "__dtor" : name;
}

} // namespace

std::map<std::string, SlotNames> TreeTables(const IRootNamespace& root, bool cppOnly)
{
    std::map<std::string, SlotNames> tables;
    ForEachRecord(*root.Members(), "",
                  [&](const IClassStructBase& record, const std::string& fullName)
                  {
                      // A record with a VirtualTableRecord is one whose table is a C struct of
                      // function pointers, which has no counterpart among the C++ tables.
                      if (cppOnly && record.VirtualTableRecord() != nullptr)
                      {
                          return;
                      }
                      SlotNames slots;
                      for (const VirtualSlot& slot : record.VirtualSlots())
                      {
                          slots.push_back(SlotName{slot.slot, slot.NameUtf8()});
                      }
                      if (!slots.empty())
                      {
                          // emplace keeps the first table when a full name comes up twice.
                          tables.emplace(fullName, std::move(slots));
                      }
                  });
    return tables;
}

std::vector<std::string> RecordsToProbe(const IRootNamespace& root)
{
    std::vector<std::string> records;
    ForEachRecord(*root.Members(), "",
                  [&](const IClassStructBase& record, const std::string& fullName)
                  {
                      // A probe derives from the record by name, so the record must be complete,
                      // have a name written in the source and need no template arguments.
                      if (record.IsTemplated() || record.IsForwardDeclaration() || record.IsNameGenerated() ||
                          record.VirtualTableRecord() != nullptr)
                      {
                          return;
                      }
                      const bool hasFunction = !record.Members()->Functions().empty();
                      // A record with a base but no function of its own still counts, as it can
                      // inherit a table. Repeated names are dropped while the order of the tree is
                      // kept.
                      if ((!record.BaseClasses().empty() || hasFunction) &&
                          std::find(records.begin(), records.end(), fullName) == records.end())
                      {
                          records.push_back(fullName);
                      }
                  });
    return records;
}

bool VirtualTableCompilerAvailable()
{
    // The shell returns a nonzero status when it cannot find the command, so a missing compiler
    // gives false.
    return std::system((std::string(Compiler) + " --version > /dev/null 2>&1").c_str()) == 0;
}

CompilerTables CompilerVirtualTables(const std::vector<std::string>& records,
                                     const std::vector<std::string>& headers, const std::string& prelude,
                                     const std::vector<std::string>& arguments)
{
    TemporaryDirectory directory("vantrel-vtable-oracle");
    std::ostringstream source;
    source << prelude;
    for (const std::string& header : headers)
    {
        source << "#include <" << header << ">\n";
    }
    // The compiler lays out a table where a constructor needs it: one derived class per record.
    for (std::size_t index = 0; index < records.size(); ++index)
    {
        // For index 0 and "::IUnknown" this writes `struct vantrel_probe_0 : ::IUnknown {
        // vantrel_probe_0(); };` and then the constructor's body. The body stands outside the
        // struct because an unused inline constructor would not be emitted, and no table would be
        // needed.
        const std::string probe = "vantrel_probe_" + std::to_string(index);
        source << "struct " << probe << " : " << records[index] << " { " << probe << "(); };\n"
               << probe << "::" << probe << "() {}\n";
    }
    const std::filesystem::path input = directory.HostPath("probe.cpp");
    // The temporary stream is closed at the end of this statement, so the source is complete on
    // disk before the compiler starts.
    std::ofstream(input) << source.str();
    std::string command =
        std::string(Compiler) +
        " --target=i686-pc-windows-msvc -x c++ -std=c++98 -fno-rtti -S -emit-llvm -o /dev/null"
        " -w -Xclang -fdump-vtable-layouts";
    for (const std::string& argument : arguments)
    {
        // Single quotes keep the shell from splitting or expanding an argument, which therefore
        // must not contain a single quote itself.
        command += " '" + argument + "'";
    }
    command += " " + input.string() + " > " + directory.HostPath("dump.txt").string() + " 2> " +
               directory.HostPath("errors.txt").string();
    // The exit status is not looked at: errors are collected from the second file, and the tables
    // that were dumped are still read.
    std::system(command.c_str());

    CompilerTables result;
    std::istringstream errors(ReadFile(directory.HostPath("errors.txt")));
    std::string line;
    while (std::getline(errors, line))
    {
        if (line.find("error:") != std::string::npos)
        {
            result.errors.push_back(line);
        }
    }
    // "VFTable for 'IUnknown' in 'IShellFolder' (13 entries)." opens the table of the last record
    // named; the first such block of a record is its table at offset 0. The probes' own are skipped.
    const std::regex opening(R"(^VFTable for (.*) \(\d+ entr)");
    const std::regex quoted("'([^']*)'");
    const std::regex entry(R"(^\s+(\d+) \| (.*)$)");
    std::istringstream dump(ReadFile(directory.HostPath("dump.txt")));
    SlotNames* table = nullptr;
    while (std::getline(dump, line))
    {
        std::smatch match;
        if (std::regex_search(line, match, opening))
        {
            const std::string chain = match[1];
            std::string derived;
            for (auto it = std::sregex_iterator(chain.begin(), chain.end(), quoted);
                 it != std::sregex_iterator(); ++it)
            {
                // The last quoted name wins: 'IUnknown' in 'IShellFolder' belongs to IShellFolder.
                derived = (*it)[1];
            }
            // Cleared before the choice, so that the entries of a skipped block do not land in the
            // table before it.
            table = nullptr;
            if (!derived.starts_with("vantrel_probe_") && !result.tables.contains(derived))
            {
                // Indexing creates the table at once, which makes a later block of the same record
                // fail the `contains` test. The pointer stays valid because std::map does not move
                // its elements on insertion.
                table = &result.tables[derived];
            }
        }
        else if (line.empty())
        {
            // A blank line ends the block; what follows is ignored until the next opening line.
            table = nullptr;
        }
        else if (table != nullptr && std::regex_match(line, match, entry))
        {
            // Lines under an entry that lack the "N | " form do not match and are passed over.
            table->push_back(SlotName{std::stoi(match[1]), EntryName(match[2])});
        }
    }
    return result;
}

std::string Describe(const SlotNames& slots)
{
    std::string text;
    for (const SlotName& slot : slots)
    {
        text += (text.empty() ? "" : ", ") + std::to_string(slot.slot) + " " + slot.name;
    }
    return text.empty() ? "none" : text;
}

} // namespace VantrelTest
