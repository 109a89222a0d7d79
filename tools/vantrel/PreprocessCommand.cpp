// `vantrel preprocess`: the text the declaration parser would see for a set of headers, one
// `file(line) : text` row per source line, produced by the library's own preprocessing stage over
// the same root text that a parse composes.
#include "Cli.h"
#include "ParserCommand.h"
#include "vantrel/parser/FileParser.h"
#include "vantrel/parser/Text.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#endif

namespace VantrelCli
{
namespace
{

// One run of preprocessing allocates and frees tens of megabytes in large blocks (file texts,
// rows, the growing output and line map). The C library would hand each freed large block back
// to the system and take fresh, zeroed pages for the next one; since the process ends after the
// run, freed memory is kept for reuse instead. The heap is also grown once, by the size a large
// run needs, and that range is offered to the system for huge pages, so that touching it costs a
// few page faults instead of thousands. Where huge pages are not available it stays as it is.
void PrepareMemory()
{
#if defined(__GLIBC__)
    // 32 MiB is the largest threshold the library accepts on 64-bit systems.
    constexpr int limit = 32 << 20;
    mallopt(M_MMAP_THRESHOLD, limit);
    mallopt(M_TRIM_THRESHOLD, limit);
#if defined(MADV_HUGEPAGE)
    constexpr std::size_t heap = std::size_t(30) << 20;
    constexpr std::uintptr_t hugePage = std::uintptr_t(2) << 20;
    if (void* block = std::malloc(heap))
    {
        const auto start = (reinterpret_cast<std::uintptr_t>(block) + hugePage - 1) & ~(hugePage - 1);
        const auto end = (reinterpret_cast<std::uintptr_t>(block) + heap) & ~(hugePage - 1);
        if (start < end)
        {
            ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
        }
        std::free(block);
    }
#endif
#endif
}

int RunPreprocess(const Invocation& invocation, std::ostream& out)
{
    PrepareMemory();
    ParserRun run(invocation);
    const bool toFile = invocation.Has("-o");
    const std::string outputFile = invocation.Value("-o", std::string());
    if (toFile)
    {
        // The library skips a file it cannot create; the user must hear of it.
        if (!std::ofstream(outputFile, std::ios::out | std::ios::app))
        {
            throw InputError("cannot write '" + outputFile + "'");
        }
        run.Parser().SetOutputPreprocessorFile(Vantrel::Parser::FromHostPath(outputFile));
    }
    try
    {
        const Vantrel::Parser::PreprocessedText preprocessed = run.Parser().Preprocess(run.Headers());
        if (!toFile)
        {
            preprocessed.Write(out);
        }
    }
    catch (const Vantrel::Parser::ParserException& error)
    {
        throw ToInputError(error);
    }
    return ExitSuccess;
}

const CommandRegistration Registration({
    .name = "preprocess",
    .order = 10,
    .summary = "the preprocessed text the parser sees, one 'file(line) : text' row per source line",
    .operands = "HEADER...",
    .description =
        "Preprocesses the headers as a parse does: a root text defines the -D and --msvc symbols and\n"
        "includes each HEADER, then every source line of every included file becomes one row\n"
        "'file(line) : text'. Rows the preprocessor removes (directives, inactive regions, comments)\n"
        "are empty; integer-valued #define constants become 'const int NAME = VALUE;'. The rows go to\n"
        "stdout in UTF-8, or to FILE with -o.",
    .options = ParserOptionSpecs({{"-o", "FILE", "write the rows to FILE instead of stdout", false}}),
    .notes = ParserOptionNotes(),
    .minOperands = 1,
    .run = RunPreprocess,
});

} // namespace
} // namespace VantrelCli
