// `vantrel preprocess` against `clang-14 --target=i686-pc-windows-msvc -E` on the same input:
// mingw-w64's `windows.h` (Debian's mingw-w64-common) with the symbols of a 32-bit MSVC build,
// each tool run as a child process with its output sent to /dev/null, as a user would run it.
// The library call alone is timed too. At the end the medians of both tools, their ratio and
// the peak resident memory of each child are printed.
//
// Beside it, `vantrel preprocess` over generated headers whose cost once grew faster than their
// size (many comments on one row, ...): time and peak memory of each, failing or not.
#include "BenchSupport.h"

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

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

// A generated header: its name and its text.
struct GeneratedHeader
{
    std::string name;
    std::string text;
};

std::string Repeated(const std::string& text, int count)
{
    std::string result;
    result.reserve(text.size() * static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        result += text;
    }
    return result;
}

// `count` rows that each expand to 2^19 words, each within the limits of one row.
std::string DoublingRows(int count)
{
    std::string text = "#define A0 x\n";
    for (int i = 1; i < 20; ++i)
    {
        const std::string before = std::to_string(i - 1);
        text += "#define A";
        text += std::to_string(i);
        text += " A";
        text += before;
        text += " A";
        text += before;
        text += "\n";
    }
    return text + Repeated("A19\n", count);
}

// 12,000 definitions in chains `depth` long, each the one before plus one.
std::string DefinitionChains(int depth)
{
    std::string text;
    for (int i = 0; i < 12000; ++i)
    {
        const std::string chain = std::to_string(i / depth);
        const int link = i % depth;
        text += "#define C";
        text += chain;
        text += "_";
        text += std::to_string(link);
        if (link == 0)
        {
            text += " 1\n";
            continue;
        }
        text += " (C";
        text += chain;
        text += "_";
        text += std::to_string(link - 1);
        text += "+1)\n";
    }
    return text;
}

std::vector<GeneratedHeader> GeneratedHeaders()
{
    return {
        // 30,000 block comments on one row.
        {"many_comments", "int " + Repeated("a/**/", 30000) + "a;\n"},
        // The run's expansion budget ends these with an error.
        {"doubling_rows_100", DoublingRows(100)},
        {"doubling_rows_2000", DoublingRows(2000)},
        {"definition_chains_5", DefinitionChains(5)},
        {"definition_chains_150", DefinitionChains(150)},
    };
}

// The folder the generated headers are written to for the run.
const std::filesystem::path& GeneratedFolder()
{
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "vantrel-bench-preprocess";
    return folder;
}

// `vantrel preprocess HEADER` as a child; the header may fail to preprocess, as long as it ends.
void VantrelGenerated(benchmark::State& state, const std::string& name)
{
    const std::string path = (GeneratedFolder() / (name + ".h")).string();
    TimeChild(state, name, {VANTREL_EXE, "preprocess", path}, 1);
}

} // namespace

int main(int argc, char** argv)
{
    std::filesystem::create_directories(GeneratedFolder());
    const std::vector<GeneratedHeader> generated = GeneratedHeaders();
    for (const GeneratedHeader& header : generated)
    {
        std::ofstream(GeneratedFolder() / (header.name + ".h"), std::ios::binary) << header.text;
        benchmark::RegisterBenchmark(("BM_VantrelGenerated/" + header.name).c_str(), VantrelGenerated,
                                     header.name)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    }
    RegisterChildBenchmarks({
        {"BM_VantrelPreprocess/windows.h", VantrelPreprocess},
        {"BM_ClangPreprocess/windows.h", ClangPreprocess},
    });
    benchmark::RegisterBenchmark("BM_LibraryPreprocess/windows.h", LibraryPreprocess)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(GeneratedFolder());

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
    for (const GeneratedHeader& header : generated)
    {
        const Medians run = Summary(header.name);
        if (run.seconds > 0)
        {
            std::cout << header.name << ".h: vantrel preprocess median " << run.seconds * 1e3 << " ms, peak "
                      << run.peakMiB << " MiB" << std::endl;
        }
    }
    return 0;
}
