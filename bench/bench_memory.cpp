// Peak memory of `vantrel check` against `clang-14 --target=i686-pc-windows-msvc -fsyntax-only` on
// generated headers whose size, not their variety, is the load: a struct with a million `int mN;`
// members, and 100 MB single lines holding one declaration with ten million declarators
// (`int a0, a1, ...;`) or seven million declarations (`int a0; int a1; ...`). Each tool runs as a
// child process, as a user runs it; the peak resident memory of each run is reported beside clang's,
// with the ratio. The inputs are written once into a temporary directory and removed at the end.
#include "BenchSupport.h"

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

namespace
{

using namespace BenchSupport;

constexpr std::size_t StructMembers = 1'000'000;
constexpr std::size_t LineBytes = 100'000'000;

const std::filesystem::path& InputDirectory()
{
    static const std::filesystem::path directory = []()
    {
        const std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("vantrel-bench-memory-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return directory;
}

// Writes the text that `append` produces, piece by piece, into `name` of the input directory once;
// returns its path.
std::string Generate(const std::string& name, const std::function<void(std::string&, std::ofstream&)>& append)
{
    const std::filesystem::path path = InputDirectory() / name;
    if (!std::filesystem::exists(path))
    {
        std::ofstream out(path, std::ios::binary);
        std::string buffer;
        append(buffer, out);
        out << buffer;
        if (!out)
        {
            throw std::runtime_error("cannot write " + path.string());
        }
    }
    return path.string();
}

// `before`, the number `i`, `after`.
std::string Numbered(const char* before, std::size_t i, const char* after)
{
    std::string text(before);
    text += std::to_string(i);
    text += after;
    return text;
}

// Flushes `buffer` into `out` once it holds a megabyte.
void Spill(std::string& buffer, std::ofstream& out)
{
    if (buffer.size() >= (1U << 20))
    {
        out << buffer;
        buffer.clear();
    }
}

const std::string& StructOfMembers()
{
    static const std::string path = Generate("struct_members.h",
                                             [](std::string& text, std::ofstream& out)
                                             {
                                                 text += "struct S {\n";
                                                 for (std::size_t i = 0; i < StructMembers; ++i)
                                                 {
                                                     text += "int m";
                                                     text += std::to_string(i);
                                                     text += ";\n";
                                                     Spill(text, out);
                                                 }
                                                 text += "};\n";
                                             });
    return path;
}

// One line of `LineBytes`: `head`, then `piece(i)` for i = 0, 1, ... while it fits, then `tail`.
std::string OneLine(const std::string& name, const std::string& head,
                    const std::function<std::string(std::size_t)>& piece, const std::string& tail)
{
    return Generate(name,
                    [&](std::string& text, std::ofstream& out)
                    {
                        std::size_t written = head.size() + tail.size() + 1;
                        text += head;
                        for (std::size_t i = 0;; ++i)
                        {
                            const std::string next = piece(i);
                            if (written + next.size() > LineBytes)
                            {
                                break;
                            }
                            written += next.size();
                            text += next;
                            Spill(text, out);
                        }
                        text += tail + "\n";
                    });
}

const std::string& LineOfDeclarators()
{
    static const std::string path = OneLine(
        "line_declarators.h", "int ", [](std::size_t i) { return Numbered("a", i, ", "); }, "z;");
    return path;
}

const std::string& LineOfDeclarations()
{
    static const std::string path = OneLine(
        "line_declarations.h", "", [](std::size_t i) { return Numbered("int a", i, "; "); }, "");
    return path;
}

struct Input
{
    const char* name;
    const std::string& (*path)();
};

const std::vector<Input>& Inputs()
{
    static const std::vector<Input> inputs = {
        {"struct_1M_members", StructOfMembers},
        {"line_100MB_declarators", LineOfDeclarators},
        {"line_100MB_declarations", LineOfDeclarations},
    };
    return inputs;
}

std::string OurLabel(const Input& input)
{
    return std::string("vantrel check ") + input.name;
}

std::string ClangLabel(const Input& input)
{
    return std::string("clang -fsyntax-only ") + input.name;
}

void Register(const Input& input)
{
    benchmark::RegisterBenchmark((std::string("BM_VantrelCheckPeak/") + input.name).c_str(),
                                 [input](benchmark::State& state) {
                                     TimeChild(state, OurLabel(input), {VANTREL_EXE, "check", input.path()});
                                 })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RegisterBenchmark((std::string("BM_ClangSyntaxOnlyPeak/") + input.name).c_str(),
                                 [input](benchmark::State& state)
                                 {
                                     TimeChild(state, ClangLabel(input),
                                               {"clang-14", "--target=i686-pc-windows-msvc", "-fsyntax-only",
                                                "-x", "c", input.path()});
                                 })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
}

void PrintPeaks()
{
    for (const Input& input : Inputs())
    {
        const Medians ours = Summary(OurLabel(input));
        const Medians theirs = Summary(ClangLabel(input));
        if (ours.seconds <= 0 || theirs.seconds <= 0)
        {
            continue;
        }
        std::cout << input.name << ": vantrel check peak " << ours.peakMiB << " MiB (" << ours.seconds
                  << " s), clang -fsyntax-only peak " << theirs.peakMiB << " MiB (" << theirs.seconds
                  << " s); vantrel / clang = "
                  << static_cast<double>(ours.peakMiB) / static_cast<double>(std::max(theirs.peakMiB, 1L))
                  << "\n";
    }
}

} // namespace

int main(int argc, char** argv)
{
    for (const Input& input : Inputs())
    {
        Register(input);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintPeaks();
    std::error_code ignored;
    std::filesystem::remove_all(InputDirectory(), ignored);
    return 0;
}
