// Record layouts of a tree compared with clang-14's record-layout dump.
//
// The check source includes the headers and names each record once in a constant expression
// (`sizeof`), which makes the compiler lay it out and print the layout. In C a record the tree
// names after a typedef of an unnamed struct has no tag; it is then named by the typedef. A record
// whose name the loader invented (`union { ... } u;` inside a struct) has no name in any source;
// its dump is found through the member of its parent that has it as type, whose dump line gives
// the place the compiler knows it by. The members of a member of record type (an anonymous union
// above all) are compared where the compiler lays them out inline, at offsets from the outer record.
#include "CompilerOracle.h"

#include "parser/model/Compounds.h"
#include "parser/model/Members.h"
#include "parser/model/Scope.h"
#include "parser/model/TypeName.h"
#include "parser/platform/Text.h"
#include "support/TemporaryDirectory.h"
#include "vantrel/parser/FileParser.h"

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

// One field line of a record's dump.
struct DumpedField
{
    std::string text;
    // From the start of the outermost record of the dump.
    std::int64_t bitOffset = 0;
    std::optional<std::int32_t> bitWidth;
    // The fields of a field of record type, laid out inline below it.
    std::vector<DumpedField> fields;
};

struct DumpedRecord
{
    std::int32_t size = -1;
    std::int32_t alignment = -1;
    std::optional<std::int32_t> vtablePointer;
    std::map<std::string, std::int32_t> bases;
    std::vector<DumpedField> fields;
};

struct Dump
{
    // By the header line of each record.
    std::map<std::string, DumpedRecord> records;
    // The header of each record without a name by the place the compiler gives for it
    // ("struct S::(unnamed at api.h:3:5)" under "api.h:3:5").
    std::map<std::string, std::string> unnamedHeaders;
};

// The place in "(unnamed at api.h:3:5)", "(unnamed struct at api.h:3:5)[2]" or "(anonymous at ...)";
// empty for a text without one.
std::string UnnamedPlace(const std::string& text)
{
    static const std::regex place(R"(\((?:unnamed|anonymous)[^()]* at ([^()]+)\))");
    std::smatch match;
    return std::regex_search(text, match, place) ? match[1].str() : std::string();
}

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
// the fields of record-typed fields (and of bases) indented further, then "[sizeof=.., align=..".
Dump ParseDump(const std::string& dump)
{
    Dump result;
    static const std::regex sizeLine(R"(\[sizeof=(\d+), align=(\d+))");
    static const std::regex offsetText(R"((\d+)(?::(?:(\d+)-(\d+)|-))?)");
    std::istringstream lines(dump);
    std::string line;
    DumpedRecord* current = nullptr;
    // open[d] receives the fields d + 1 levels below the record; a line deeper than the open
    // levels lies below a base or a vtable pointer, whose layout is that record's own.
    std::vector<std::vector<DumpedField>*> open;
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
            current = result.records.count(header) == 0 ? &result.records[header] : nullptr;
            if (current != nullptr)
            {
                open.assign(1, &current->fields);
                if (const std::string place = UnnamedPlace(header); !place.empty())
                {
                    result.unnamedHeaders.emplace(place, header);
                }
            }
            continue;
        }
        if (current == nullptr || depth > open.size() || !std::regex_match(left, match, offsetText))
        {
            continue;
        }
        open.resize(depth);
        const std::int32_t byte = std::stoi(match[1]);
        const bool isBase =
            text.find(" (base)") != std::string::npos || text.find(" (primary base)") != std::string::npos;
        if (text.front() == '(' || isBase)
        {
            // Only the record's own bases and vtable pointer count: a member's are its type's.
            if (depth == 1 && isBase)
            {
                current->bases[BaseName(text)] = byte;
            }
            else if (depth == 1 && text.find("vftable pointer)") != std::string::npos)
            {
                current->vtablePointer = byte;
            }
            continue;
        }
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
        open.back()->push_back(std::move(field));
        open.push_back(&open.back()->back().fields);
    }
    return result;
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

// The member scope of a class, struct, interface or union; null for any other definition.
const Scope* ScopeOf(const Definition& definition)
{
    const Record* record = AsRecord(definition);
    return record == nullptr ? nullptr : &record->GetScope();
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
        // An anonymous union or struct is listed nowhere: its unnamed member leads to the records
        // declared inside it.
        if (member->Kind() == DefinitionKind::Variable && member->Name().empty())
        {
            const Definition* type = static_cast<const Variable&>(*member).VariableType()->TypeDefinition();
            if (type->Name().empty() && ScopeOf(*type) != nullptr)
            {
                CollectRecords(*ScopeOf(*type), records, seen);
            }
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
        CollectRecords(*ScopeOf(*member), records, seen);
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
    Dump dump;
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
    run.dump = ParseDump(ReadFile(directory.HostPath("dump.txt")));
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

// "8", or "8:3+5" for a bit-field: byte, first bit and width.
std::string Offsets(std::int64_t bit, std::optional<std::int32_t> width)
{
    std::string text = std::to_string(bit / 8);
    if (width)
    {
        text += ":" + std::to_string(bit % 8) + "+" + std::to_string(*width);
    }
    return text;
}

// The record that a member holds by value (through typedefs that add no pointer or array), whose
// fields the compiler lays out inline below the member; null for any other member.
const Definition* InlineRecordOf(const Variable& member)
{
    const Variable* at = &member;
    for (int step = 0; step < 1024; ++step)
    {
        if (!at->PointersAndReferences().empty() || at->ArrayDimensions() ||
            (at->Kind() == DefinitionKind::Variable && at->Bitfield()))
        {
            return nullptr;
        }
        const Definition* type = at->VariableType()->TypeDefinition();
        if (type->Kind() != DefinitionKind::Typedef)
        {
            const bool isRecord = type->IsRecord();
            return isRecord ? type : nullptr;
        }
        at = static_cast<const Typedef*>(type);
    }
    return nullptr;
}

const Variable& VariableOf(const MemberLayout& member)
{
    return static_cast<const Variable&>(AsDefinition(*member.member));
}

// The first difference between the members of `ours`, placed at byte `offset` of the outer record,
// and the fields the compiler lists for them; empty when they agree. `path` names the outer
// members on the way ("u." for the members of member u).
std::string FirstMemberDifference(const RecordLayout& ours, std::int64_t offset,
                                  const std::vector<DumpedField>& theirs, const std::string& path,
                                  LayoutTarget target)
{
    if (ours.members.size() != theirs.size())
    {
        return (path.empty() ? "" : "member " + path + " has ") + std::to_string(ours.members.size()) +
               " members, compiler " + std::to_string(theirs.size());
    }
    for (std::size_t i = 0; i < ours.members.size(); ++i)
    {
        const MemberLayout& member = ours.members[i];
        const DumpedField& field = theirs[i];
        const std::string name = member.member->NameUtf8();
        const std::string label = path + (name.empty() ? "#" + std::to_string(i + 1) : name);
        if (!name.empty() && FieldName(field.text) != name)
        {
            return "member " + label + ": compiler has '" + field.text + "' in its place";
        }
        const std::int64_t bit = (offset + member.offset) * 8 + member.bitOffset.value_or(0);
        const bool sameBits = member.bitWidth.has_value() == field.bitWidth.has_value() &&
                              (!member.bitWidth || *member.bitWidth == *field.bitWidth);
        if (bit != field.bitOffset || !sameBits)
        {
            return "member " + label + ": offset " + Offsets(bit, member.bitWidth) + ", compiler " +
                   Offsets(field.bitOffset, field.bitWidth);
        }
        if (const Definition* record = InlineRecordOf(VariableOf(member)))
        {
            const std::string inner =
                FirstMemberDifference(RecordLayouts::GetRecordLayout(*record, target), offset + member.offset,
                                      field.fields, label + ".", target);
            if (!inner.empty())
            {
                return inner;
            }
        }
    }
    return {};
}

// The first difference between the library's layout and the compiler's; empty when they agree.
std::string FirstDifference(const RecordLayout& ours, const DumpedRecord& theirs, LayoutTarget target)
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
    return FirstMemberDifference(ours, 0, theirs.fields, "", target);
}

// The compiler's layouts of the records of a tree, by member scope (a nested record's parent is
// the completing definition of a forward declaration, while the scopes list the forward declaration).
class RecordDumps
{
public:
    RecordDumps(const Dump& dump, LayoutTarget target) : mDump(dump), mTarget(target) {}

    void Add(const Definition& record, const DumpedRecord& dumped) { mKnown[ScopeOf(record)] = &dumped; }

    // The layout of `record`, whose name no source knows, found through the dumped layout of the
    // record that holds it as the type of a member (itself found so when it has no name either,
    // as an anonymous union has); null when there is none.
    const DumpedRecord* ThroughHolder(const Definition& record)
    {
        const Definition* holder = record.ParentDefinition();
        if (holder == nullptr || ScopeOf(*holder) == nullptr)
        {
            return nullptr;
        }
        const auto known = mKnown.find(ScopeOf(*holder));
        const DumpedRecord* holderDump = known != mKnown.end() ? known->second : ThroughHolder(*holder);
        if (holderDump == nullptr)
        {
            return nullptr;
        }
        const RecordLayout layout = RecordLayouts::GetRecordLayout(*holder, mTarget);
        if (layout.members.size() != holderDump->fields.size())
        {
            return nullptr;
        }
        for (std::size_t i = 0; i < layout.members.size(); ++i)
        {
            if (VariableOf(layout.members[i]).VariableType()->TypeDefinition() != &record)
            {
                continue;
            }
            const auto header = mDump.unnamedHeaders.find(UnnamedPlace(holderDump->fields[i].text));
            if (header == mDump.unnamedHeaders.end())
            {
                return nullptr;
            }
            const DumpedRecord& found = mDump.records.at(header->second);
            Add(record, found);
            return &found;
        }
        return nullptr;
    }

private:
    const Dump& mDump;
    LayoutTarget mTarget;
    std::map<const Scope*, const DumpedRecord*> mKnown;
};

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
    // Parents come before the records inside them, so a holder's dump is known when it is needed.
    RecordDumps dumps(run.dump, options.target);
    for (std::size_t i = 0; i < records.size(); ++i)
    {
        const CheckedRecord& record = records[i];
        const DumpedRecord* theirs = nullptr;
        if (run.refused.count(i) != 0)
        {
            theirs = dumps.ThroughHolder(*record.record);
            if (theirs == nullptr)
            {
                report.recordsNotNamed.push_back(record.fullName);
                continue;
            }
        }
        for (std::size_t h = 0; theirs == nullptr && h < record.headers.size(); ++h)
        {
            const auto found = run.dump.records.find(record.headers[h]);
            if (found != run.dump.records.end())
            {
                theirs = &found->second;
            }
        }
        if (theirs == nullptr)
        {
            report.recordsNotDumped.push_back(record.fullName);
            continue;
        }
        dumps.Add(*record.record, *theirs);
        ++report.recordsChecked;
        report.checkedFullNames.push_back(record.fullName);
        const RecordLayout ours = RecordLayouts::GetRecordLayout(*record.record, options.target);
        const std::string difference = FirstDifference(ours, *theirs, options.target);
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

OracleReport CheckHeaderLayouts(const std::string& header, SourceLanguage language, LayoutTarget target)
{
    TemporaryDirectory directory("vantrel-layout-header");
    const std::u16string path = directory.Write("api.h", header);
    FileParser parser;
    parser.SetTarget(target);
    if (language == SourceLanguage::Cpp)
    {
        // The value of the compiler's -std=c++17.
        parser.AddSymbol(u"__cplusplus", u"201703L");
    }
    DefinitionFileLineCollection locations;
    const std::shared_ptr<const IRootNamespace> root = parser.Parse(locations, path);
    OracleOptions options;
    options.target = target;
    options.language = language;
    return CheckRecordLayouts(*root, {directory.HostPath("api.h")}, options);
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
