// The macros of windows.h from the compiler's list and our preprocessor's expansions.
#include "WindowsMacros.h"

#include "parser/platform/Files.h"
#include "parser/platform/Text.h"
#include "support/TemporaryDirectory.h"
#include "vantrel/parser/FileParser.h"
#include "vantrel/parser/MsvcSymbols.h"
#include "vantrel/parser/PreprocessedText.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>

namespace VantrelTest
{

namespace
{

using Vantrel::Parser::FileParser;
using Vantrel::Parser::LayoutTarget;
using Vantrel::Parser::MacroSource;

// Builds one reading of windows.h out of two sources that have to see the same symbols and include
// directories. ReadWindowsMacros parses the header into a tree, has the compiler list the macros,
// then writes a probe header with one marked row per object-like macro and lets our preprocessor
// expand it. The link between a listed macro and its expansion is position alone, so the row order
// of the probe must stay the order of the list. The results are parallel vectors, with the sources
// as views into the texts of the same object.
const char* const Compiler = "clang-14";
// Probe rows are recognised by this text at their start, so it has to pass through the
// preprocessor unchanged and must not be a macro itself.
const char* const ProbeMark = "__probe__";

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Quoted(const std::string& argument)
{
    // Single quotes keep the shell from splitting or expanding the argument. The argument itself
    // must hold no single quote.
    return "'" + argument + "'";
}

std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\r");
    // Blank text ends here, as substr would throw for a start of npos. Otherwise " 1 \r" has first
    // and last both at 1, which gives a length of 1 and the text "1".
    if (first == std::string::npos)
    {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

struct ListedMacro
{
    std::string name;
    bool functionLike = false;
    std::string replacement;
};

// The macros of `#define NAME[(PARAMETERS)] TEXT` lines, as `-dM` writes them.
std::vector<ListedMacro> ParseDefines(const std::string& text)
{
    std::vector<ListedMacro> macros;
    std::istringstream lines(text);
    std::string line;
    const std::string directive = "#define ";
    while (std::getline(lines, line))
    {
        if (line.rfind(directive, 0) != 0)
        {
            continue;
        }
        ListedMacro macro;
        std::size_t end = directive.size();
        // For "#define MAX(a,b) x" the scan starts at 8 and stops at the parenthesis at 11, so the
        // name is the three characters between.
        while (end < line.size() && (std::isalnum(static_cast<unsigned char>(line[end])) != 0 ||
                                     line[end] == '_' || line[end] == '$'))
        {
            ++end;
        }
        macro.name = line.substr(directive.size(), end - directive.size());
        // Only a parenthesis directly after the name opens parameters. "#define A (1)" stops at
        // the blank and stays object-like with the text "(1)".
        if (end < line.size() && line[end] == '(')
        {
            macro.functionLike = true;
            end = line.find(')', end);
            end = end == std::string::npos ? line.size() : end + 1;
        }
        macro.replacement = Trimmed(end < line.size() ? line.substr(end) : std::string());
        macros.push_back(std::move(macro));
    }
    return macros;
}

// The rows of `text` (CR LF or LF line ends).
std::vector<std::u16string_view> Rows(const std::u16string& text)
{
    // The rows point into `text`, which must outlive them.
    std::vector<std::u16string_view> rows;
    std::size_t start = 0;
    while (start < text.size())
    {
        std::size_t end = text.find(u'\n', start);
        if (end == std::u16string::npos)
        {
            end = text.size();
        }
        std::size_t stop = end;
        if (stop > start && text[stop - 1] == u'\r')
        {
            --stop;
        }
        rows.emplace_back(text.data() + start, stop - start);
        // Empty rows in the middle are kept, since callers count rows, but a final line end adds
        // none: "a\n\nb\n" gives "a", "" and "b".
        start = end + 1;
    }
    return rows;
}

} // namespace

int RunCommand(const std::string& command)
{
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not an exit code. A shell that did not start or was ended
    // by a signal gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool WindowsMacrosAvailable()
{
    return RunCommand(std::string(Compiler) + " --version > /dev/null 2>&1") == 0 &&
           std::filesystem::exists(std::filesystem::path(MingwInclude) / "windows.h");
}

std::string TargetTriple(LayoutTarget target)
{
    return target == LayoutTarget::Win64 ? "x86_64-pc-windows-msvc" : "i686-pc-windows-msvc";
}

std::unique_ptr<WindowsMacros> ReadWindowsMacros(const WindowsReading& reading)
{
    auto macros = std::make_unique<WindowsMacros>();
    const std::string stubs = std::string(VANTREL_SOURCE_DIR) + "/bench/stubs";
    FileParser parser;
    parser.AddIncludePath(Platform::FromHostPath(stubs));
    parser.SetTarget(reading.target);
    for (const auto& [name, value] : Vantrel::Parser::MsvcPresetSymbols(reading.target))
    {
        parser.AddSymbol(name, value);
    }
    if (reading.unicode)
    {
        parser.AddSymbol(u"UNICODE", u"1");
        parser.AddSymbol(u"_UNICODE", u"1");
    }
    macros->compilerArguments = {"-undef", std::string("-I") + MingwInclude, "-I" + stubs};
    // Copied from the parser after UNICODE is added, so the compiler gets that symbol as well as
    // the presets. With -undef dropping the compiler's own predefined macros, both sides start
    // from the same set.
    for (const FileParser::DefineSymbol& symbol : parser.DefineSymbols())
    {
        macros->compilerArguments.push_back("-D" + Platform::Utf16ToUtf8(symbol.Name) + "=" +
                                            Platform::Utf16ToUtf8(symbol.Value));
    }
    const std::filesystem::path windows = std::filesystem::path(MingwInclude) / "windows.h";
    macros->root = parser.Parse(macros->locations, Platform::FromHostPath(windows.string()));

    TemporaryDirectory directory("vantrel-windows-macros");
    std::string command =
        std::string(Compiler) + " --target=" + TargetTriple(reading.target) + " -x c -E -dM";
    for (const std::string& argument : macros->compilerArguments)
    {
        command += " " + Quoted(argument);
    }
    const std::filesystem::path listed = directory.HostPath("macros.txt");
    command += " " + Quoted(windows.string()) + " > " + Quoted(listed.string()) + " 2> /dev/null";
    // The headers' own `#error` (no architecture macro of the compiler's under -undef) makes the
    // exit status 1; the list is written all the same.
    RunCommand(command);
    // The exit status says nothing here, and the shell creates the file even when the command
    // fails, so an empty file counts as a failure too.
    if (!std::filesystem::exists(listed) || std::filesystem::file_size(listed) == 0)
    {
        throw std::runtime_error("the compiler cannot list the macros: " + command);
    }
    const std::vector<ListedMacro> defines = ParseDefines(ReadText(listed));

    std::string probe = "#include \"" + windows.string() + "\"\n";
    std::size_t objectLike = 0;
    for (const ListedMacro& macro : defines)
    {
        // A function-like name without arguments would not expand, so it gets no row.
        if (!macro.functionLike)
        {
            probe += std::string(ProbeMark) + " " + macro.name + "\n";
            ++objectLike;
        }
    }
    // The probe stands in a directory of its own: the headers' directory is searched after it, as
    // it is first for the parse of windows.h itself.
    parser.AddIncludePath(Platform::FromHostPath(MingwInclude));
    const Vantrel::Parser::PreprocessedText text = parser.Preprocess({directory.Write("probe.h", probe)});
    const std::vector<std::u16string_view> rows = Rows(text.Text());
    const std::u16string mark = Platform::Utf8ToUtf16(ProbeMark);
    // The root text's own rows follow the probe's.
    std::size_t end = rows.size();
    // Searches backwards for the last marked row. With 3 object-like macros and 10 rows of which
    // the last 2 are the root text's, end becomes 8 and the probe rows are 5 to 7.
    while (end > 0 && rows[end - 1].substr(0, mark.size()) != mark)
    {
        --end;
    }
    // Also keeps the unsigned subtraction below from wrapping.
    if (end < objectLike)
    {
        throw std::runtime_error("the probe rows are missing");
    }
    std::size_t row = end - objectLike;
    for (const ListedMacro& macro : defines)
    {
        macros->names.push_back(Platform::Utf8ToUtf16(macro.name));
        macros->replacements.push_back(Platform::Utf8ToUtf16(macro.replacement));
        std::u16string expansion;
        if (!macro.functionLike)
        {
            const std::u16string_view probed = rows[row++];
            // Catches a shift of the rows that the count alone would miss, before an expansion is
            // given to the wrong macro.
            if (probed.substr(0, mark.size()) != mark)
            {
                throw std::runtime_error("a probe row is not where it belongs: " + macro.name);
            }
            expansion = std::u16string(probed.substr(mark.size()));
        }
        // Function-like macros add an empty text, so that one index fits all the vectors.
        macros->expansions.push_back(std::move(expansion));
    }
    // The views are taken only once the vectors are complete. A push_back that reallocates moves
    // the strings, and a view of a short string held inside its object would dangle.
    for (std::size_t i = 0; i < defines.size(); ++i)
    {
        MacroSource source;
        source.name = macros->names[i];
        source.functionLike = defines[i].functionLike;
        source.replacement = macros->replacements[i];
        source.expansion = macros->expansions[i];
        macros->sources.push_back(source);
    }
    return macros;
}

} // namespace VantrelTest
