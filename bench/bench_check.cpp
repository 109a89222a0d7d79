// `vantrel check` against `clang-14 --target=i686-pc-windows-msvc -fsyntax-only` on the same input:
// mingw-w64's `windows.h` (Debian's mingw-w64-common), each tool run as a child process as a user
// would run it, and the library's CheckHeaders in process. Ours reads the headers with the symbols
// of a 32-bit MSVC build (--msvc). Clang runs twice: on the same MSVC branches (where it rejects a
// handful of mingw-w64's declarations but still analyses the whole unit, so its exit status 1 is
// accepted), and on the GNU branches that it accepts without an error. Ours runs on one thread
// (--jobs 1) and with the default jobs (a thread per processor core). At the end the medians, the
// ratios and the peak resident memory of each child are printed.
//
// Then the declaration parser alone on generated texts that once cost it far more than their length:
// nested templated types (exponential in the depth), declarations without ";" (quadratic in their
// number).
#include "BenchSupport.h"
#include "parser/declarations/composite/Scopes.h"
#include "parser/declarations/core/Pools.h"
#include "vantrel/parser/Check.h"

namespace
{

using namespace BenchSupport;

void VantrelCheckOneJob(benchmark::State& state)
{
    TimeChild(state, "vantrel check --jobs 1",
              {VANTREL_EXE, "check", "--jobs", "1", "--msvc", "-I", Stubs, Windows});
}

void VantrelCheckDefaultJobs(benchmark::State& state)
{
    TimeChild(state, "vantrel check", {VANTREL_EXE, "check", "--msvc", "-I", Stubs, Windows});
}

// The library's check alone, in process: no process start, no output written.
void LibraryCheck(benchmark::State& state)
{
    if (!std::filesystem::exists(Windows))
    {
        state.SkipWithError("mingw-w64 headers are not installed");
        return;
    }
    Vantrel::Parser::FileParser settings;
    ApplyMsvcSettings(settings);
    Vantrel::Parser::CheckSummary summary;
    for (auto _ : state)
    {
        try
        {
            summary = Vantrel::Parser::CheckHeaders(settings, {Vantrel::Parser::FromHostPath(Windows)});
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

// `depth` templated structs, each declared in the body of the one before.
std::u16string NestedTemplatedStructs(int depth)
{
    std::u16string text;
    for (int i = 0; i < depth; ++i)
    {
        text += u"template <class T> struct A" + Vantrel::Parser::FromUtf8(std::to_string(i)) + u" { ";
    }
    text += u"int x;";
    for (int i = 0; i < depth; ++i)
    {
        text += u" };";
    }
    return text;
}

// `count` lines `MYTYPE v1` ... without ";".
std::u16string UnterminatedDeclarations(int count)
{
    std::u16string text;
    for (int i = 0; i < count; ++i)
    {
        text += u"MYTYPE v" + Vantrel::Parser::FromUtf8(std::to_string(i)) + u"\r\n";
    }
    return text;
}

// Parses `text` declaration by declaration as the parse loop does.
void ParseText(benchmark::State& state, const std::u16string& text)
{
    for (auto _ : state)
    {
        const CppParser::ParserInitialise pools;
        CppParser::ParserElementList elements;
        const char16_t* cursor = text.c_str();
        CppParser::SkipWhiteSpace(cursor);
        while (*cursor != 0 && elements.Parse(cursor))
        {
        }
        benchmark::DoNotOptimize(elements.size());
    }
}

void ParseNestedTemplatedStructs(benchmark::State& state)
{
    ParseText(state, NestedTemplatedStructs(static_cast<int>(state.range(0))));
}

void ParseUnterminatedDeclarations(benchmark::State& state)
{
    ParseText(state, UnterminatedDeclarations(static_cast<int>(state.range(0))));
}

} // namespace

int main(int argc, char** argv)
{
    RegisterChildBenchmarks({
        {"BM_VantrelCheckOneJob/windows.h", VantrelCheckOneJob},
        {"BM_VantrelCheckDefaultJobs/windows.h", VantrelCheckDefaultJobs},
        {"BM_ClangSyntaxOnlyMsvcBranches/windows.h", ClangSyntaxOnlyMsvcBranches},
        {"BM_ClangSyntaxOnlyGnuBranches/windows.h", ClangSyntaxOnlyGnuBranches},
    });
    benchmark::RegisterBenchmark("BM_LibraryCheck/windows.h", LibraryCheck)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ParseNestedTemplatedStructs", ParseNestedTemplatedStructs)
        ->Arg(14)
        ->Arg(40)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ParseUnterminatedDeclarations", ParseUnterminatedDeclarations)
        ->Arg(30000)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    PrintAgainstClangSyntaxCheck({"vantrel check --jobs 1", "vantrel check"});
    return 0;
}
