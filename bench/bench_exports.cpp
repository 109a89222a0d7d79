// `vantrel exports` against `llvm-readobj --coff-exports` on large generated libraries, each run
// as a child process as a user would run it. Two images are built at start with clang and
// lld-link: one with the 65,535 named exports the linker allows, and one whose export table is
// rewritten to give its 50,000 functions two names each, 100,000 names in all (half of them
// decorated C++ names). The medians of both tools and their ratio are printed at the end.
//
// Hostile input: decorated names built to blow up the demangler (286 and 320 bytes, the deepest
// nesting 4,096 bytes allow, parameters referring back to parameters) and the largest real name
// of the template-heavy test library, undecorated in process; then `vantrel undecorate` on them
// and `vantrel exports` on the 1.5 KB library exporting the 286-byte one, as children, with their
// peak memory. Each must finish within 50 ms and 64 MB.
#include "bench/BenchSupport.h"
#include "tests/dllimport/TestDlls.h"
#include "vantrel/dllimport/DllSymbolImporter.h"
#include "vantrel/dllimport/FunctionNameUndecorator.h"
#include "vantrel/parser/Text.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

void RunOrThrow(const std::string& command)
{
    int status = 0;
    VantrelTest::RunCommand(command, status);
    if (status != 0)
    {
        throw std::runtime_error("failed: " + command);
    }
}

// The number of lines a command prints.
std::size_t CountLines(const std::string& command)
{
    int status = 0;
    const std::string output = VantrelTest::RunCommand(command, status);
    return static_cast<std::size_t>(std::count(output.begin(), output.end(), '\n'));
}

std::uint32_t Get32(const std::string& image, std::size_t offset)
{
    std::uint32_t value;
    std::memcpy(&value, image.data() + offset, 4);
    return value;
}

void Put32(std::string& image, std::size_t offset, std::uint32_t value)
{
    std::memcpy(image.data() + offset, &value, 4);
}

// Builds a 32-bit library with `count` functions, each exported under a name padded to
// `nameLength` characters, so that its export data has room for a larger table.
std::string BuildLibrary(const std::filesystem::path& directory, const std::string& stem, std::size_t count,
                         std::size_t nameLength)
{
    const std::string base = (directory / stem).string();
    {
        std::ofstream assembly(base + ".s");
        std::ofstream definitions(base + ".def");
        assembly << ".text\n";
        definitions << "EXPORTS\n";
        char name[32];
        for (std::size_t i = 0; i < count; ++i)
        {
            std::snprintf(name, sizeof name, "Impl%06zu", i);
            assembly << ".globl _" << name << "\n_" << name << ":\n  movl $" << i << ", %eax\n  ret\n";
            std::string exported = "Function" + std::to_string(i);
            exported.resize(std::max(exported.size(), nameLength), 'x');
            definitions << "  " << exported << "=" << name << "\n";
        }
    }
    RunOrThrow("clang-14 --target=i686-pc-windows-msvc -c -o '" + base + ".obj' '" + base + ".s'");
    RunOrThrow("lld-link-14 /dll /noentry /nodefaultlib /safeseh:no /machine:x86 /def:'" + base +
               ".def' /out:'" + base + ".dll' '" + base + ".obj' > /dev/null");
    return base + ".dll";
}

// Rewrites the export table of `path` in place: every function gets a plain name and a decorated
// C++ name, listed in byte order as a loader expects. Throws when the new table does not fit.
void GiveEveryFunctionTwoNames(const std::string& path)
{
    std::string image;
    {
        std::ifstream in(path, std::ios::binary);
        image.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::size_t nt = Get32(image, 0x3C);
    const std::uint32_t exportRva = Get32(image, nt + 0x78);
    const std::uint32_t exportSize = Get32(image, nt + 0x7C);
    const std::size_t sections =
        nt + 0x18 +
        (static_cast<unsigned char>(image[nt + 0x14]) | static_cast<unsigned char>(image[nt + 0x15]) << 8);
    std::int64_t delta = -1;
    for (std::size_t entry = sections; delta < 0; entry += 40)
    {
        const std::uint32_t va = Get32(image, entry + 0x0C);
        if (va <= exportRva && exportRva < va + Get32(image, entry + 0x08))
        {
            delta = static_cast<std::int64_t>(va) - Get32(image, entry + 0x14);
        }
    }
    const std::size_t directory = exportRva - delta;
    const std::uint32_t functions = Get32(image, directory + 0x14);

    std::map<std::string, std::uint16_t> names;
    const std::size_t addresses = Get32(image, directory + 0x1C) - delta;
    for (std::uint32_t i = 0; i < functions; ++i)
    {
        // The linker leaves slot 0 empty: it gets no names.
        if (Get32(image, addresses + 4 * i) == 0)
        {
            continue;
        }
        const std::string number = std::to_string(i);
        names.emplace("Function" + number, static_cast<std::uint16_t>(i));
        names.emplace("?Method" + number + "@Widget@Shapes@@QAEHH@Z", static_cast<std::uint16_t>(i));
    }
    const std::uint32_t pointersRva = Get32(image, directory + 0x20);
    const std::uint32_t ordinalsRva = pointersRva + 4 * static_cast<std::uint32_t>(names.size());
    std::uint32_t nameRva = ordinalsRva + 2 * static_cast<std::uint32_t>(names.size());
    std::size_t j = 0;
    for (const auto& [name, function] : names)
    {
        if (nameRva + name.size() + 1 > exportRva + exportSize)
        {
            throw std::runtime_error("the rewritten export table does not fit");
        }
        Put32(image, pointersRva - delta + 4 * j, nameRva);
        std::memcpy(image.data() + (ordinalsRva - delta) + 2 * j, &function, 2);
        std::memcpy(image.data() + (nameRva - delta), name.c_str(), name.size() + 1);
        nameRva += static_cast<std::uint32_t>(name.size() + 1);
        ++j;
    }
    Put32(image, directory + 0x18, static_cast<std::uint32_t>(names.size()));
    Put32(image, directory + 0x24, ordinalsRva);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << image;
}

struct Image
{
    std::string path;
    std::size_t functions;
    std::size_t names;
};

// The generated images, built once.
const std::map<std::string, Image>& Images()
{
    static const VantrelTest::TemporaryDirectory directory("vantrel-bench-exports");
    static const std::map<std::string, Image> images = []
    {
        std::map<std::string, Image> built;
        built["exports65535"] = {BuildLibrary(directory.Root(), "exports65535", 65535, 0), 65535, 65535};
        const std::string twoNames = BuildLibrary(directory.Root(), "names100000", 50000, 64);
        GiveEveryFunctionTwoNames(twoNames);
        built["names100000"] = {twoNames, 50000, 100000};
        return built;
    }();
    return images;
}

// Seconds of every run, by benchmark name.
std::map<std::string, std::vector<double>>& Timings()
{
    static std::map<std::string, std::vector<double>> timings;
    return timings;
}

// Times `command`, after checking that `check` prints `expectedLines` lines.
void RunTool(benchmark::State& state, const std::string& label, const std::string& command,
             const std::string& check, std::size_t expectedLines)
{
    const std::size_t lines = CountLines(check);
    if (lines != expectedLines)
    {
        state.SkipWithError(
            (label + ": " + std::to_string(lines) + " lines instead of " + std::to_string(expectedLines))
                .c_str());
        return;
    }
    const std::string silent = command + " > /dev/null";
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        RunOrThrow(silent);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        Timings()[label].push_back(elapsed.count());
    }
    state.counters["lines"] = static_cast<double>(expectedLines);
}

void VantrelExports(benchmark::State& state, const std::string& image)
{
    const Image& built = Images().at(image);
    const std::string command = std::string("'") + VANTREL_EXE + "' exports '" + built.path + "'";
    RunTool(state, "vantrel/" + image, command, command, built.names);
}

// llvm-readobj prints one block per address table entry, with the first name that refers to it.
void ReadobjExports(benchmark::State& state, const std::string& image)
{
    const Image& built = Images().at(image);
    const std::string command = "llvm-readobj-14 --coff-exports '" + built.path + "'";
    RunTool(state, "readobj/" + image, command, command + " | grep '^  Name: .'", built.functions);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The hostile names by label, and the longest export of the template-heavy library (built on
// first use).
const std::string& HostileName(const std::string& label)
{
    static const std::map<std::string, std::string> names{
        {"templates286", VantrelTest::NestedTemplateBackReferences(10, 8)},
        {"templates320", VantrelTest::NestedTemplateBackReferences(10, 9)},
        {"templates4096", VantrelTest::NestedTemplateBackReferences(10, 120)},
        {"parameters", VantrelTest::NestedParameterBackReferences()},
    };
    if (label != "longestReal")
    {
        return names.at(label);
    }
    static const std::string longest = []
    {
        std::u16string name;
        for (const auto& symbol : Vantrel::DllImport::DllSymbolImporter::ImportSymbols(
                 Vantrel::Parser::FromUtf8(VantrelTest::BuiltImage(VantrelTest::TemplateLibrary(false)))))
        {
            if (symbol.SymbolName().size() > name.size())
            {
                name = symbol.SymbolName();
            }
        }
        return Vantrel::Parser::ToUtf8(name);
    }();
    return longest;
}

// Both undecorations of one name, in process.
void Undecorate(benchmark::State& state, const std::string& label)
{
    const std::u16string name = Vantrel::Parser::FromUtf8(HostileName(label));
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(Vantrel::DllImport::FunctionNameUndecorator::UndecorateToName(name));
        benchmark::DoNotOptimize(Vantrel::DllImport::FunctionNameUndecorator::UndecorateToDeclaration(name));
    }
    state.counters["bytes"] = static_cast<double>(name.size());
}

// `vantrel` run as a child on hostile input: wall time per run, the largest peak memory.
void TimeVantrel(benchmark::State& state, const std::vector<std::string>& arguments)
{
    long peak = 0;
    for (auto _ : state)
    {
        const BenchSupport::ChildRun run = BenchSupport::RunChild(arguments);
        state.SetIterationTime(run.seconds);
        peak = std::max(peak, run.peakKilobytes);
    }
    state.counters["peak_MiB"] = static_cast<double>(peak) / 1024.0;
}

void VantrelUndecorate(benchmark::State& state, const std::string& label)
{
    TimeVantrel(state, {VANTREL_EXE, "undecorate", "--declaration", HostileName(label)});
}

void VantrelExportsHostile(benchmark::State& state)
{
    TimeVantrel(state, {VANTREL_EXE, "exports", "--declarations",
                        VantrelTest::BuiltImage(VantrelTest::HostileLibrary())});
}

} // namespace

int main(int argc, char** argv)
{
    for (const char* image : {"exports65535", "names100000"})
    {
        benchmark::RegisterBenchmark((std::string("BM_VantrelExports/") + image).c_str(), VantrelExports,
                                     std::string(image))
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
        benchmark::RegisterBenchmark((std::string("BM_ReadobjExports/") + image).c_str(), ReadobjExports,
                                     std::string(image))
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    }
    // Children first: a child's peak memory counts the benchmark process's own until it execs.
    for (const char* label : {"templates286", "templates320"})
    {
        benchmark::RegisterBenchmark((std::string("BM_VantrelUndecorate/") + label).c_str(),
                                     VantrelUndecorate, std::string(label))
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
    }
    benchmark::RegisterBenchmark("BM_VantrelExports/hostile1536", VantrelExportsHostile)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    for (const char* label : {"templates286", "templates320", "templates4096", "parameters", "longestReal"})
    {
        benchmark::RegisterBenchmark((std::string("BM_Undecorate/") + label).c_str(), Undecorate,
                                     std::string(label))
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const char* image : {"exports65535", "names100000"})
    {
        const auto ours = Timings().find(std::string("vantrel/") + image);
        const auto theirs = Timings().find(std::string("readobj/") + image);
        if (ours == Timings().end() || theirs == Timings().end())
        {
            continue;
        }
        const double oursMedian = Median(ours->second);
        const double theirsMedian = Median(theirs->second);
        std::cout << image << ": vantrel exports median " << oursMedian * 1e3
                  << " ms, llvm-readobj --coff-exports median " << theirsMedian * 1e3
                  << " ms, readobj / vantrel = " << theirsMedian / oursMedian << std::endl;
    }
    return 0;
}
