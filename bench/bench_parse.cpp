// `vantrel parse --json` against `clang-14 --target=i686-pc-windows-msvc -fsyntax-only` on the same
// input, mingw-w64's `windows.h`, each run as a child process as a user runs it (output to
// /dev/null); and the library's Parse in process, with the share of each stage as its progress
// reports give them. Clang runs on the MSVC branches (accepting its exit status 1, as
// bench_check explains) and on the GNU branches; ours on one thread (--jobs 1) and with the default
// jobs. At the end the medians, the ratios, the loader's share and the peak resident memory are
// printed.
#include "BenchSupport.h"
#include "vantrel/parser/DefinitionFileLineCollection.h"
#include "vantrel/parser/FileParserProgress.h"

#include <iostream>

namespace
{

using namespace BenchSupport;

void VantrelParseJsonOneJob(benchmark::State& state)
{
    TimeChild(state, "vantrel parse --json --jobs 1",
              {VANTREL_EXE, "parse", "--json", "--jobs", "1", "--msvc", "-I", Stubs, Windows});
}

void VantrelParseJson(benchmark::State& state)
{
    TimeChild(state, "vantrel parse --json",
              {VANTREL_EXE, "parse", "--json", "--msvc", "-I", Stubs, Windows});
}

// The seconds of each stage of one parse, in the order the stages report them.
class StageTimes : public Vantrel::Parser::IFileParserProgress
{
public:
    void OnProgress(const std::u16string&) override {}
    void OnTiming(const std::u16string&, double seconds) override { stages.push_back(seconds); }
    std::vector<double> stages;
};

std::vector<double> PreprocessShares;
std::vector<double> ParseShares;
std::vector<double> LoadShares;

// The library's Parse alone, in process: no process start, no document written.
void LibraryParse(benchmark::State& state)
{
    if (!std::filesystem::exists(Windows))
    {
        state.SkipWithError("mingw-w64 headers are not installed");
        return;
    }
    std::size_t definitions = 0;
    for (auto _ : state)
    {
        StageTimes times;
        Vantrel::Parser::FileParser parser(&times);
        ApplyMsvcSettings(parser);
        Vantrel::Parser::DefinitionFileLineCollection locations;
        try
        {
            const auto root = parser.Parse(locations, {Vantrel::Parser::FromHostPath(Windows)});
            definitions = root->Members()->Definitions().size();
        }
        catch (const Vantrel::Parser::ParserException& error)
        {
            state.SkipWithError(Vantrel::Parser::ToUtf8(error.Message()).c_str());
            return;
        }
        if (times.stages.size() == 3)
        {
            const double total = times.stages[0] + times.stages[1] + times.stages[2];
            PreprocessShares.push_back(times.stages[0] / total);
            ParseShares.push_back(times.stages[1] / total);
            LoadShares.push_back(times.stages[2] / total);
        }
    }
    state.counters["top_level_definitions"] = static_cast<double>(definitions);
}

} // namespace

int main(int argc, char** argv)
{
    RegisterChildBenchmarks({
        {"VantrelParseJsonOneJob/windows.h", VantrelParseJsonOneJob},
        {"VantrelParseJson/windows.h", VantrelParseJson},
        {"ClangSyntaxOnlyMsvcBranches/windows.h", ClangSyntaxOnlyMsvcBranches},
        {"ClangSyntaxOnlyGnuBranches/windows.h", ClangSyntaxOnlyGnuBranches},
    });
    benchmark::RegisterBenchmark("LibraryParse/windows.h", LibraryParse)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(11);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    if (!LoadShares.empty())
    {
        std::cout << "windows.h in process: preprocessing " << Median(PreprocessShares) * 100 << "%, parsing "
                  << Median(ParseShares) * 100 << "%, loading " << Median(LoadShares) * 100
                  << "% of the parse\n";
    }
    PrintAgainstClangSyntaxCheck({"vantrel parse --json --jobs 1", "vantrel parse --json"});
    return 0;
}
