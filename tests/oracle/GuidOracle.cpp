// GUIDs read by clang-14. The compiler's preprocessed text is scanned line by line for the GUID
// definitions that `DEFINE_GUID` makes under INITGUID, and for the uuid declspecs and marks that
// UuidPrelude leaves; each becomes one constant of a small translation unit, an array of the eleven
// numbers converted to the types of the GUID fields (or, for a uuid string, `&__uuidof` of a record
// that carries it). That unit compiles without the headers, so the errors the compiler finds in
// them (it is no mingw-w64 compiler) stop nothing, and its IR gives the numbers as the compiler
// evaluated them.
#include "GuidOracle.h"

#include "support/TemporaryDirectory.h"

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

namespace VantrelTest
{

namespace
{

using Vantrel::Parser::Guid;
using Vantrel::Parser::LayoutTarget;

const char* const Compiler = "clang-14";
constexpr std::size_t GuidNumbers = 11;

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Triple(const DeclarationOracleOptions& options)
{
    return options.target == LayoutTarget::Win64 ? "x86_64-pc-windows-msvc" : "i686-pc-windows-msvc";
}

// Runs the compiler on `source` with `flags`; gives what it wrote to `-o`.
std::string RunCompiler(const std::string& source, const std::string& flags, const std::string& suffix)
{
    TemporaryDirectory directory("vantrel-guid-oracle");
    const std::filesystem::path input = directory.HostPath("source" + suffix);
    const std::filesystem::path output = directory.HostPath("output.txt");
    std::ofstream(input) << source;
    // Written to standard output, which the compiler does not remove when it meets an error.
    const std::string command = std::string(Compiler) + " " + flags + " -o - " + input.string() + " > " +
                                output.string() + " 2> /dev/null";
    std::system(command.c_str());
    return ReadFile(output);
}

// The pieces of `text` split at its top-level commas, trimmed.
std::vector<std::string> SplitArguments(const std::string& text)
{
    std::vector<std::string> pieces(1);
    int depth = 0;
    for (const char c : text)
    {
        depth += c == '(' || c == '{' ? 1 : (c == ')' || c == '}' ? -1 : 0);
        if (c == ',' && depth == 0)
        {
            pieces.emplace_back();
            continue;
        }
        pieces.back() += c;
    }
    for (std::string& piece : pieces)
    {
        const std::size_t first = piece.find_first_not_of(" \t");
        const std::size_t last = piece.find_last_not_of(" \t");
        piece = first == std::string::npos ? std::string() : piece.substr(first, last - first + 1);
    }
    return pieces;
}

// The initializer of an array of the eleven numbers, each converted to its GUID field's type.
std::string NumbersInitializer(const std::vector<std::string>& numbers)
{
    std::string text = "{";
    for (std::size_t i = 0; i < numbers.size(); ++i)
    {
        const char* type = i == 0 ? "unsigned long" : (i < 3 ? "unsigned short" : "unsigned char");
        text += std::string(i == 0 ? "" : ", ") + "(unsigned int)(" + type + ")(" + numbers[i] + ")";
    }
    return text + "}";
}

// The eleven numbers of an IR initializer of `[11 x i32]`: a list of `i32 N`, with runs of zeros
// as `[K x i32] zeroinitializer` or the whole as `zeroinitializer`.
std::optional<Guid> ReadNumbers(const std::string& initializer)
{
    std::vector<std::uint32_t> numbers;
    static const std::regex token(R"(\[(\d+) x i32\] zeroinitializer|i32 (-?\d+)|zeroinitializer)");
    for (auto it = std::sregex_iterator(initializer.begin(), initializer.end(), token);
         it != std::sregex_iterator(); ++it)
    {
        const std::smatch& match = *it;
        if (match[1].matched)
        {
            numbers.insert(numbers.end(), std::stoul(match[1].str()), 0);
        }
        else if (match[2].matched)
        {
            numbers.push_back(static_cast<std::uint32_t>(std::stoll(match[2].str())));
        }
        else
        {
            numbers.insert(numbers.end(), GuidNumbers, 0);
        }
    }
    if (numbers.size() != GuidNumbers)
    {
        return std::nullopt;
    }
    Guid guid;
    guid.data1 = numbers[0];
    guid.data2 = static_cast<std::uint16_t>(numbers[1]);
    guid.data3 = static_cast<std::uint16_t>(numbers[2]);
    for (std::size_t i = 0; i < guid.data4.size(); ++i)
    {
        guid.data4[i] = static_cast<std::uint8_t>(numbers[3 + i]);
    }
    return guid;
}

// The constants `@PREFIXn = ... constant INIT, align ...` of an IR text, by n.
std::map<std::size_t, std::string> IrConstants(const std::string& ir, const std::string& prefix)
{
    std::map<std::size_t, std::string> constants;
    const std::regex line("^@" + prefix + R"((\d+) = .*?constant (.*), align \d+$)");
    std::istringstream lines(ir);
    std::string text;
    while (std::getline(lines, text))
    {
        std::smatch match;
        if (std::regex_match(text, match, line))
        {
            constants[std::stoul(match[1].str())] = match[2].str();
        }
    }
    return constants;
}

// Adds `guid` under `name`, or notes the name when it holds another value.
void Add(CompilerGuids& guids, const std::string& name, const Guid& guid)
{
    const auto [found, added] = guids.values.emplace(name, guid);
    if (!added && found->second != guid)
    {
        guids.redefined.push_back(name);
    }
}

// A numbered call found in the preprocessed text: its name and its eleven number texts.
struct NumberedCall
{
    std::string name;
    std::vector<std::string> numbers;
};

// Compiles the numbers of `calls` and gives their GUIDs to `guids`.
void EvaluateNumbers(const std::vector<NumberedCall>& calls, const std::string& language,
                     const DeclarationOracleOptions& options, CompilerGuids& guids)
{
    std::string source;
    for (std::size_t i = 0; i < calls.size(); ++i)
    {
        source += std::string(language == "c++" ? "extern \"C\" " : "") + "const unsigned int vt_guid_" +
                  std::to_string(i) + "[11] = " + NumbersInitializer(calls[i].numbers) + ";\n";
    }
    const std::string ir =
        RunCompiler(source, "--target=" + Triple(options) + " -x " + language + " -w -S -emit-llvm",
                    language == "c++" ? ".cpp" : ".c");
    for (const auto& [index, initializer] : IrConstants(ir, "vt_guid_"))
    {
        if (const std::optional<Guid> guid = ReadNumbers(initializer); guid && index < calls.size())
        {
            Add(guids, calls[index].name, *guid);
        }
    }
}

} // namespace

std::string PreprocessWithCompiler(const std::string& source, const std::string& language,
                                   const DeclarationOracleOptions& options)
{
    std::string flags = "--target=" + Triple(options) + " -x " + language + " -E -P -w";
    for (const std::string& argument : options.arguments)
    {
        flags += " '" + argument + "'";
    }
    return RunCompiler(source, flags, language == "c++" ? ".cpp" : ".c");
}

CompilerGuids GuidDefinitions(const std::string& preprocessed, const DeclarationOracleOptions& options)
{
    static const std::regex definition(
        R"(const\s+(?:GUID|IID|CLSID|FMTID)\s+(?:__declspec\s*\(\s*selectany\s*\)\s+)?(\w+)\s*=\s*\{([^{}]*)\{([^{}]*)\}\s*\}\s*;)");
    std::vector<NumberedCall> calls;
    std::istringstream lines(preprocessed);
    std::string line;
    while (std::getline(lines, line))
    {
        if (line.find("const") == std::string::npos || line.find('{') == std::string::npos ||
            (line.find("ID") == std::string::npos))
        {
            continue;
        }
        for (auto it = std::sregex_iterator(line.begin(), line.end(), definition);
             it != std::sregex_iterator(); ++it)
        {
            std::vector<std::string> numbers = SplitArguments((*it)[2].str());
            if (!numbers.empty() && numbers.back().empty())
            {
                numbers.pop_back();
            }
            const std::vector<std::string> bytes = SplitArguments((*it)[3].str());
            numbers.insert(numbers.end(), bytes.begin(), bytes.end());
            if (numbers.size() == GuidNumbers)
            {
                calls.push_back({(*it)[1].str(), numbers});
            }
        }
    }
    CompilerGuids guids;
    EvaluateNumbers(calls, "c", options, guids);
    return guids;
}

CompilerGuids RecordUuids(const std::string& preprocessed, const DeclarationOracleOptions& options)
{
    CompilerGuids guids;
    // The marks of __CRT_UUID_DECL, one call a line.
    static const std::regex mark(R"(vt_uuid_mark\s*\(([^;]*)\)\s*;)");
    std::vector<NumberedCall> calls;
    std::istringstream lines(preprocessed);
    std::string line;
    while (std::getline(lines, line))
    {
        if (line.find("vt_uuid_mark") == std::string::npos)
        {
            continue;
        }
        for (auto it = std::sregex_iterator(line.begin(), line.end(), mark); it != std::sregex_iterator();
             ++it)
        {
            std::vector<std::string> arguments = SplitArguments((*it)[1].str());
            if (arguments.size() == GuidNumbers + 1)
            {
                calls.push_back({arguments.front(), {arguments.begin() + 1, arguments.end()}});
            }
        }
    }
    EvaluateNumbers(calls, "c++", options, guids);

    // The uuid declspecs: `struct __declspec(uuid("...")) [__declspec(...)...] NAME`, over lines.
    static const std::regex declspec(
        R"re(\b(?:struct|class)\s+__declspec\s*\(\s*uuid\s*\(\s*"([^"]*)"\s*\)\s*\)\s*(?:__declspec\s*\([^()]*\)\s*)*(\w+))re");
    // The pattern is tried only around each `uuid`, in a window that holds a declaration's head.
    constexpr std::size_t before = 64;
    constexpr std::size_t after = 512;
    std::vector<std::pair<std::string, std::string>> declared;
    for (std::size_t at = preprocessed.find("uuid"); at != std::string::npos;
         at = preprocessed.find("uuid", at + 4))
    {
        const std::size_t start = at < before ? 0 : at - before;
        const std::string window = preprocessed.substr(start, before + after);
        for (auto it = std::sregex_iterator(window.begin(), window.end(), declspec);
             it != std::sregex_iterator(); ++it)
        {
            const auto begin = static_cast<std::size_t>(it->position(0));
            if (begin <= at - start && begin + it->length(0) > at - start)
            {
                declared.emplace_back((*it)[2].str(), (*it)[1].str());
            }
        }
    }
    std::string source =
        "struct _GUID { unsigned long Data1; unsigned short Data2, Data3; unsigned char Data4[8]; };\n";
    for (std::size_t i = 0; i < declared.size(); ++i)
    {
        const std::string record = "vt_record_" + std::to_string(i);
        source += "struct __declspec(uuid(\"" + declared[i].second + "\")) " + record +
                  ";\nextern \"C\" const void* const vt_uuid_" + std::to_string(i) + " = &__uuidof(" +
                  record + ");\n";
    }
    const std::string ir = RunCompiler(
        source, "--target=" + Triple(options) + " -x c++ -fms-extensions -w -S -emit-llvm", ".cpp");
    static const std::regex guidName(
        R"(@_GUID_([0-9a-f]{8})_([0-9a-f]{4})_([0-9a-f]{4})_([0-9a-f]{4})_([0-9a-f]{12}))");
    for (const auto& [index, initializer] : IrConstants(ir, "vt_uuid_"))
    {
        std::smatch match;
        if (index < declared.size() && std::regex_search(initializer, match, guidName))
        {
            const std::string text = match[1].str() + "-" + match[2].str() + "-" + match[3].str() + "-" +
                                     match[4].str() + "-" + match[5].str();
            if (const std::optional<Guid> guid = Guid::Parse(text))
            {
                Add(guids, declared[index].first, *guid);
            }
        }
    }
    return guids;
}

std::string UuidPrelude()
{
    return "#include <_mingw.h>\n"
           "#undef __CRT_UUID_DECL\n"
           "#define __CRT_UUID_DECL(type,l,w1,w2,b1,b2,b3,b4,b5,b6,b7,b8) "
           "vt_uuid_mark(type,l,w1,w2,b1,b2,b3,b4,b5,b6,b7,b8);\n"
           "#include <rpcndr.h>\n"
           "#undef MIDL_INTERFACE\n"
           "#define MIDL_INTERFACE(x) struct __declspec(uuid(x))\n"
           "#define DECLSPEC_UUID(x) __declspec(uuid(x))\n";
}

} // namespace VantrelTest
