// Every speed and memory ratio against the peer tools in one run, as one table at the end: `vantrel`
// parse --json, check and preprocess against castxml, `clang-14 -fsyntax-only`, `clang-14 -Xclang
// -ast-dump=json` and `clang-14 -E` on mingw-w64's `windows.h` for a 32-bit MSVC build, and the
// same header set wrapped in `namespace W { }` and `extern "C" { }` against it unwrapped. Each line
// runs its two commands alternately (ours, the peer's, ours, ...) as child processes under
// /usr/bin/time, output to /dev/null, and compares the medians of wall time, CPU time and peak
// resident memory. Ours reads the headers as they are installed; the peers read them with the
// symbols of `--msvc` and with the two headers that clang rejects under those symbols (stdlib.h puts
// a __declspec after its declarators, winnt.h leaves a function without a body when SSE2 is off)
// taken from a patched copy, so that castxml writes its document and every peer exits with 0.
// With --callgrind, each command runs once under callgrind instead and the table gives the ratios
// of the instructions they execute, which the load of the machine does not move.
//   bench_peers [--runs N]      N runs of each command per line (default 11)
//   bench_peers --callgrind
#include "BenchSupport.h"

#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <sstream>

namespace
{

using namespace BenchSupport;

// A command line under the name the table gives it.
struct Command
{
    std::string label;
    std::vector<std::string> arguments;
};

// One line of the table: our command against the peer's, and the ratio the line aims for.
struct Pairing
{
    Command ours;
    Command peer;
    std::string target;
};

struct PairingRuns
{
    std::vector<ChildRun> ours;
    std::vector<ChildRun> peer;
};

std::vector<std::string> ReadLines(const std::filesystem::path& path)
{
    std::ifstream input(path, std::ios::binary);
    if (!input)
    {
        throw std::runtime_error("cannot read " + path.string());
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(input, line);)
    {
        lines.push_back(line);
    }
    return lines;
}

void WriteLines(const std::filesystem::path& path, const std::vector<std::string>& lines)
{
    std::ofstream output(path, std::ios::binary);
    for (const std::string& line : lines)
    {
        output << line << '\n';
    }
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// stdlib.h: an attribute that follows a declarator, `void f(int) __MINGW_ATTRIB_NORETURN;`, which
// the MSVC branches turn into a __declspec there, moves before the declaration.
int MoveTrailingAttributes(std::vector<std::string>& lines)
{
    int moved = 0;
    for (std::string& line : lines)
    {
        for (const std::string attribute : {"__MINGW_ATTRIB_NORETURN", "__MINGW_ATTRIB_DEPRECATED"})
        {
            const std::string trailing = ") " + attribute + ";";
            if (!EndsWith(line, trailing))
            {
                continue;
            }
            const std::size_t indent = line.find_first_not_of(" \t");
            const std::string declaration = line.substr(indent, line.size() - indent - trailing.size() + 1);
            line = line.substr(0, indent) + attribute + " " + declaration + ";";
            ++moved;
        }
    }
    return moved;
}

// winnt.h: without SSE2 it declares MemoryBarrier and then defines it with a body made of a macro
// that no header defines; the definition goes, the declaration stays.
int DropBodilessMemoryBarrier(std::vector<std::string>& lines)
{
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
    {
        if (lines[i] == "FORCEINLINE VOID MemoryBarrier(VOID)" && lines[i + 1] == "__buildmemorybarrier()")
        {
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i),
                        lines.begin() + static_cast<std::ptrdiff_t>(i) + 2);
            return 1;
        }
    }
    return 0;
}

// Writes the patched copies of the two headers into `folder`, which the peers search first.
void WritePatchedHeaders(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    std::vector<std::string> stdlib = ReadLines(MingwInclude + "/stdlib.h");
    std::vector<std::string> winnt = ReadLines(MingwInclude + "/winnt.h");
    if (MoveTrailingAttributes(stdlib) == 0 || DropBodilessMemoryBarrier(winnt) == 0)
    {
        throw std::runtime_error(
            "the installed stdlib.h or winnt.h no longer has the lines patched for the peers");
    }
    WriteLines(folder / "stdlib.h", stdlib);
    WriteLines(folder / "winnt.h", winnt);
}

// The symbols `--msvc` defines on x86, as the peers' -D options.
std::vector<std::string> MsvcDefines()
{
    std::vector<std::string> defines;
    for (const auto& [name, value] : Vantrel::Parser::MsvcPresetSymbols())
    {
        defines.push_back("-D" + Vantrel::Parser::ToUtf8(name) + "=" + Vantrel::Parser::ToUtf8(value));
    }
    return defines;
}

std::vector<std::string> Joined(std::vector<std::string> first, const std::vector<std::string>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

bool OnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');)
    {
        if (::access((std::filesystem::path(folder) / program).c_str(), X_OK) == 0)
        {
            return true;
        }
    }
    return false;
}

bool Installed(const Command& command)
{
    return OnPath(command.arguments[0]) || std::filesystem::exists(command.arguments[0]);
}

// The files a run writes: the patched headers and the root texts of the wrapped header sets.
class Workspace
{
public:
    Workspace()
        : mFolder(std::filesystem::temp_directory_path() /
                  ("vantrel-bench-peers-" + std::to_string(::getpid())))
    {
        WritePatchedHeaders(Patched());
        std::ofstream(Root("plain")) << "#include <windows.h>\n";
        std::ofstream(Root("namespace")) << "namespace W {\n#include <windows.h>\n}\n";
        std::ofstream(Root("extern_c")) << "extern \"C\" {\n#include <windows.h>\n}\n";
    }
    ~Workspace() { std::filesystem::remove_all(mFolder); }
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    std::string Patched() const { return (mFolder / "patched").string(); }
    std::string Root(const std::string& name) const { return (mFolder / (name + ".h")).string(); }
    std::filesystem::path Counts() const { return mFolder / "callgrind"; }

private:
    std::filesystem::path mFolder;
};

std::vector<Pairing> Pairings(const Workspace& workspace)
{
    const std::string vantrel = VANTREL_EXE;
    const std::vector<std::string> ourOptions = {"--msvc", "-I", Stubs};
    const std::vector<std::string> cpp = {"-D", "__cplusplus=199711L"};
    const std::vector<std::string> peerOptions = Joined(
        Joined({"-w"}, MsvcDefines()), {"-I", workspace.Patched(), "-I", Stubs, "-isystem", MingwInclude});
    const std::vector<std::string> clang = {"clang-14", "--target=i686-pc-windows-msvc"};

    const Command parseJson{"vantrel parse --json",
                            Joined(Joined({vantrel, "parse", "--json"}, ourOptions), {Windows})};
    const Command parseJsonCpp{
        "vantrel parse --json (C++)",
        Joined(Joined(Joined({vantrel, "parse", "--json"}, ourOptions), cpp), {Windows})};
    const Command checkOneJob{"vantrel check --jobs 1",
                              Joined(Joined({vantrel, "check", "--jobs", "1"}, ourOptions), {Windows})};
    const Command check{"vantrel check", Joined(Joined({vantrel, "check"}, ourOptions), {Windows})};
    const Command preprocess{"vantrel preprocess",
                             Joined(Joined({vantrel, "preprocess"}, ourOptions), {Windows})};
    const Command castxml{"castxml", Joined(Joined({"castxml", "--castxml-output=1", "--castxml-cc-gnu", "("},
                                                   Joined(clang, {")"})),
                                            Joined(peerOptions, {"-x", "c++", Windows, "-o", "/dev/null"}))};
    const Command syntaxOnly{"clang -fsyntax-only", Joined(Joined(clang, {"-fsyntax-only"}),
                                                           Joined(peerOptions, {"-x", "c", Windows}))};
    const Command astDump{"clang -Xclang -ast-dump=json",
                          Joined(Joined(clang, {"-fsyntax-only", "-Xclang", "-ast-dump=json"}),
                                 Joined(peerOptions, {"-x", "c", Windows}))};
    const Command clangPreprocess{"clang -E",
                                  Joined(Joined(clang, {"-E"}), Joined(peerOptions, {"-x", "c", Windows}))};

    std::vector<Pairing> pairings = {
        {parseJson, castxml, "<= 0.6"},          {parseJsonCpp, castxml, "<= 0.6"},
        {parseJson, syntaxOnly, "<= 0.8"},       {parseJson, astDump, ""},
        {checkOneJob, syntaxOnly, "<= 0.6"},     {check, syntaxOnly, "<= 0.6"},
        {preprocess, clangPreprocess, "<= 0.4"},
    };
    // The wrapped header sets, C++, against the same set included from a root text unwrapped.
    const std::vector<std::string> wrappedOptions = Joined(Joined(ourOptions, {"-I", MingwInclude}), cpp);
    for (const auto& [wrapper, root] :
         {std::pair{"namespace W { }", "namespace"}, std::pair{"extern \"C\" { }", "extern_c"}})
    {
        for (const std::vector<std::string>& command :
             {std::vector<std::string>{"parse", "--json"}, std::vector<std::string>{"check", "--jobs", "1"},
              std::vector<std::string>{"check"}})
        {
            std::string name = "vantrel";
            for (const std::string& word : command)
            {
                name += " " + word;
            }
            const std::vector<std::string> start = Joined(Joined({vantrel}, command), wrappedOptions);
            pairings.push_back({{name + ", " + wrapper, Joined(start, {workspace.Root(root)})},
                                {name + ", unwrapped", Joined(start, {workspace.Root("plain")})},
                                "<= 1.1"});
        }
    }
    return pairings;
}

std::string LoadAverage()
{
    std::ifstream loadavg("/proc/loadavg");
    std::string one;
    std::string five;
    std::string fifteen;
    loadavg >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen + " on " + std::to_string(::sysconf(_SC_NPROCESSORS_ONLN)) +
           " cores";
}

Medians MediansOf(const std::vector<ChildRun>& runs)
{
    std::vector<double> seconds;
    std::vector<double> cpuSeconds;
    std::vector<double> peaks;
    for (const ChildRun& run : runs)
    {
        seconds.push_back(run.seconds);
        cpuSeconds.push_back(run.cpuSeconds);
        peaks.push_back(static_cast<double>(run.peakKilobytes));
    }
    return {Median(seconds), Median(cpuSeconds), static_cast<long>(Median(peaks) / 1024.0 + 0.5)};
}

std::string Fixed(double value, int digits)
{
    std::ostringstream text;
    text << std::fixed << std::setprecision(digits) << value;
    return text.str();
}

void PrintTable(const std::vector<Pairing>& pairings, const std::vector<PairingRuns>& runs)
{
    std::cout << "\n| ours | against | ours ms | theirs ms | time ratio | cpu ratio | ours MiB | theirs MiB "
                 "| memory ratio | time target |\n";
    std::cout << "|---|---|---:|---:|---:|---:|---:|---:|---:|---|\n";
    for (std::size_t i = 0; i < pairings.size(); ++i)
    {
        if (runs[i].ours.empty())
        {
            std::cout << "| " << pairings[i].ours.label << " | " << pairings[i].peer.label
                      << " | not run: " << pairings[i].peer.arguments[0] << " is not installed |\n";
            continue;
        }
        const Medians ours = MediansOf(runs[i].ours);
        const Medians peer = MediansOf(runs[i].peer);
        std::cout << "| " << pairings[i].ours.label << " | " << pairings[i].peer.label << " | "
                  << Fixed(ours.seconds * 1e3, 0) << " | " << Fixed(peer.seconds * 1e3, 0) << " | "
                  << Fixed(ours.seconds / peer.seconds, 2) << " | "
                  << Fixed(ours.cpuSeconds / peer.cpuSeconds, 2) << " | " << ours.peakMiB << " | "
                  << peer.peakMiB << " | "
                  << Fixed(static_cast<double>(ours.peakMiB) / static_cast<double>(peer.peakMiB), 2) << " | "
                  << (pairings[i].target.empty() ? "-" : pairings[i].target) << " |\n";
    }
}

std::string CommandLine(const Command& command)
{
    std::string line;
    for (const std::string& argument : command.arguments)
    {
        line += (line.empty() ? "" : " ") + argument;
    }
    return line;
}

// Runs each line's two commands once, alternately, for their wall time, CPU time and peak memory.
void MeasureTimes(const std::vector<Pairing>& pairings, int runs)
{
    std::cout << "load average at the start: " << LoadAverage() << "; " << runs << " runs of each command\n";
    std::vector<PairingRuns> results(pairings.size());
    for (std::size_t i = 0; i < pairings.size(); ++i)
    {
        const Pairing& pairing = pairings[i];
        std::cout << "ours: " << CommandLine(pairing.ours) << "\nagainst: " << CommandLine(pairing.peer)
                  << "\n"
                  << std::flush;
        if (!Installed(pairing.peer))
        {
            continue;
        }
        for (int run = 0; run < runs; ++run)
        {
            results[i].ours.push_back(RunChild(pairing.ours.arguments));
            results[i].peer.push_back(RunChild(pairing.peer.arguments));
        }
    }
    std::cout << "load average at the end: " << LoadAverage() << "\n";
    PrintTable(pairings, results);
}

// The instructions that `arguments` executes, its children included (castxml runs the compiler it
// imitates to learn its settings), counted by callgrind in one run.
long long CountInstructions(const std::vector<std::string>& arguments, const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    RunChild(Joined({"valgrind", "--tool=callgrind", "--trace-children=yes",
                     "--callgrind-out-file=" + (folder / "callgrind.%p").string()},
                    arguments));
    long long total = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        for (const std::string& line : ReadLines(entry.path()))
        {
            if (line.rfind("summary: ", 0) == 0)
            {
                total += std::stoll(line.substr(std::strlen("summary: ")));
            }
        }
    }
    std::filesystem::remove_all(folder);
    return total;
}

// Counts each command once under callgrind: ratios that a busy machine does not move.
void MeasureInstructions(const std::vector<Pairing>& pairings, const std::filesystem::path& folder)
{
    std::map<std::string, long long> counts;
    const auto count = [&](const Command& command)
    {
        const std::string line = CommandLine(command);
        const auto found = counts.find(line);
        return found != counts.end()
                   ? found->second
                   : counts.emplace(line, CountInstructions(command.arguments, folder)).first->second;
    };
    std::cout << "\n| ours | against | ours instructions | theirs instructions | instruction ratio |\n";
    std::cout << "|---|---|---:|---:|---:|\n";
    for (const Pairing& pairing : pairings)
    {
        if (!Installed(pairing.peer))
        {
            continue;
        }
        const long long ours = count(pairing.ours);
        const long long theirs = count(pairing.peer);
        std::cout << "| " << pairing.ours.label << " | " << pairing.peer.label << " | " << ours << " | "
                  << theirs << " | " << Fixed(static_cast<double>(ours) / static_cast<double>(theirs), 2)
                  << " |\n"
                  << std::flush;
    }
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 11;
    bool callgrind = false;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
        {
            runs = std::max(1, std::atoi(argv[++i]));
        }
        else if (std::strcmp(argv[i], "--callgrind") == 0)
        {
            callgrind = true;
        }
    }
    if (!std::filesystem::exists(Windows))
    {
        std::cerr << "mingw-w64 headers are not installed\n";
        return 1;
    }
    try
    {
        const Workspace workspace;
        const std::vector<Pairing> pairings = Pairings(workspace);
        if (callgrind)
        {
            MeasureInstructions(pairings, workspace.Counts());
        }
        else
        {
            MeasureTimes(pairings, runs);
        }
    }
    catch (const std::exception& error)
    {
        std::cerr << error.what() << "\n";
        return 1;
    }
    return 0;
}
