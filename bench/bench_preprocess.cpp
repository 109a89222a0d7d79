// `vantrel preprocess` against `clang-14 --target=i686-pc-windows-msvc -E` on the same input:
// mingw-w64's `windows.h` (Debian's mingw-w64-common) with the symbols of a 32-bit MSVC build,
// each tool run as a child process with its output sent to /dev/null, as a user would run it.
// The library call alone is timed too. At the end the medians of both tools, their ratio and
// the peak resident memory of each child are printed.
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
    long peakKilobytes;
};

// Runs `arguments` with stdout and stderr on /dev/null; fails unless it exits with 0.
ChildRun RunChild(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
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
        throw std::runtime_error("cannot run " + arguments[0]);
    }
    int status = 0;
    struct rusage usage = {};
    ::wait4(child, &status, 0, &usage);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        throw std::runtime_error(arguments[0] + " failed");
    }
    return {elapsed.count(), usage.ru_maxrss};
}

std::map<std::string, std::vector<ChildRun>>& Runs()
{
    static std::map<std::string, std::vector<ChildRun>> runs;
    return runs;
}

void TimeChild(benchmark::State& state, const std::string& label, const std::vector<std::string>& arguments)
{
    if (!std::filesystem::exists(MingwInclude + "/windows.h"))
    {
        state.SkipWithError("mingw-w64 headers are not installed");
        return;
    }
    for (auto _ : state)
    {
        const ChildRun run = RunChild(arguments);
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

void BM_VantrelPreprocess(benchmark::State& state)
{
    TimeChild(state, "vantrel",
              {VANTREL_EXE, "preprocess", "--msvc", "-I", Stubs, MingwInclude + "/windows.h"});
}

void BM_ClangPreprocess(benchmark::State& state)
{
    TimeChild(state, "clang",
              {"clang-14", "--target=i686-pc-windows-msvc", "-E", "-I", MingwInclude,
               MingwInclude + "/windows.h", "-o", "-"});
}

// The library's preprocessing stage alone, in process: no process start, no output written.
void BM_LibraryPreprocess(benchmark::State& state)
{
    if (!std::filesystem::exists(MingwInclude + "/windows.h"))
    {
        state.SkipWithError("mingw-w64 headers are not installed");
        return;
    }
    Vantrel::Parser::FileParser parser;
    parser.AddIncludePath(LibraryPath(Stubs));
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
    {
        parser.AddSymbol(Vantrel::Parser::FromUtf8(symbol[0]), Vantrel::Parser::FromUtf8(symbol[1]));
    }
    const std::u16string windows = LibraryPath(MingwInclude + "/windows.h");
    std::size_t lines = 0;
    for (auto _ : state)
    {
        const Vantrel::Parser::PreprocessedText text = parser.Preprocess({windows});
        lines = text.LineCount();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = static_cast<double>(lines);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("BM_VantrelPreprocess/windows.h", BM_VantrelPreprocess)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(11);
    benchmark::RegisterBenchmark("BM_ClangPreprocess/windows.h", BM_ClangPreprocess)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(11);
    benchmark::RegisterBenchmark("BM_LibraryPreprocess/windows.h", BM_LibraryPreprocess)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const auto ours = Runs().find("vantrel");
    const auto theirs = Runs().find("clang");
    if (ours != Runs().end() && theirs != Runs().end())
    {
        const auto summarize = [](const std::vector<ChildRun>& runs, double& median, long& peak)
        {
            std::vector<double> seconds;
            peak = 0;
            for (const ChildRun& run : runs)
            {
                seconds.push_back(run.seconds);
                peak = std::max(peak, run.peakKilobytes);
            }
            median = Median(seconds);
        };
        double oursMedian = 0;
        double theirsMedian = 0;
        long oursPeak = 0;
        long theirsPeak = 0;
        summarize(ours->second, oursMedian, oursPeak);
        summarize(theirs->second, theirsMedian, theirsPeak);
        std::cout << "windows.h: vantrel preprocess median " << oursMedian * 1e3 << " ms, peak "
                  << oursPeak / 1024 << " MiB; clang -E median " << theirsMedian * 1e3 << " ms, peak "
                  << theirsPeak / 1024 << " MiB; vantrel / clang = " << oursMedian / theirsMedian
                  << std::endl;
    }
    return 0;
}
