// What the benchmarks against reference tools share: the mingw-w64 input, children run as a user
// runs them (output to /dev/null, wall and CPU time, peak memory), medians of their runs.
#pragma once

#include "vantrel/parser/FileParser.h"
#include "vantrel/parser/MsvcSymbols.h"
#include "vantrel/parser/Text.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cctype>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <map>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace BenchSupport
{

inline const std::string MingwInclude = "/usr/share/mingw-w64/include";
inline const std::string Stubs = std::string(VANTREL_SOURCE_DIR) + "/bench/stubs";
inline const std::string Windows = MingwInclude + "/windows.h";

// The settings `vantrel --msvc -I bench/stubs` gives a parser.
inline void ApplyMsvcSettings(Vantrel::Parser::FileParser& parser)
{
    parser.AddIncludePath(Vantrel::Parser::FromHostPath(Stubs));
    for (const auto& [name, value] : Vantrel::Parser::MsvcPresetSymbols())
    {
        parser.AddSymbol(name, value);
    }
}

struct ChildRun
{
    double seconds;
    // User and system time of the child: steadier than the wall clock on a busy machine.
    double cpuSeconds;
    long peakKilobytes;
};

// Runs `arguments` with stdout and stderr on /dev/null; fails unless it exits with a status of at
// most `allowedStatus`. The child runs under /usr/bin/time, which reports its peak memory: a child
// spawned by this process directly would report this process's own peak (its resident size carries
// into the child until the child execs).
inline ChildRun RunChild(const std::vector<std::string>& arguments, int allowedStatus = 0)
{
    const std::string peakFile =
        (std::filesystem::temp_directory_path() / ("vantrel-bench-peak-" + std::to_string(::getpid())))
            .string();
    std::vector<std::string> timed = {"/usr/bin/time", "-f", "%M", "-o", peakFile};
    timed.insert(timed.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (const std::string& argument : timed)
    {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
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
    {
        throw std::runtime_error("cannot run " + arguments[0] + " under /usr/bin/time");
    }
    int status = 0;
    struct rusage usage = {};
    ::wait4(child, &status, 0, &usage);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) > allowedStatus)
    {
        throw std::runtime_error(arguments[0] + " failed");
    }
    // The CPU time of the timing process includes the child's, which it waited for.
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    // The last line holds the figure; a child that failed gets a line about its status before it.
    long peak = 0;
    std::ifstream peakText(peakFile);
    for (std::string line; std::getline(peakText, line);)
    {
        if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0])))
        {
            peak = std::stol(line);
        }
    }
    std::filesystem::remove(peakFile);
    return {elapsed.count(), cpu, peak};
}

// Every child run of this process, by label.
inline std::map<std::string, std::vector<ChildRun>>& Runs()
{
    static std::map<std::string, std::vector<ChildRun>> runs;
    return runs;
}

// Times one child per iteration (manual time) and reports its peak memory.
inline void TimeChild(benchmark::State& state, const std::string& label,
                      const std::vector<std::string>& arguments, int allowedStatus = 0)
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
    {
        peak = std::max(peak, run.peakKilobytes);
    }
    state.counters["peak_MiB"] = static_cast<double>(peak) / 1024.0;
}

inline double Median(std::vector<double> values)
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
inline Medians Summary(const std::string& label)
{
    Medians medians;
    const auto found = Runs().find(label);
    if (found == Runs().end() || found->second.empty())
    {
        return medians;
    }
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

// clang's syntax check of windows.h on the MSVC branches of the headers (which it does not all
// accept: exit status 1 is expected) and on their GNU branches, the reference of check and parse.
inline void ClangSyntaxOnlyMsvcBranches(benchmark::State& state)
{
    TimeChild(state, "clang msvc branches",
              {"clang-14", "--target=i686-pc-windows-msvc", "-fsyntax-only", "-D_X86_", "-w",
               "-ferror-limit=0", "-isystem", MingwInclude, "-x", "c", Windows},
              1);
}

inline void ClangSyntaxOnlyGnuBranches(benchmark::State& state)
{
    TimeChild(state, "clang gnu branches",
              {"clang-14", "--target=i686-pc-windows-msvc", "-fsyntax-only", "-D_X86_", "-D__GNUC__=4",
               "-D__GNUC_MINOR__=8", "-isystem", MingwInclude, "-x", "c", Windows});
}

// Registers benchmarks that time child processes: manual time, in milliseconds, 11 runs each.
inline void
RegisterChildBenchmarks(std::initializer_list<std::pair<const char*, void (*)(benchmark::State&)>> children)
{
    for (const auto& [name, function] : children)
    {
        benchmark::RegisterBenchmark(name, function)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(11);
    }
}

// Prints, for each of our runs that took place, its median time and peak beside those of clang's
// syntax check under each set of branches, with the ratios of wall and CPU time.
inline void PrintAgainstClangSyntaxCheck(std::initializer_list<const char*> ourLabels)
{
    for (const char* ourLabel : ourLabels)
    {
        const Medians ours = Summary(ourLabel);
        if (ours.seconds <= 0)
        {
            continue;
        }
        std::cout << "windows.h: " << ourLabel << " median " << ours.seconds * 1e3 << " ms (cpu "
                  << ours.cpuSeconds * 1e3 << " ms), peak " << ours.peakMiB << " MiB\n";
        for (const char* label : {"clang msvc branches", "clang gnu branches"})
        {
            const Medians theirs = Summary(label);
            if (theirs.seconds > 0)
            {
                std::cout << "  " << label << ": clang -fsyntax-only median " << theirs.seconds * 1e3
                          << " ms (cpu " << theirs.cpuSeconds * 1e3 << " ms), peak " << theirs.peakMiB
                          << " MiB; vantrel / clang = " << ours.seconds / theirs.seconds << " (cpu "
                          << ours.cpuSeconds / theirs.cpuSeconds << ")\n";
            }
        }
    }
}

} // namespace BenchSupport
