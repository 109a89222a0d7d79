// Declarations of a tree compared with clang-14's reading of the same headers.
//
// Two compilations per target. The first asks which names the source knows: `sizeof(struct TAG)`
// for each complete record and enum (one the tree named after its typedef has no tag in C and is
// then spelled by that typedef), and each typedef name (one the loader made up is known to no
// source). The second states the facts:
// - a function: `typedef __typeof__(F) T; typedef <the tree's type of F> T;` - a redefinition with
//   another type is an error whose message shows both types;
// - a typedef: `typedef <the tree's resolved type> NAME;`, which the same rule checks;
// - an enumerator or a `#define` constant: a static assertion of its value and sign, whose failure
//   shows the compiler's value; a `const` variable, which C does not take in a constant
//   expression, as the size of a file-scope array, which the compiler folds and refuses when
//   negative;
// - a constant's type: `typedef __typeof__((0, (NAME))) T; typedef <the tree's type> T;` (the
//   comma gives the unqualified type of the value).
// A function or typedef name that is also a macro is undefined around its fact and restored after.
// Each diagnostic is mapped back to its fact by line.
#include "DeclarationOracle.h"

#include "CDeclarations.h"
#include "support/TemporaryDirectory.h"
#include "vantrel/parser/Text.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <variant>

namespace VantrelTest
{

namespace
{

using namespace Vantrel::Parser;

const char* const Compiler = "clang-14";

// The source of one compilation, with the fact each line belongs to.
class CheckSource
{
public:
    explicit CheckSource(const std::filesystem::path& header)
    {
        mText << "#include \"" << header.string() << "\"\n";
        mLineFacts.assign(2, -1);
    }

    void Add(int fact, const std::string& lines)
    {
        mText << lines << "\n";
        const auto count = 1 + std::count(lines.begin(), lines.end(), '\n');
        mLineFacts.insert(mLineFacts.end(), count, fact);
    }

    // The fact of a line; -1 outside every fact.
    int FactOf(std::size_t line) const { return line < mLineFacts.size() ? mLineFacts[line] : -1; }
    std::string Text() const { return mText.str(); }

private:
    std::ostringstream mText;
    // By line number, from 1.
    std::vector<int> mLineFacts;
};

// The text of `lines` with `name` undefined as a macro for their length.
std::string WithoutMacro(const std::string& name, const std::string& lines)
{
    return "#pragma push_macro(\"" + name + "\")\n#undef " + name + "\n" + lines + "\n#pragma pop_macro(\"" +
           name + "\")";
}

struct Diagnostic
{
    // The first error, and the fact it belongs to (-1: none).
    std::string file;
    std::string message;
    int fact = -1;
};

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Compiles `source` and gives each error with its notes, mapped to the fact of the first of their
// places that lies in the check source.
std::vector<Diagnostic> Compile(const CheckSource& source, const DeclarationOracleOptions& options)
{
    TemporaryDirectory directory("vantrel-declaration-oracle");
    const std::filesystem::path input = directory.HostPath("check.c");
    std::ofstream(input) << source.Text();
    const std::string triple =
        options.target == LayoutTarget::Win64 ? "x86_64-pc-windows-msvc" : "i686-pc-windows-msvc";
    std::string command = std::string(Compiler) + " --target=" + triple +
                          " -x c -fsyntax-only -ferror-limit=0" +
                          // Only an enum tag the source never defines is an error; no warning is.
                          " -Wno-everything -Werror=microsoft-enum-forward-reference";
    for (const std::string& argument : options.arguments)
    {
        command += " '" + argument + "'";
    }
    const std::filesystem::path errors = directory.HostPath("errors.txt");
    command += " " + input.string() + " > /dev/null 2> " + errors.string();
    std::system(command.c_str());

    static const std::regex place(R"(^(.+?):(\d+):\d+: (error|fatal error|note|warning): (.*)$)");
    std::vector<Diagnostic> diagnostics;
    std::istringstream lines(ReadFile(errors));
    std::string line;
    while (std::getline(lines, line))
    {
        std::smatch match;
        if (!std::regex_match(line, match, place))
        {
            continue;
        }
        const bool inSource = match[1].str() == input.string();
        const int fact = inSource ? source.FactOf(std::stoul(match[2].str())) : -1;
        if (match[3].str() == "error" || match[3].str() == "fatal error")
        {
            diagnostics.push_back(
                Diagnostic{std::filesystem::path(match[1].str()).filename().string(), match[4].str(), fact});
        }
        else if (match[3].str() == "note" && !diagnostics.empty() && diagnostics.back().fact < 0)
        {
            diagnostics.back().fact = fact;
        }
    }
    return diagnostics;
}

// "ours 'A', compiler 'B'" from "typedef redefinition with different types ('A' vs 'X' (aka 'B'))",
// where the later definition (A) is always the tree's; other messages as they are.
std::string Reason(const std::string& message)
{
    const std::string redefinition = "typedef redefinition with different types ('";
    if (message.rfind(redefinition, 0) == 0)
    {
        const std::string rest = message.substr(redefinition.size());
        const std::size_t versus = rest.find("' vs '");
        if (versus != std::string::npos && rest.size() >= versus + 8)
        {
            // "X')" or "X' (aka 'B'))".
            std::string theirs = rest.substr(versus + 6, rest.size() - versus - 8);
            if (const std::size_t aka = theirs.rfind("' (aka '"); aka != std::string::npos)
            {
                theirs = theirs.substr(aka + 8, theirs.size() - aka - 9);
            }
            return "ours '" + rest.substr(0, versus) + "', compiler '" + theirs + "'";
        }
    }
    const std::string requirement = "static_assert failed due to requirement '((";
    if (message.rfind(requirement, 0) == 0)
    {
        const std::size_t end = message.find(") == (", requirement.size());
        const std::size_t ours = message.rfind(" \"ours ");
        if (end != std::string::npos && ours != std::string::npos)
        {
            return "ours " + message.substr(ours + 7, message.size() - ours - 8) + ", compiler " +
                   message.substr(requirement.size(), end - requirement.size());
        }
    }
    if (message.find("variable length array declaration not allowed at file scope") != std::string::npos)
    {
        return "the compiler's value differs";
    }
    return message;
}

// An int32 as a C constant expression of type int.
std::string IntText(std::int32_t value)
{
    return value == INT32_MIN ? "(-2147483647 - 1)" : std::to_string(value);
}

std::shared_ptr<const IScope> ScopeOf(const IDefinition& definition)
{
    if (const auto* record = dynamic_cast<const IClassStructBase*>(&definition))
    {
        return record->Members();
    }
    if (const auto* record = dynamic_cast<const IUnion*>(&definition))
    {
        return record->Members();
    }
    return nullptr;
}

bool IsComplete(const IDefinition& definition)
{
    if (const auto* record = dynamic_cast<const IClassStructBase*>(&definition))
    {
        return !record->IsForwardDeclaration() && !record->IsTemplated();
    }
    if (const auto* record = dynamic_cast<const IUnion*>(&definition))
    {
        return !record->IsForwardDeclaration() && !record->IsTemplated();
    }
    return definition.Kind() == DefinitionKind::Enum;
}

// The records and enums of a scope and of the records in it, each once.
void CollectTypes(const IScope& scope, std::vector<std::shared_ptr<const IDefinition>>& types,
                  std::set<std::uintptr_t>& seen)
{
    for (const std::shared_ptr<const IDefinition>& member : scope.Definitions())
    {
        const DefinitionKind kind = member->Kind();
        const bool isType = kind == DefinitionKind::Struct || kind == DefinitionKind::Class ||
                            kind == DefinitionKind::Interface || kind == DefinitionKind::Union ||
                            kind == DefinitionKind::Enum;
        if (!isType || !seen.insert(member->Identity()).second)
        {
            continue;
        }
        types.push_back(member);
        if (const std::shared_ptr<const IScope> inner = ScopeOf(*member))
        {
            CollectTypes(*inner, types, seen);
        }
    }
}

// One fact and the C it states; the text is empty when it cannot be stated.
struct PlannedFact
{
    FactResult result;
    std::string text;
};

class FactPlanner
{
public:
    explicit FactPlanner(std::vector<PlannedFact>& facts) : mFacts(facts) {}

    template <class Statement> void Plan(FactCategory category, const std::string& name, Statement statement)
    {
        PlannedFact fact{FactResult{category, name, FactStatus::Agree, {}}, {}};
        try
        {
            fact.text = statement("vantrel_" + std::to_string(mFacts.size()));
        }
        catch (const CannotState& cannot)
        {
            fact.result.status = FactStatus::CannotState;
            fact.result.reason = cannot.what();
        }
        mFacts.push_back(std::move(fact));
    }

private:
    std::vector<PlannedFact>& mFacts;
};

// The names the source does not know, by the first compilation: the tags of records and enums by
// identity, typedefs by name.
struct UnknownNames
{
    std::set<std::uintptr_t> types;
    std::set<std::string> typedefs;
};

// A probe of the first compilation: a tag, or a name as a typedef.
struct Probe
{
    const IDefinition* definition;
    bool asTypedef;
};

std::string TagKeyword(const IDefinition& type)
{
    return type.Kind() == DefinitionKind::Union  ? "union "
           : type.Kind() == DefinitionKind::Enum ? "enum "
                                                 : "struct ";
}

UnknownNames ProbeNames(const std::vector<std::shared_ptr<const IDefinition>>& types,
                        const std::vector<std::shared_ptr<const ITypedef>>& typedefs,
                        const std::filesystem::path& header, const DeclarationOracleOptions& options)
{
    CheckSource source(header);
    std::vector<Probe> probes;
    const auto asTypedef = [&](const IDefinition& definition)
    {
        const std::string name = definition.NameUtf8();
        source.Add(
            static_cast<int>(probes.size()),
            WithoutMacro(name, "typedef " + name + " vantrel_known_" + std::to_string(probes.size()) + ";"));
        probes.push_back(Probe{&definition, true});
    };
    for (const std::shared_ptr<const IDefinition>& type : types)
    {
        if (IsComplete(*type) && !type->Name().empty())
        {
            source.Add(static_cast<int>(probes.size()),
                       "_Static_assert(sizeof(" + TagKeyword(*type) + type->NameUtf8() + ") > 0, \"\");");
            probes.push_back(Probe{type.get(), false});
            // The loader names a record without a tag after its typedef, and keeps no typedef.
            asTypedef(*type);
        }
    }
    for (const std::shared_ptr<const ITypedef>& typedefinition : typedefs)
    {
        asTypedef(*typedefinition);
    }
    UnknownNames unknown;
    for (const Diagnostic& diagnostic : Compile(source, options))
    {
        if (diagnostic.fact >= 0)
        {
            const Probe& probe = probes[static_cast<std::size_t>(diagnostic.fact)];
            if (probe.asTypedef)
            {
                unknown.typedefs.insert(probe.definition->NameUtf8());
            }
            else
            {
                unknown.types.insert(probe.definition->Identity());
            }
        }
    }
    return unknown;
}

// The typedef that names `record` as it is (no pointer, no array) under the record's own name.
const ITypedef* NamingTypedef(const IDefinition& record,
                              const std::vector<std::shared_ptr<const ITypedef>>& typedefs)
{
    for (const std::shared_ptr<const ITypedef>& candidate : typedefs)
    {
        if (candidate->Name() == record.Name() && candidate->PointersAndReferences().empty() &&
            !candidate->IsArray() && candidate->Type()->Definition()->Identity() == record.Identity())
        {
            return candidate.get();
        }
    }
    return nullptr;
}

// The value check of a constant: its value and its sign, so that 4294967295u is not -1.
std::string ValueCondition(const std::string& name, const std::string& value)
{
    return "((" + name + ") == (" + value + ")) && (((" + name + ") < 0) == ((" + value + ") < 0))";
}

void PlanFunctions(FactPlanner& planner, const IScope& scope, const CDeclarationWriter& writer)
{
    std::vector<std::shared_ptr<const IFunction>> functions;
    for (const std::shared_ptr<const IFunction>& function : scope.Functions())
    {
        functions.push_back(function);
        for (const std::shared_ptr<const IFunction>& overload : function->Overloads())
        {
            functions.push_back(overload);
        }
    }
    std::map<std::string, int> occurrences;
    for (const std::shared_ptr<const IFunction>& function : functions)
    {
        const std::string name = function->NameUtf8();
        const int occurrence = ++occurrences[name];
        planner.Plan(FactCategory::Function, occurrence == 1 ? name : name + "#" + std::to_string(occurrence),
                     [&](const std::string& id)
                     {
                         if (function->IsTemplated())
                         {
                             throw CannotState("a templated function");
                         }
                         return WithoutMacro(name, "typedef __typeof__(" + name + ") " + id + "; typedef " +
                                                       writer.Function(*function, id) + ";");
                     });
    }
}

// The name the loader gives the function-pointer type of a parameter or member declared in place
// ("F_callback_Delegate"); such a typedef has no declaration of its own to check.
bool IsMadeByLoader(const std::string& name, const UnknownNames& unknown)
{
    const std::string suffix = "_Delegate";
    return unknown.typedefs.count(name) != 0 && name.size() > suffix.size() &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Plans the typedefs but those the loader made, and gives their number.
std::size_t PlanTypedefs(FactPlanner& planner, const std::vector<std::shared_ptr<const ITypedef>>& typedefs,
                         const UnknownNames& unknown, const CDeclarationWriter& writer)
{
    std::size_t made = 0;
    for (const std::shared_ptr<const ITypedef>& typedefinition : typedefs)
    {
        const std::string name = typedefinition->NameUtf8();
        if (IsMadeByLoader(name, unknown))
        {
            ++made;
            continue;
        }
        const std::shared_ptr<const IDefinition> type = typedefinition->Type()->Definition();
        const FactCategory category = type->Kind() == DefinitionKind::FunctionPointer
                                          ? FactCategory::FunctionPointer
                                          : FactCategory::Typedef;
        planner.Plan(category, name,
                     [&](const std::string&)
                     {
                         if (unknown.typedefs.count(name) != 0)
                         {
                             throw CannotState("the compiler knows no typedef of this name");
                         }
                         if (unknown.types.count(type->Identity()) != 0 &&
                             NamingTypedef(*type, typedefs) == typedefinition.get())
                         {
                             throw CannotState("names a record without a tag, which only this typedef names");
                         }
                         return WithoutMacro(name, "typedef " + writer.Variable(*typedefinition, name) + ";");
                     });
    }
    return made;
}

void PlanEnumerators(FactPlanner& planner, const std::vector<std::shared_ptr<const IDefinition>>& types)
{
    for (const std::shared_ptr<const IDefinition>& type : types)
    {
        const auto* enumeration = dynamic_cast<const IEnum*>(type.get());
        if (enumeration == nullptr)
        {
            continue;
        }
        for (const std::shared_ptr<const IEnumValue>& value : enumeration->Members())
        {
            const std::string name = value->NameUtf8();
            const std::string ours = IntText(value->IntValue());
            planner.Plan(
                FactCategory::Enumerator, name,
                [&](const std::string&)
                { return "_Static_assert(" + ValueCondition(name, ours) + ", \"ours " + ours + "\");"; });
        }
    }
}

// The constant's value as a C constant expression of its kind, and whether it is unsigned (an
// unsigned integer or a pointer's address); none for a constant without an integer value.
std::optional<std::pair<std::string, bool>> ValueText(const VariableValue& value)
{
    if (const auto* small = std::get_if<std::int32_t>(&value))
    {
        return std::pair{IntText(*small), false};
    }
    if (const auto* wide = std::get_if<std::int64_t>(&value))
    {
        return std::pair{*wide == INT64_MIN ? std::string("(-9223372036854775807LL - 1)")
                                            : std::to_string(*wide) + "LL",
                         false};
    }
    if (const auto* unsignedValue = std::get_if<std::uint64_t>(&value))
    {
        return std::pair{std::to_string(*unsignedValue) + "ULL", true};
    }
    return std::nullopt;
}

void PlanConstants(FactPlanner& planner, const IScope& scope, const CDeclarationWriter& writer)
{
    for (const std::shared_ptr<const IVariable>& variable : scope.Variables())
    {
        const std::optional<std::pair<std::string, bool>> value = ValueText(variable->Value());
        if (!value)
        {
            continue;
        }
        const std::string name = variable->NameUtf8();
        const std::string ours = value->first;
        // An unsigned value may be an address: compared as the integer it converts to, in an array
        // bound, where the compiler folds a pointer constant.
        const bool unsignedValue = value->second;
        planner.Plan(FactCategory::ConstantValue, name,
                     [&](const std::string& id)
                     {
                         if (unsignedValue)
                         {
                             return "char " + id + "[(((unsigned long long)(" + name + ")) == (" + ours +
                                    ")) ? 1 : -1];";
                         }
                         const std::string condition = ValueCondition(name, ours);
                         return "#ifdef " + name + "\n_Static_assert(" + condition + ", \"ours " + ours +
                                "\");\n#else\nchar " + id + "[(" + condition + ") ? 1 : -1];\n#endif";
                     });
        const std::string constantType = ToUtf8(variable->ConstantType());
        planner.Plan(FactCategory::ConstantType, name,
                     [&](const std::string& id)
                     {
                         const std::string declared = constantType.empty()
                                                          ? writer.Variable(*variable, id, false)
                                                          : constantType + " " + id;
                         return "typedef __typeof__((0, (" + name + "))) " + id + "; typedef " + declared +
                                ";";
                     });
    }
}

} // namespace

bool DeclarationCompilerAvailable()
{
    return std::system((std::string(Compiler) + " --version > /dev/null 2>&1").c_str()) == 0;
}

const char* CategoryName(FactCategory category)
{
    switch (category)
    {
    case FactCategory::Function:
        return "function";
    case FactCategory::FunctionPointer:
        return "function-pointer";
    case FactCategory::Typedef:
        return "typedef";
    case FactCategory::Enumerator:
        return "enumerator";
    case FactCategory::ConstantValue:
        return "constant-value";
    case FactCategory::ConstantType:
        return "constant-type";
    case FactCategory::Header:
        return "header";
    }
    return "";
}

const char* TargetName(LayoutTarget target)
{
    return target == LayoutTarget::Win64 ? "x64" : "x86";
}

DeclarationReport CheckDeclarations(const IRootNamespace& root, const std::filesystem::path& header,
                                    const DeclarationOracleOptions& options)
{
    const std::shared_ptr<const IScope> scope = root.Members();
    std::vector<std::shared_ptr<const IDefinition>> types;
    std::set<std::uintptr_t> seen;
    CollectTypes(*scope, types, seen);
    const std::vector<std::shared_ptr<const ITypedef>> typedefs(scope->Typedefs().begin(),
                                                                scope->Typedefs().end());

    const UnknownNames unknown = ProbeNames(types, typedefs, header, options);
    CDeclarationWriter writer(options.target == LayoutTarget::Win32);
    for (const std::shared_ptr<const IDefinition>& type : types)
    {
        if (unknown.types.count(type->Identity()) == 0)
        {
            continue;
        }
        const ITypedef* naming = NamingTypedef(*type, typedefs);
        if ((naming != nullptr || IsComplete(*type)) && unknown.typedefs.count(type->NameUtf8()) == 0)
        {
            writer.SetSpelling(*type, type->NameUtf8());
        }
        else
        {
            writer.SetUnnamed(*type);
        }
    }

    std::vector<PlannedFact> facts;
    FactPlanner planner(facts);
    PlanFunctions(planner, *scope, writer);
    const std::size_t madeByLoader = PlanTypedefs(planner, typedefs, unknown, writer);
    PlanEnumerators(planner, types);
    PlanConstants(planner, *scope, writer);

    CheckSource source(header);
    for (std::size_t i = 0; i < facts.size(); ++i)
    {
        if (facts[i].result.status != FactStatus::CannotState)
        {
            source.Add(static_cast<int>(i), facts[i].text);
        }
    }
    DeclarationReport report;
    report.typedefsMadeByLoader = madeByLoader;
    std::set<std::string> headerErrors;
    for (const Diagnostic& diagnostic : Compile(source, options))
    {
        if (diagnostic.fact < 0)
        {
            headerErrors.insert(diagnostic.file + ": " + diagnostic.message);
            continue;
        }
        FactResult& result = facts[static_cast<std::size_t>(diagnostic.fact)].result;
        if (result.status == FactStatus::Agree &&
            diagnostic.message.rfind("builtin functions must be directly called", 0) == 0)
        {
            result.status = FactStatus::CannotState;
            result.reason = "a compiler builtin, whose type the compiler does not give";
        }
        else if (result.status == FactStatus::Agree)
        {
            result.status = FactStatus::Disagree;
            result.reason = Reason(diagnostic.message);
        }
    }
    for (PlannedFact& fact : facts)
    {
        report.facts.push_back(std::move(fact.result));
    }
    for (const std::string& error : headerErrors)
    {
        report.facts.push_back(
            FactResult{FactCategory::Header, error, FactStatus::Disagree, "an error in the headers"});
    }
    return report;
}

std::string DescribeCounts(const DeclarationReport& report, LayoutTarget target)
{
    struct Counts
    {
        std::size_t agree = 0;
        std::size_t disagree = 0;
        std::size_t cannot = 0;
    };
    std::map<FactCategory, Counts> counts;
    for (const FactResult& fact : report.facts)
    {
        Counts& category = counts[fact.category];
        ++(fact.status == FactStatus::Agree      ? category.agree
           : fact.status == FactStatus::Disagree ? category.disagree
                                                 : category.cannot);
    }
    std::ostringstream text;
    text << TargetName(target) << ": category, checked, agree, disagree, cannot state\n";
    for (const auto& [category, count] : counts)
    {
        text << "  " << CategoryName(category) << ": " << count.agree + count.disagree << ", " << count.agree
             << ", " << count.disagree << ", " << count.cannot << "\n";
    }
    text << "  typedefs the loader made for function pointers declared in place (not checked): "
         << report.typedefsMadeByLoader << "\n";
    return text.str();
}

} // namespace VantrelTest
