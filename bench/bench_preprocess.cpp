// `vantrel preprocess` against `clang-14 --target=i686-pc-windows-msvc -E` on the same input:
// mingw-w64's `windows.h` (Debian's mingw-w64-common) with the symbols of a 32-bit MSVC build,
// each tool run as a child process with its output sent to /dev/null, as a user would run it.
// The library call alone is timed too. At the end the medians of both tools, their ratio and
// the peak resident memory of each child are printed.
#include "BenchSupport.h"

#include <iostream>

namespace
{

using namespace BenchSupport;

void VantrelPreprocess(benchmark::State& state)
{
    TimeChild(state, "vantrel", {VANTREL_EXE, "preprocess", "--msvc", "-I", Stubs, Windows});
}

void ClangPreprocess(benchmark::State& state)
{
    TimeChild(state, "clang",
              {"clang-14", "--target=i686-pc-windows-msvc", "-E", "-I", MingwInclude, Windows, "-o", "-"});
}

// The library's preprocessing stage alone, in process: no process start, no output written.
void LibraryPreprocess(benchmark::State& state)
{
    if (!std::filesystem::exists(Windows))
    {
        state.SkipWithError("mingw-w64 headers are not installed");
        return;
    }
    Vantrel::Parser::FileParser parser;
    ApplyMsvcSettings(parser);
    const std::u16string windows = Vantrel::Parser::FromHostPath(Windows);
    std::size_t lines = 0;
    for (auto _ : state)
    {
        const Vantrel::Parser::PreprocessedText text = parser.Preprocess({windows});
        lines = text.LineCount();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = static_cast<double>(lines);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("BM_VantrelPreprocess/windows.h", VantrelPreprocess)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(11);
    benchmark::RegisterBenchmark("BM_ClangPreprocess/windows.h", ClangPreprocess)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(11);
    benchmark::RegisterBenchmark("BM_LibraryPreprocess/windows.h", LibraryPreprocess)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const Medians ours = Summary("vantrel");
    const Medians theirs = Summary("clang");
    if (ours.seconds > 0 && theirs.seconds > 0)
    {
        std::cout << "windows.h: vantrel preprocess median " << ours.seconds * 1e3 << " ms (cpu "
                  << ours.cpuSeconds * 1e3 << " ms), peak " << ours.peakMiB << " MiB; clang -E median "
                  << theirs.seconds * 1e3 << " ms (cpu " << theirs.cpuSeconds * 1e3 << " ms), peak "
                  << theirs.peakMiB << " MiB; vantrel / clang = " << ours.seconds / theirs.seconds << " (cpu "
                  << ours.cpuSeconds / theirs.cpuSeconds << ")" << std::endl;
    }
    return 0;
}
