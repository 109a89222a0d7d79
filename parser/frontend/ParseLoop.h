// The parsing stage of the pipeline: the preprocessed text, one declaration at a time, into the
// top-level element list, with its progress and timing reports. A failure stops the parse and is
// raised with the header and line that the line map gives for the failing position; a keep-going
// parse hands it on instead, skips the declaration, and goes on.
//
// The parse may also run over worker threads. Top-level declarations parse independently of each
// other, so the text is split where a top-level declaration can end, each thread parses a run of
// declarations from a split point, and the runs are handed over in text order. A run counts only
// when the run before it ended exactly where it starts; otherwise the thread of the run before goes
// on to the next split point it reaches. The elements, the errors and their order are thus those of
// the parse on one thread.
#pragma once

#include "parser/declarations/composite/Scopes.h"
#include "parser/frontend/Progress.h"
#include "parser/frontend/TopLevelSplitter.h"
#include "parser/preprocessor/Output.h"
#include "parser/text/SourceLocation.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Vantrel::Parser
{

// The parse loop's error: the message of the failure and the header and line where it lies. The
// loading stage reports it to the diagnostics of the parse, which raise it as ParserException.
class ParseLoadedFileException : public std::runtime_error
{
public:
    ParseLoadedFileException(std::u16string message, General::SourceLocation location);

    const std::u16string& Message() const { return mMessage; }
    const General::SourceLocation& Location() const { return mLocation; }
    // The line as the parse loop's record gives it, in 32 bits.
    std::int32_t LineNumber() const { return static_cast<std::int32_t>(mLocation.line); }
    const std::u16string& FileName() const { return mLocation.header; }

private:
    std::u16string mMessage;
    General::SourceLocation mLocation;
};

// Where the parse of a text stopped short: the message, and the position in the text it names.
struct ParseFailure
{
    std::u16string message;
    const char16_t* position = nullptr;
    // Keep-going: the start of the declaration parsed just before, which the failed one began with
    // (ContinuesIntoFailure); null when none. The declaration must leave nothing in the tree.
    const char16_t* joined = nullptr;
};

// The failure for the parser's `error`, raised while the declaration at `declaration` was parsed. A
// parser error always names a position in the text; one without falls back to the declaration.
ParseFailure FailureOf(const CppParser::Exception& error, const char16_t* declaration);

// Called after every round of the parse loop with the element list; it may take the elements out
// of the list (a caller that only counts them releases each declaration once it has seen it).
using ParseRoundObserver = std::function<void(CppParser::ParserElementList&)>;

// Called with each failure of a keep-going parse, in text order. Given one, the parse does not stop
// at a failure: the declaration is skipped to the first split point after it (SkipFailedDeclaration)
// and the parse goes on there; an `extern "C"` or namespace block that fails is entered instead
// (EnteredBlocks), its members parsed as top-level declarations and its "}" stepped over.
using ParseFailureObserver = std::function<void(const ParseFailure&)>;
// Called, in a keep-going parse, with each namespace block entered so, once its "}" is reached.
using EnteredNamespaceObserver = std::function<void(const EnteredNamespace&)>;

// Parses the zero-terminated preprocessed text `fileData` into `elements` (empty on entry), one
// declaration per round until the text ends, calling `afterRound` (when set) after each round. Reports
// "Parsing headers..." and, on success, "Finished:" with the elapsed time, less the time `afterRound` took.
// Raises ParseLoadedFileException "Unable to parse line" where no declaration parser accepts the text, and
// with the parser's own message for a CppParser::Exception, each with the header and line of the failing
// position in `fileLineMapper`. With `onFailure` set, each failure goes to it instead and the parse
// goes on after the failed declaration.
void ParseLoadedFile(const char16_t* fileData, const CppPreprocessor2::FileLineCollection& fileLineMapper,
                     CppParser::ParserElementList& elements, const ProgressInterface& progress,
                     const ParseRoundObserver& afterRound = {}, const ParseFailureObserver& onFailure = {},
                     const EnteredNamespaceObserver& onNamespace = {});

// How a parse is spread over threads.
struct ParseThreads
{
    // Code units of text a thread takes at a time: about a hundred declarations of the Windows
    // headers. The elements of a run take about 150 bytes per code unit, and every worker holds a
    // few runs: longer runs cost memory, shorter ones more hand-overs between the threads.
    static constexpr std::size_t DefaultRunLength = 4 * 1024;
    // Worker threads a parse starts at most, whatever the jobs. The loader on the calling thread
    // takes about twice as long over a run as a worker takes to parse it, so more workers leave it
    // no faster and only hold more elements (and per-thread pools) in memory: on windows.h, 14
    // workers peak about 20 MB higher than 3 at the same speed.
    static constexpr unsigned MaxWorkers = 3;

    // Threads that work on the parse, the calling thread (which hands the elements on) included;
    // 1 parses on the calling thread alone.
    unsigned jobs = 1;
    // Code units of text a thread takes at a time, at least.
    std::size_t runLength = DefaultRunLength;
};

// What a parse over threads did, for the benchmarks and the tests.
struct ParseThreadsStatistics
{
    // Worker threads started.
    unsigned workers = 0;
    // Runs of text made, and those whose start turned out to lie inside a declaration of the run
    // before, which the thread of that run parsed again.
    std::size_t runs = 0;
    std::size_t runsParsedAgain = 0;
};

// Called on the calling thread with the elements of one run of declarations, runs in text order.
// The elements belong to the thread that parsed them, which releases them after the call.
using ParsedRunObserver = std::function<void(const CppParser::ParserElementList&)>;

// Parses the zero-terminated preprocessed text `fileData` as ParseLoadedFile does, over `threads.jobs`
// threads, and hands the elements of each run of declarations to `afterRun` in text order. Reports,
// errors and timings are those of ParseLoadedFile: the first failure in text order is raised, after
// `afterRun` has seen every declaration before it. An error that is not the parser's own (no
// memory) is raised as it is. With one job, a text too short for two runs, or no thread to be had,
// the text is parsed by ParseLoadedFile on the calling thread, each round handed to `afterRun` and
// then released. `statistics`, when given, receives what the parse over threads did. With
// `onFailure` set, the parse keeps going as ParseLoadedFile does: the failures reach it in text
// order, those of a run after the run's elements have reached `afterRun`, and they are the same
// for any number of threads; so do the namespace blocks entered, to `onNamespace`.
void ParseLoadedFileOnThreads(std::u16string_view fileData,
                              const CppPreprocessor2::FileLineCollection& fileLineMapper,
                              const ProgressInterface& progress, const ParsedRunObserver& afterRun,
                              const ParseThreads& threads, ParseThreadsStatistics* statistics = nullptr,
                              const ParseFailureObserver& onFailure = {},
                              const EnteredNamespaceObserver& onNamespace = {});

} // namespace Vantrel::Parser
