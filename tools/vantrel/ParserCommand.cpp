// The shared pieces of the parser subcommands.
#include "ParserCommand.h"

#include "vantrel/parser/MsvcSymbols.h"
#include "vantrel/parser/Text.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>
#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#endif

namespace VantrelCli
{
namespace
{

// `NAME` or `NAME=VALUE` of a -D option; a name alone has the value "1".
std::pair<std::string, std::string> ParseSymbol(const std::string& text)
{
    // Only the first '=' splits, so `A=B=C` gives the name `A` and the value `B=C`. `A=` gives an
    // empty value, not "1"; without any '=' the position is npos and the whole text is the name.
    const std::size_t equals = text.find('=');
    std::string name = text.substr(0, equals);
    if (name.empty())
    {
        throw UsageError("-D needs a macro name");
    }
    return {std::move(name), equals == std::string::npos ? "1" : text.substr(equals + 1)};
}

// The number of --jobs: a whole number from 1 to FileParser::MaxJobs.
unsigned ParseJobs(const std::string& text)
{
    const std::string refusal = "--jobs must be a whole number from 1 to " +
                                std::to_string(Vantrel::Parser::FileParser::MaxJobs) + ", not '" + text + "'";
    // The limit of three characters keeps std::stoul from overflowing, and the digit test refuses
    // what it would accept by itself, such as "-1", " 4" or "4x". Leading zeros pass within the
    // limit: "007" is 7, while "0007" is refused.
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos)
    {
        throw UsageError(refusal);
    }
    const unsigned long jobs = std::stoul(text);
    if (jobs == 0 || jobs > Vantrel::Parser::FileParser::MaxJobs)
    {
        throw UsageError(refusal);
    }
    return static_cast<unsigned>(jobs);
}

// Why the host file `hostPath` is no header that can be read: "is a directory", "is not a regular
// file", "cannot read: REASON"; empty when it reads or nothing is there. Never waits on a pipe.
std::string ReadProblem(const std::string& hostPath)
{
    struct stat info;
    // stat follows symbolic links, so a link is judged by what it points to.
    if (::stat(hostPath.c_str(), &info) != 0)
    {
        // ENOTDIR arises when a part of the path is a plain file, as in `a.h/b.h`; like ENOENT it
        // counts as nothing there, so the caller can go on to its next candidate.
        return errno == ENOENT || errno == ENOTDIR ? std::string()
                                                   : "cannot read: " + std::string(std::strerror(errno));
    }
    if (S_ISDIR(info.st_mode))
    {
        return "is a directory";
    }
    if (!S_ISREG(info.st_mode))
    {
        return "is not a regular file";
    }
    // The type was tested above, but the path may name something else by now; O_NONBLOCK keeps the
    // open from waiting on a pipe, and O_NOCTTY keeps a terminal from becoming the controlling
    // one.
    const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    char byte;
    // Reading one byte proves more than opening does. An empty file returns 0 here and counts as
    // readable.
    const bool reads = fd >= 0 && ::read(fd, &byte, 1) >= 0;
    // Saved before close, which may overwrite errno.
    const int error = errno;
    if (fd >= 0)
    {
        ::close(fd);
    }
    return reads ? std::string() : "cannot read: " + std::string(std::strerror(error));
}

// Throws InputError, in the user's words, when the header typed as `typed` cannot be read: what is
// there instead ("is a directory", "is not a regular file", "cannot read: REASON") with the path
// as typed, or "Unable to find file" and the path as typed when nothing is. Checked before the run,
// so that the root text that includes the headers never stands in for one of them in a message.
void CheckHeaderReadable(const Vantrel::Parser::FileParser& parser, const std::string& typed,
                         const std::u16string& header)
{
    // Stays empty when the lookup throws, which is what leads to the search for an explanation
    // further down.
    std::u16string found;
    try
    {
        found = parser.FindFilePath(header);
    }
    catch (const Vantrel::Parser::ParserException&)
    {
        // The library finds regular files only; what stands there instead is told below.
    }
    if (!found.empty())
    {
        // A file that was found can still fail here, for example for lack of read permission.
        const std::string problem = ReadProblem(Vantrel::Parser::ResolveHostPath(found));
        if (!problem.empty())
        {
            throw InputError(problem, typed);
        }
        return;
    }
    // The places to inspect, the typed path first and then the same path under each include
    // directory: `sub/a.h` with `-I inc` gives `sub/a.h` and `inc/sub/a.h`. An absolute path is
    // looked at only as typed.
    std::vector<std::string> candidates{typed};
    if (typed.empty() || typed.front() != '/')
    {
        for (const std::u16string& directory : parser.AdditionalIncludeDirectories())
        {
            candidates.push_back(Vantrel::Parser::ToHostPath(directory) + "/" + typed);
        }
    }
    for (const std::string& candidate : candidates)
    {
        // The first candidate with a problem decides the message; one that does not exist yields
        // an empty string and is passed over.
        const std::string problem = ReadProblem(candidate);
        if (!problem.empty())
        {
            throw InputError(problem, typed);
        }
    }
    throw InputError("Unable to find file " + typed);
}

// True when both host paths exist and name the same file.
bool SameFile(const std::string& a, const std::string& b)
{
    struct stat first;
    struct stat second;
    // Device and inode together identify a file however its path is spelled, hard links included.
    // The short circuit matters: neither structure is read unless its stat succeeded.
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

[[noreturn]] void RefuseOutput(const std::string& outputPath, const std::string& header)
{
    throw UsageError("the output file '" + outputPath + "' is the input header '" + header + "'");
}

} // namespace

// Each header is resolved through the parser's own lookup, so the file compared is the one the run
// would open. A header that the lookup rejects is skipped, as there is no file to compare.
void RefuseOutputOverOperands(const std::string& outputPath, ParserRun& run)
{
    for (const std::u16string& header : run.Headers())
    {
        std::u16string resolved;
        try
        {
            resolved = run.Parser().FindFilePath(header);
        }
        catch (const Vantrel::Parser::ParserException&)
        {
            continue;
        }
        if (SameFile(outputPath, Vantrel::Parser::ResolveHostPath(resolved)))
        {
            RefuseOutput(outputPath, Vantrel::Parser::ToHostPath(header));
        }
    }
}

void RefuseOutputOverFilesRead(const std::string& outputPath, const std::vector<std::u16string>& filePaths)
{
    struct stat info;
    // An output path that cannot be examined matches no file in SameFile either, so returning here
    // saves a stat of every file read.
    if (::stat(outputPath.c_str(), &info) != 0)
    {
        return;
    }
    for (const std::u16string& filePath : filePaths)
    {
        const std::string hostPath = Vantrel::Parser::ResolveHostPath(filePath);
        if (SameFile(outputPath, hostPath))
        {
            RefuseOutput(outputPath, hostPath);
        }
    }
}

OptionSpec JobsOptionSpec()
{
    return {"--jobs", "N",
            "parse, and write the JSON document of parse --json, on up to N threads (at most 4 are "
            "used); 1 works on one (default: the parse on one, the document on one per processor core)",
            false};
}

OptionSpec KeepGoingOptionSpec()
{
    return {"--keep-going", "",
            "skip a declaration or an include that fails, report it, and go on (exit status 1)", false};
}

std::size_t PrintDiagnostics(const std::vector<Vantrel::Parser::Diagnostic>& diagnostics, bool warningsOnly)
{
    std::size_t errors = 0;
    for (const Vantrel::Parser::Diagnostic& diagnostic : diagnostics)
    {
        const bool error = diagnostic.severity == Vantrel::Parser::DiagnosticSeverity::Error;
        // Counted before the skip below, so the result includes errors that `warningsOnly` keeps
        // off the screen.
        errors += error ? 1 : 0;
        if (error && warningsOnly)
        {
            continue;
        }
        if (diagnostic.header.empty())
        {
            std::cerr << "vantrel";
        }
        else
        {
            std::cerr << Vantrel::Parser::ToHostPath(diagnostic.header);
            // A diagnostic without a positive line number shows the path alone.
            if (diagnostic.line > 0)
            {
                std::cerr << "(" << diagnostic.line << ")";
            }
        }
        std::cerr << (error ? ": error: " : ": warning: ") << Vantrel::Parser::ToUtf8(diagnostic.message)
                  << "\n";
    }
    return errors;
}

std::vector<OptionSpec> ParserOptionSpecs(std::vector<OptionSpec> own)
{
    // The last field is true just for -I and -D, the two options of this table that the ParserRun
    // constructor reads as lists with Values.
    std::vector<OptionSpec> specs = {
        {"-I", "DIR", "search DIR for included headers, after the directory of the root text", true},
        {"-D", "NAME[=VALUE]", "define the macro NAME (value 1 when no value is given)", true},
        {"--msvc", "", "define the symbols of an MSVC build for the target (see below)", false},
        {"--target", "x86|x64", "the Windows target: sizes, and the --msvc symbols (default x86)", false},
        {"--progress", "", "report stages and their timings on stderr", false},
    };
    specs.insert(specs.end(), own.begin(), own.end());
    return specs;
}

std::string ParserOptionNotes()
{
    std::string notes;
    // Produces one line per target, from the same MsvcPresetSymbols that ParserRun defines, so the
    // help text and the actual symbols cannot drift apart.
    for (const auto& [target, label] : {std::pair{Vantrel::Parser::LayoutTarget::Win32, "x86"},
                                        std::pair{Vantrel::Parser::LayoutTarget::Win64, "x64"}})
    {
        // The line break goes before each target but the first, which leaves none at the end.
        notes += notes.empty() ? "" : "\n";
        notes.append("--msvc defines for ").append(label).append(":");
        for (const auto& [name, value] : Vantrel::Parser::MsvcPresetSymbols(target))
        {
            notes.append(" ")
                .append(Vantrel::Parser::ToUtf8(name))
                .append("=")
                .append(Vantrel::Parser::ToUtf8(value));
        }
    }
    return notes;
}

Vantrel::Parser::LayoutTarget TargetOption(const Invocation& invocation)
{
    // The comparison is exact, so "X64" is refused.
    const std::string target = invocation.Value("--target", "x86");
    if (target == "x86")
    {
        return Vantrel::Parser::LayoutTarget::Win32;
    }
    if (target == "x64")
    {
        return Vantrel::Parser::LayoutTarget::Win64;
    }
    throw UsageError("--target must be x86 or x64, not '" + target + "'");
}

void PrepareHeapForRun()
{
#if defined(__GLIBC__)
    // 32 MiB is the largest threshold the library accepts on 64-bit systems.
    constexpr int limit = 32 << 20;
    // Blocks of at least this size get a mapping of their own, which free returns to the system at
    // once; smaller ones come from the heap and can be reused. Setting the value also stops glibc
    // from adjusting it during the run.
    mallopt(M_MMAP_THRESHOLD, limit);
    // Free memory at the top of the heap is given back only once it exceeds this amount.
    mallopt(M_TRIM_THRESHOLD, limit);
#if defined(MADV_HUGEPAGE)
    // Must stay below both thresholds set above: at 30 MiB against 32 MiB the block is carved from
    // the heap rather than mapped separately, and freeing it does not by itself shrink the heap
    // again.
    constexpr std::size_t heap = std::size_t(30) << 20;
    constexpr std::uintptr_t hugePage = std::uintptr_t(2) << 20;
    // A failed allocation merely skips the hint, and the run goes on without it.
    if (void* block = std::malloc(heap))
    {
        // Rounds the start up and the end down to 2 MiB boundaries, so only whole huge pages
        // inside the block are advised. A block at 0x10000010 gives 0x10200000 to 0x11E00000,
        // which is 28 of the 30 MiB.
        const auto start = (reinterpret_cast<std::uintptr_t>(block) + hugePage - 1) & ~(hugePage - 1);
        const auto end = (reinterpret_cast<std::uintptr_t>(block) + heap) & ~(hugePage - 1);
        if (start < end)
        {
            ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
        }
        // The block was never written to; what remains is the grown heap and the advice on its
        // address range, which later allocations use.
        std::free(block);
    }
#endif
#endif
}

void StderrProgress::OnProgress(const std::u16string& message)
{
    std::cerr << Vantrel::Parser::ToUtf8(message) << "\n";
}

void StderrProgress::OnTiming(const std::u16string& message, double seconds)
{
    char text[32];
    // Three decimals, so 1.23456 prints as "1.235 s".
    std::snprintf(text, sizeof text, "%.3f s", seconds);
    std::cerr << Vantrel::Parser::ToUtf8(message) << " " << text << "\n";
}

// Members are initialized in the order of their declaration, so mStderr, mProgress and mParser
// must keep theirs: each is built from the one before. mProgress may point into this very object,
// which is why a ParserRun cannot be copied.
ParserRun::ParserRun(const Invocation& invocation)
    : mProgress(invocation.Has("--progress") ? &mStderr : nullptr), mParser(mProgress)
{
    // Set before the preset symbols are added, because they are chosen by mParser.Target().
    mParser.SetTarget(TargetOption(invocation));
    mParser.SetKeepGoing(invocation.Has("--keep-going"));
    if (invocation.Has("--jobs"))
    {
        mParser.SetJobs(ParseJobs(invocation.Value("--jobs", "")));
    }
    for (const std::string& directory : invocation.Values("-I"))
    {
        mParser.AddIncludePath(Vantrel::Parser::FromHostPath(directory));
    }
    if (invocation.Has("--msvc"))
    {
        for (const auto& [name, value] : Vantrel::Parser::MsvcPresetSymbols(mParser.Target()))
        {
            mParser.AddSymbol(name, value);
        }
    }
    // What the user typed and the root text cannot hold is wrong use, not a failure of the input.
    try
    {
        for (const std::string& define : invocation.Values("-D"))
        {
            const auto [name, value] = ParseSymbol(define);
            mParser.AddSymbol(Vantrel::Parser::FromUtf8(name), Vantrel::Parser::FromUtf8(value));
            // Checks the symbol just added, in the form the parser stores it, and so relies on
            // AddSymbol appending to the end of the list.
            Vantrel::Parser::FileParser::CheckSymbol(mParser.DefineSymbols().back().Name,
                                                     mParser.DefineSymbols().back().Value);
        }
        for (const std::string& header : invocation.Positionals())
        {
            mHeaders.push_back(Vantrel::Parser::FromHostPath(header));
            Vantrel::Parser::FileParser::CheckHeaderPath(mHeaders.back());
        }
    }
    catch (const Vantrel::Parser::ParserException& error)
    {
        throw UsageError(Vantrel::Parser::ToUtf8(error.Message()));
    }
    // A separate pass, so that wrong use in any operand is reported before an unreadable file in
    // an earlier one. It needs the include directories added above, and the shared index holds
    // because each operand pushed exactly one header.
    for (std::size_t i = 0; i < mHeaders.size(); ++i)
    {
        CheckHeaderReadable(mParser, invocation.Positionals()[i], mHeaders[i]);
    }
}

InputError ToInputError(const Vantrel::Parser::ParserException& error)
{
    // Path and line travel apart from the message, so the shell can put them in front of it.
    return InputError(Vantrel::Parser::ToUtf8(error.Message()), Vantrel::Parser::ToHostPath(error.FilePath()),
                      error.LineNumber());
}

} // namespace VantrelCli
