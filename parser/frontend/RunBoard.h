// The run board of the parse over threads: the runs of text that the splitter cuts as the workers
// need them, what each worker made of its run, and the hand-over of the runs to the calling thread
// in text order, all under one lock.
//
// A worker parses its run from its start until it stands exactly on the start of a later run (or at
// the end of the text, or at a failure); a declaration that reads past the end of its run takes the
// worker on to the next run start it meets. The calling thread takes the runs in text order: run 0,
// then the run that starts where run 0 stopped, and so on; the runs in between began inside a
// declaration, and their work is dropped. A worker parses only a bounded number of runs ahead of the
// calling thread, and releases the elements of the runs the calling thread is done with, so the
// elements of the whole text are never held at once; every element goes back to the pools of the
// thread that made it.
#pragma once

#include "parser/declarations/composite/Scopes.h"
#include "parser/frontend/ParseLoop.h"
#include "parser/frontend/TopLevelSplitter.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Parser
{

// A run of the text, [begin, end), and what its worker made of it.
struct TextRun
{
    enum class State
    {
        Open,    // no worker has taken it
        Parsing, // a worker parses it
        Parsed,  // its result is ready
    };

    TextRun(const char16_t* runBegin, const char16_t* runEnd) : begin(runBegin), end(runEnd) {}

    const char16_t* const begin;
    // The begin of the next run; the end of the text for the last.
    const char16_t* const end;

    // Written by the worker while it parses, then read by the calling thread once it is Parsed.
    State state = State::Open;
    std::size_t worker = 0;
    CppParser::ChildSlot<CppParser::ParserElementList> elements;
    // Where the parse stopped: the start of run `next`, the end of the text, or the failure.
    const char16_t* stop = nullptr;
    std::size_t next = 0;
    // The parser's failure at `stop`, if it failed.
    std::optional<ParseFailure> failure;
    // In a keep-going parse, the failures of the declarations skipped on the way, in text order.
    std::vector<ParseFailure> failures;
    // And the namespace blocks it entered on the way.
    std::vector<EnteredNamespace> namespaces;
    // Any other error of the parse.
    std::exception_ptr error;
    // Set when the calling thread will not take the run: its worker may stop and release it.
    std::atomic<bool> dropped{false};
};

// What the calling thread and the workers share, under one lock.
class RunBoard
{
public:
    // The runs of [begin, end), `threads.runLength` code units at least, for `workers` workers.
    // `keepGoing`: a worker skips a declaration that fails and parses on (SkipFailedDeclaration).
    RunBoard(const char16_t* begin, const char16_t* end, const ParseThreads& threads, std::size_t workers,
             bool keepGoing = false);

    // The worker loop of worker `worker`: takes runs while it may, parses them, releases what the
    // calling thread is done with, and at the end every run it still holds. Never throws.
    void Work(std::size_t worker);
    // The run that the calling thread takes after `run` (run 0 for null), once it is parsed; runs
    // skipped on the way are dropped. Null when the text is done.
    TextRun* NextParsed(const TextRun* run);
    // The calling thread is done with `run`: its worker may release it.
    void Done(TextRun& run);
    // Ends the workers' loops; they release what they hold and return.
    void Stop();

    std::size_t RunCount();
    std::size_t RunsParsedAgain();

private:
    // The run of index `index`, split off as far as needed; null past the end of the text. Under
    // the lock.
    TextRun* RunAt(std::size_t index);
    // The index of the run that begins at `position`, split off as far as needed, if one does and
    // comes after `after`; false otherwise. Takes the lock.
    bool IsRunStart(const char16_t* position, std::size_t after, std::size_t& index);
    // Parses `run` (index `index`) on the calling worker thread.
    void Parse(TextRun& run, std::size_t index);
    // The runs that `worker` may release now, taken out of its list. Under the lock.
    std::vector<TextRun*> TakeReleases(std::size_t worker);
    // Wakes up to `count` idle workers, to take runs. Under the lock.
    void WakeIdle(std::size_t count);
    // Hands `run` back to its worker, to be released, and wakes it. Under the lock.
    void Release(TextRun& run);

    std::mutex mMutex;
    std::condition_variable mParsedSignal;
    // One per worker: a wake-up wakes only the worker that has something to do, not all of them.
    std::deque<std::condition_variable> mWorkerSignals;
    // The workers waiting for work, most recent last.
    std::vector<std::size_t> mIdle;
    TopLevelSplitter mSplitter;
    const char16_t* const mEnd;
    const std::size_t mRunLength;
    // How many runs past the one the calling thread waits for may be taken.
    const std::size_t mAhead;
    std::deque<TextRun> mRuns;
    bool mSplitDone = false;
    // The next run a worker takes, and the run the calling thread takes next.
    std::size_t mNextToTake = 0;
    std::size_t mWanted = 0;
    std::size_t mParsedAgain = 0;
    bool mStopping = false;
    // Per worker, the runs it made that no one needs any more.
    std::vector<std::vector<TextRun*>> mReleases;
    const char16_t* const mFirstBegin;
    const bool mKeepGoing;
};

} // namespace Vantrel::Parser
