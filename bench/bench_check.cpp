// `vantrel check` against `clang-14 --target=i686-pc-windows-msvc -fsyntax-only` on the same input:
// mingw-w64's `windows.h` (Debian's mingw-w64-common), each tool run as a child process as a user
// would run it, and the library's CheckHeaders in process. Ours reads the headers with the symbols
// of a 32-bit MSVC build (--msvc). Clang runs twice: on the same MSVC branches (where it rejects a
// handful of mingw-w64's declarations but still analyses the whole unit, so its exit status 1 is
// accepted), and on the GNU branches that it accepts without an error. At the end the medians,
// the ratios and the peak resident memory of each child are printed.
#include "vantrel/parser/Check.h"
#include "vantrel/parser/FileParser.h"
#include "vantrel/parser/Text.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <map>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace
{

const std::string MingwInclude = "/usr/share/mingw-w64/include";
const std::string Stubs = std::string(VANTREL_SOURCE_DIR) + "/bench/stubs";
const std::string Windows = MingwInclude + "/windows.h";

// A host path as the library's backslash path.
std::u16string LibraryPath(const std::string& hostPath)
{
    std::u16string path = Vantrel::Parser::FromUtf8(hostPath);
    std::replace(path.begin(), path.end(), u'/', u'\\');
    return path;
}

struct ChildRun
{
    double seconds;
    // User and system time of the child: steadier than the wall clock on a busy machine.
    double cpuSeconds;
    long peakKilobytes;
};

// Runs `arguments` with stdout and stderr on /dev/null; fails unless it exits with a status of at
// most `allowedStatus`.
ChildRun RunChild(const std::vector<std::string>& arguments, int allowedStatus)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error("cannot run " + arguments[0]);
    int status = 0;
    struct rusage usage = {};
    ::wait4(child, &status, 0, &usage);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) > allowedStatus)
        throw std::runtime_error(arguments[0] + " failed");
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    return {elapsed.count(), cpu, usage.ru_maxrss};
}

std::map<std::string, std::vector<ChildRun>>& Runs()
{
    static std::map<std::string, std::vector<ChildRun>> runs;
    return runs;
}

void TimeChild(benchmark::State& state, const std::string& label, const std::vector<std::string>& arguments,
               int allowedStatus = 0)
{
    if (!std::filesystem::exists(Windows))
    {
        state.SkipWithError("mingw-w64 headers are not installed");
        return;
    }
    for (auto _ : state)
    {
        const ChildRun run = RunChild(arguments, allowedStatus);
        state.SetIterationTime(run.seconds);
        Runs()[label].push_back(run);
    }
    long peak = 0;
    for (const ChildRun& run : Runs()[label])
        peak = std::max(peak, run.peakKilobytes);
    state.counters["peak_MiB"] = static_cast<double>(peak) / 1024.0;
}

void BM_VantrelCheck(benchmark::State& state)
{
    TimeChild(state, "vantrel check", {VANTREL_EXE, "check", "--msvc", "-I", Stubs, Windows});
}

void BM_ClangSyntaxOnlyMsvcBranches(benchmark::State& state)
{
    TimeChild(state, "clang msvc branches",
              {"clang-14", "--target=i686-pc-windows-msvc", "-fsyntax-only", "-D_X86_", "-w",
               "-ferror-limit=0", "-isystem", MingwInclude, "-x", "c", Windows},
              1);
}

void BM_ClangSyntaxOnlyGnuBranches(benchmark::State& state)
{
    TimeChild(state, "clang gnu branches",
              {"clang-14", "--target=i686-pc-windows-msvc", "-fsyntax-only", "-D_X86_", "-D__GNUC__=4",
               "-D__GNUC_MINOR__=8", "-isystem", MingwInclude, "-x", "c", Windows});
}

// The library's check alone, in process: no process start, no output written.
void BM_LibraryCheck(benchmark::State& state)
{
    if (!std::filesystem::exists(Windows))
    {
        state.SkipWithError("mingw-w64 headers are not installed");
        return;
    }
    Vantrel::Parser::FileParser settings;
    settings.AddIncludePath(LibraryPath(Stubs));
    const char* const symbols[][2] = {{"_MSC_VER", "1900"},
                                      {"_MSC_FULL_VER", "190024210"},
                                      {"_MSC_EXTENSIONS", "1"},
                                      {"_WIN32", "1"},
                                      {"WIN32", "1"},
                                      {"_M_IX86", "600"},
                                      {"_X86_", "1"},
                                      {"_INTEGRAL_MAX_BITS", "64"},
                                      {"_MT", "1"}};
    for (const auto& symbol : symbols)
        settings.AddSymbol(Vantrel::Parser::FromUtf8(symbol[0]), Vantrel::Parser::FromUtf8(symbol[1]));
    Vantrel::Parser::CheckSummary summary;
    for (auto _ : state)
    {
        try
        {
            summary = Vantrel::Parser::CheckHeaders(settings, {LibraryPath(Windows)});
        }
        catch (const Vantrel::Parser::ParserException& error)
        {
            state.SkipWithError(Vantrel::Parser::ToUtf8(error.Message()).c_str());
            return;
        }
        benchmark::DoNotOptimize(summary);
    }
    state.counters["lines"] = static_cast<double>(summary.outputLines);
    state.counters["declarations"] = static_cast<double>(summary.declarationsParsed);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Medians
{
    double seconds = 0;
    double cpuSeconds = 0;
    long peakMiB = 0;
};

// Median wall and CPU seconds and peak memory of the runs of `label`; zero when it did not run.
Medians Summary(const std::string& label)
{
    Medians medians;
    const auto found = Runs().find(label);
    if (found == Runs().end() || found->second.empty())
        return medians;
    std::vector<double> seconds;
    std::vector<double> cpuSeconds;
    long peak = 0;
    for (const ChildRun& run : found->second)
    {
        seconds.push_back(run.seconds);
        cpuSeconds.push_back(run.cpuSeconds);
        peak = std::max(peak, run.peakKilobytes);
    }
    medians.seconds = Median(seconds);
    medians.cpuSeconds = Median(cpuSeconds);
    medians.peakMiB = peak / 1024;
    return medians;
}

} // namespace

int main(int argc, char** argv)
{
    const std::pair<const char*, void (*)(benchmark::State&)> children[] = {
        {"BM_VantrelCheck/windows.h", BM_VantrelCheck},
        {"BM_ClangSyntaxOnlyMsvcBranches/windows.h", BM_ClangSyntaxOnlyMsvcBranches},
        {"BM_ClangSyntaxOnlyGnuBranches/windows.h", BM_ClangSyntaxOnlyGnuBranches},
    };
    for (const auto& [name, function] : children)
        benchmark::RegisterBenchmark(name, function)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(11);
    benchmark::RegisterBenchmark("BM_LibraryCheck/windows.h", BM_LibraryCheck)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const Medians ours = Summary("vantrel check");
    if (ours.seconds > 0)
    {
        std::cout << "windows.h: vantrel check median " << ours.seconds * 1e3 << " ms (cpu "
                  << ours.cpuSeconds * 1e3 << " ms), peak " << ours.peakMiB << " MiB\n";
        for (const char* label : {"clang msvc branches", "clang gnu branches"})
        {
            const Medians theirs = Summary(label);
            if (theirs.seconds > 0)
                std::cout << "  " << label << ": clang -fsyntax-only median " << theirs.seconds * 1e3
                          << " ms (cpu " << theirs.cpuSeconds * 1e3 << " ms), peak " << theirs.peakMiB
                          << " MiB; vantrel / clang = " << ours.seconds / theirs.seconds << " (cpu "
                          << ours.cpuSeconds / theirs.cpuSeconds << ")\n";
        }
    }
    return 0;
}
