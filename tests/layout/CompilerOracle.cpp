// Record layouts of a tree compared with clang-14's record-layout dump.
//
// The check source includes the headers and names each record once in a constant expression
// (`sizeof`), which makes the compiler lay it out and print the layout. In C a record the tree
// names after a typedef of an unnamed struct has no tag; it is then named by the typedef.
#include "CompilerOracle.h"

#include "parser/model/Compounds.h"
#include "parser/model/Scope.h"
#include "parser/model/TypeName.h"
#include "parser/platform/Text.h"
#include "support/TemporaryDirectory.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

namespace VantrelTest
{

namespace
{

using namespace Vantrel::Parser;

const char* const Compiler = "clang-14";

// One line of a record's dump below the record itself.
struct DumpedField
{
    std::string text;
    std::int64_t bitOffset = 0;
    std::optional<std::int32_t> bitWidth;
};

struct DumpedRecord
{
    std::int32_t size = -1;
    std::int32_t alignment = -1;
    std::optional<std::int32_t> vtablePointer;
    std::map<std::string, std::int32_t> bases;
    std::vector<DumpedField> fields;
};

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Trim(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    const std::size_t last = text.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// The name after the leading keyword: "struct N::V (primary base)" gives "N::V".
std::string BaseName(const std::string& text)
{
    const std::size_t space = text.find(' ');
    const std::size_t open = text.find(" (");
    return text.substr(space + 1, open - space - 1);
}

// `-Xclang -fdump-record-layouts` output: per record a header line, one line per base, vtable
// pointer and field with its offset ("8", "8:3-7" for a bit-field, "8:-" for a zero-width one),
// nested records indented further, then "[sizeof=.., align=..".
std::map<std::string, DumpedRecord> ParseDump(const std::string& dump)
{
    std::map<std::string, DumpedRecord> records;
    static const std::regex sizeLine(R"(\[sizeof=(\d+), align=(\d+))");
    static const std::regex offsetText(R"((\d+)(?::(?:(\d+)-(\d+)|-))?)");
    std::istringstream lines(dump);
    std::string line;
    DumpedRecord* current = nullptr;
    while (std::getline(lines, line))
    {
        if (line.rfind("*** Dumping AST Record Layout", 0) == 0)
        {
            current = nullptr;
            continue;
        }
        const std::size_t bar = line.find('|');
        if (bar == std::string::npos)
        {
            continue;
        }
        const std::string left = Trim(line.substr(0, bar));
        const std::string right = line.substr(bar + 1);
        const std::size_t indent = right.find_first_not_of(' ');
        if (indent == std::string::npos)
        {
            continue;
        }
        const std::string text = right.substr(indent);
        std::smatch match;
        if (left.empty())
        {
            if (current != nullptr && std::regex_search(text, match, sizeLine))
            {
                current->size = std::stoi(match[1]);
                current->alignment = std::stoi(match[2]);
            }
            continue;
        }
        const std::size_t depth = (indent - 1) / 2;
        if (depth == 0)
        {
            std::string header = Trim(text);
            if (header.size() > 8 && header.compare(header.size() - 8, 8, " (empty)") == 0)
            {
                header.resize(header.size() - 8);
            }
            // The first dump of a name wins; a name is laid out once per translation unit.
            current = records.count(header) == 0 ? &records[header] : nullptr;
            continue;
        }
        if (current == nullptr || depth != 1 || !std::regex_match(left, match, offsetText))
        {
            continue;
        }
        const std::int32_t byte = std::stoi(match[1]);
        if (text.front() == '(' && text.find("vftable pointer)") != std::string::npos)
        {
            current->vtablePointer = byte;
        }
        else if (text.find(" (base)") != std::string::npos ||
                 text.find(" (primary base)") != std::string::npos)
        {
            current->bases[BaseName(text)] = byte;
        }
        else if (text.front() != '(')
        {
            DumpedField field;
            field.text = text;
            field.bitOffset = static_cast<std::int64_t>(byte) * 8;
            if (match[2].matched)
            {
                field.bitOffset += std::stoi(match[2]);
                field.bitWidth = std::stoi(match[3]) - std::stoi(match[2]) + 1;
            }
            else if (left.find(':') != std::string::npos)
            {
                field.bitWidth = 0;
            }
            current->fields.push_back(field);
        }
    }
    return records;
}

// A field's name in the dump: the last word; empty for an unnamed one ("int ", an anonymous union).
std::string FieldName(std::string text)
{
    if (text.size() > 8 && text.compare(text.size() - 8, 8, " (empty)") == 0)
    {
        text.resize(text.size() - 8);
    }
    if (text.empty() || text.back() == ' ')
    {
        return {};
    }
    return text.substr(text.find_last_of(' ') + 1);
}

struct CheckedRecord
{
    const Definition* record;
    std::string fullName;
    // How the check source names it, and the dump headers it may appear under.
    std::string reference;
    std::vector<std::string> headers;
    bool failed = false;
};

bool IsListedRecord(const Definition& definition)
{
    switch (definition.Kind())
    {
    case DefinitionKind::Class:
    case DefinitionKind::Struct:
    case DefinitionKind::Interface:
    {
        const auto& record = static_cast<const ClassStructBase&>(definition);
        return !record.IsTemplated() && !record.IsForwardDeclaration();
    }
    case DefinitionKind::Union:
    {
        const auto& record = static_cast<const Union&>(definition);
        return !record.IsTemplated() && !record.IsForwardDeclaration();
    }
    default:
        return false;
    }
}

void CollectRecords(const Scope& scope, std::vector<CheckedRecord>& records, std::set<const Scope*>& seen)
{
    if (!seen.insert(&scope).second)
    {
        return;
    }
    for (const Definition* member : scope.Members())
    {
        if (member->Kind() == DefinitionKind::Namespace)
        {
            CollectRecords(static_cast<const Namespace&>(*member).InnerScope(), records, seen);
            continue;
        }
        if (!IsListedRecord(*member))
        {
            continue;
        }
        if (!member->Name().empty())
        {
            records.push_back(CheckedRecord{member, Platform::Utf16ToUtf8(FullNameOf(*member)), {}, {}});
        }
        const Scope& inner = member->Kind() == DefinitionKind::Union
                                 ? static_cast<const Union&>(*member).GetScope()
                                 : static_cast<const ClassStructBase&>(*member).GetScope();
        CollectRecords(inner, records, seen);
    }
}

void NameRecord(CheckedRecord& checked, SourceLanguage language, bool byTypedef)
{
    const std::string name = checked.record->NameUtf8();
    const std::string keyword = checked.record->Kind() == DefinitionKind::Union ? "union" : "struct";
    if (language == SourceLanguage::Cpp)
    {
        const std::string qualified = checked.fullName.substr(2);
        checked.reference = checked.fullName;
        checked.headers = {"struct " + qualified, "class " + qualified, "union " + qualified,
                           "__interface " + qualified, qualified};
    }
    else if (byTypedef)
    {
        checked.reference = name;
        checked.headers = {name, keyword + " " + name};
    }
    else
    {
        checked.reference = keyword + " " + name;
        checked.headers = {keyword + " " + name};
    }
}

struct CompilerRun
{
    std::map<std::string, DumpedRecord> records;
    // Indexes of the records whose check line the compiler refused.
    std::set<std::size_t> refused;
    std::string otherErrors;
};

CompilerRun RunCompiler(const std::vector<CheckedRecord>& records,
                        const std::vector<std::filesystem::path>& headers, const OracleOptions& options)
{
    TemporaryDirectory directory("vantrel-layout-oracle");
    const bool cpp = options.language == SourceLanguage::Cpp;
    std::ostringstream source;
    for (const std::filesystem::path& header : headers)
    {
        source << "#include \"" << header.string() << "\"\n";
    }
    const std::size_t firstCheckLine = headers.size() + 1;
    for (std::size_t i = 0; i < records.size(); ++i)
    {
        source << "enum { vantrel_layout_" << i << " = sizeof(" << records[i].reference << ") };\n";
    }
    const std::filesystem::path input = directory.HostPath(cpp ? "check.cpp" : "check.c");
    std::ofstream(input) << source.str();
    const std::string triple =
        options.target == LayoutTarget::Win64 ? "x86_64-pc-windows-msvc" : "i686-pc-windows-msvc";
    std::string command = std::string(Compiler) + " --target=" + triple +
                          (cpp ? " -x c++ -std=c++17" : " -x c") +
                          " -fsyntax-only -ferror-limit=0 -w -Xclang -fdump-record-layouts";
    for (const std::string& argument : options.arguments)
    {
        command += " '" + argument + "'";
    }
    command += " " + input.string() + " > " + directory.HostPath("dump.txt").string() + " 2> " +
               directory.HostPath("errors.txt").string();
    std::system(command.c_str());

    CompilerRun run;
    run.records = ParseDump(ReadFile(directory.HostPath("dump.txt")));
    std::istringstream errors(ReadFile(directory.HostPath("errors.txt")));
    const std::string prefix = input.string() + ":";
    std::string line;
    while (std::getline(errors, line))
    {
        if (line.find("error:") == std::string::npos)
        {
            continue;
        }
        if (line.rfind(prefix, 0) == 0)
        {
            const std::size_t number = std::stoul(line.substr(prefix.size()));
            if (number >= firstCheckLine && number < firstCheckLine + records.size())
            {
                run.refused.insert(number - firstCheckLine);
                continue;
            }
        }
        run.otherErrors += line + "\n";
    }
    return run;
}

std::string Offsets(const MemberLayout& member)
{
    std::string text = std::to_string(member.offset);
    if (member.bitWidth)
    {
        text += ":" + std::to_string(member.bitOffset.value_or(0)) + "+" + std::to_string(*member.bitWidth);
    }
    return text;
}

std::string Offsets(const DumpedField& field)
{
    if (!field.bitWidth)
    {
        return std::to_string(field.bitOffset / 8);
    }
    return std::to_string(field.bitOffset / 8) + ":" + std::to_string(field.bitOffset % 8) + "+" +
           std::to_string(*field.bitWidth);
}

// The first difference between the library's layout and the compiler's; empty when they agree.
std::string FirstDifference(const RecordLayout& ours, const DumpedRecord& theirs)
{
    std::ostringstream difference;
    if (ours.size != theirs.size)
    {
        difference << "size " << ours.size << ", compiler " << theirs.size;
    }
    else if (ours.alignment != theirs.alignment)
    {
        difference << "alignment " << ours.alignment << ", compiler " << theirs.alignment;
    }
    else if (ours.vtablePointerOffset != theirs.vtablePointer)
    {
        difference << "vtable pointer " << (ours.vtablePointerOffset ? "at 0" : "none") << ", compiler "
                   << (theirs.vtablePointer ? "at " + std::to_string(*theirs.vtablePointer) : "none");
    }
    if (!difference.str().empty())
    {
        return difference.str();
    }
    for (const BaseLayout& base : ours.bases)
    {
        const std::string name = Platform::Utf16ToUtf8(FullNameOf(AsDefinition(*base.base))).substr(2);
        const auto found = theirs.bases.find(name);
        if (found == theirs.bases.end())
        {
            return "base " + name + " at " + std::to_string(base.offset) + ", compiler has no such base";
        }
        if (found->second != base.offset)
        {
            return "base " + name + " at " + std::to_string(base.offset) + ", compiler " +
                   std::to_string(found->second);
        }
    }
    if (ours.members.size() != theirs.fields.size())
    {
        return std::to_string(ours.members.size()) + " members, compiler " +
               std::to_string(theirs.fields.size());
    }
    for (std::size_t i = 0; i < ours.members.size(); ++i)
    {
        const MemberLayout& member = ours.members[i];
        const DumpedField& field = theirs.fields[i];
        const std::string name = member.member->NameUtf8();
        const std::string label = "member " + (name.empty() ? "#" + std::to_string(i + 1) : name);
        if (!name.empty() && FieldName(field.text) != name)
        {
            return label + ": compiler has '" + field.text + "' in its place";
        }
        const std::int64_t bit = static_cast<std::int64_t>(member.offset) * 8 + member.bitOffset.value_or(0);
        const bool sameBits = member.bitWidth.has_value() == field.bitWidth.has_value() &&
                              (!member.bitWidth || *member.bitWidth == *field.bitWidth);
        if (bit != field.bitOffset || !sameBits)
        {
            return label + ": offset " + Offsets(member) + ", compiler " + Offsets(field);
        }
    }
    return {};
}

} // namespace

bool CompilerAvailable()
{
    return std::system((std::string(Compiler) + " --version > /dev/null 2>&1").c_str()) == 0;
}

OracleReport CheckRecordLayouts(const IRootNamespace& root, const std::vector<std::filesystem::path>& headers,
                                const OracleOptions& options)
{
    std::vector<CheckedRecord> records;
    std::set<const Scope*> seen;
    CollectRecords(static_cast<const RootNamespace&>(AsDefinition(root)).InnerScope(), records, seen);
    for (CheckedRecord& record : records)
    {
        NameRecord(record, options.language, false);
    }
    CompilerRun run = RunCompiler(records, headers, options);
    if (!run.refused.empty() && options.language == SourceLanguage::C)
    {
        for (const std::size_t index : run.refused)
        {
            NameRecord(records[index], options.language, true);
        }
        run = RunCompiler(records, headers, options);
    }

    OracleReport report;
    report.compilerErrors = run.otherErrors;
    const char* target = options.target == LayoutTarget::Win64 ? "Win64" : "Win32";
    for (std::size_t i = 0; i < records.size(); ++i)
    {
        const CheckedRecord& record = records[i];
        if (run.refused.count(i) != 0)
        {
            report.recordsNotNamed.push_back(record.fullName);
            continue;
        }
        const DumpedRecord* theirs = nullptr;
        for (const std::string& header : record.headers)
        {
            const auto found = run.records.find(header);
            if (found != run.records.end())
            {
                theirs = &found->second;
                break;
            }
        }
        if (theirs == nullptr)
        {
            report.recordsNotDumped.push_back(record.fullName);
            continue;
        }
        ++report.recordsChecked;
        const RecordLayout ours = RecordLayouts::GetRecordLayout(*record.record, options.target);
        const std::string difference = FirstDifference(ours, *theirs);
        if (!difference.empty())
        {
            report.disagreements.push_back(record.fullName + " (" + target + "): " + difference);
        }
    }
    return report;
}

OracleReport CheckTreeLayouts(const IRootNamespace& root, SourceLanguage language, LayoutTarget target)
{
    TemporaryDirectory directory("vantrel-layout-tree");
    directory.Write("tree.h", WriteTreeSource(root, language));
    OracleOptions options;
    options.target = target;
    options.language = language;
    return CheckRecordLayouts(root, {directory.HostPath("tree.h")}, options);
}

bool Agrees(const OracleReport& report)
{
    return report.recordsChecked > 0 && report.disagreements.empty() && report.recordsNotNamed.empty() &&
           report.recordsNotDumped.empty() && report.compilerErrors.empty();
}

std::string Describe(const OracleReport& report)
{
    std::ostringstream text;
    text << report.recordsChecked << " records checked, " << report.disagreements.size() << " disagree, "
         << report.recordsNotNamed.size() << " not named by the source, " << report.recordsNotDumped.size()
         << " without a compiler layout";
    if (!report.disagreements.empty())
    {
        text << "\nfirst: " << report.disagreements.front();
        for (std::size_t i = 1; i < report.disagreements.size() && i < 20; ++i)
        {
            text << "\n       " << report.disagreements[i];
        }
    }
    if (!report.recordsNotDumped.empty())
    {
        text << "\nfirst without a layout: " << report.recordsNotDumped.front();
    }
    if (!report.compilerErrors.empty())
    {
        text << "\ncompiler errors:\n" << report.compilerErrors.substr(0, 2000);
    }
    return text.str();
}

} // namespace VantrelTest
