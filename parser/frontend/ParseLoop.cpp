// The parse loop over the preprocessed text and the mapping of its failures to header and line, on
// the calling thread or over worker threads.
//
// Over threads, the text is cut into runs at split points (TopLevelSplitter) as the workers need
// them. A worker parses its run from its start until it stands exactly on the start of a later run
// (or at the end of the text, or at a failure); a declaration that reads past the end of its run
// takes the worker on to the next run start it meets. The calling thread takes the runs in text
// order: run 0, then the run that starts where run 0 stopped, and so on; the runs in between began
// inside a declaration, and their work is dropped. A worker parses only a bounded number of runs
// ahead of the calling thread, and releases the elements of the runs the calling thread is done
// with, so the elements of the whole text are never held at once; every element goes back to the
// pools of the thread that made it.
#include "parser/frontend/ParseLoop.h"

#include "parser/declarations/composite/ParserElement.h"
#include "parser/declarations/core/Pools.h"
#include "parser/platform/Text.h"
#include "parser/text/Paths.h"
#include "parser/text/Scanners.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace Vantrel::Parser
{

namespace
{

// The error for a failure at `position` of the text that starts at `start`.
ParseLoadedFileException FailureAt(const std::u16string& message, const char16_t* start,
                                   const char16_t* position,
                                   const CppPreprocessor2::FileLineCollection& fileLineMapper)
{
    const auto index = static_cast<std::uint32_t>(position - start);
    return ParseLoadedFileException(
        message, static_cast<std::int32_t>(fileLineMapper.GetContainingFileLineNumberForIndex(index)),
        fileLineMapper.GetContainingFileForIndex(index));
}

} // namespace

ParseLoadedFileException::ParseLoadedFileException(std::u16string message, std::int32_t lineNumber,
                                                   std::u16string fileName)
    : std::runtime_error(Platform::Utf16ToUtf8(message)), mMessage(std::move(message)),
      mLineNumber(lineNumber), mFileName(std::move(fileName))
{
}

void ParseLoadedFile(const char16_t* fileData, const CppPreprocessor2::FileLineCollection& fileLineMapper,
                     CppParser::ParserElementList& elements, const ProgressInterface& progress,
                     const ParseRoundObserver& afterRound)
{
    progress.OnProgress(u"Parsing headers...");
    const General::PerformanceTimer timer;
    // The observer's time is not the parse's: a caller that loads each round reports it as loading.
    double observerSeconds = 0;
    const char16_t* const start = fileData;
    const char16_t* position = fileData;
    while (*position != 0 && *position < 33)
    {
        ++position;
    }
    try
    {
        while (*position != 0)
        {
            if (!elements.Parse(position))
            {
                throw FailureAt(CppParser::UnableToParseLine, start, position, fileLineMapper);
            }
            if (afterRound)
            {
                const General::PerformanceTimer observerTimer;
                afterRound(elements);
                observerSeconds += observerTimer.GetSeconds();
            }
        }
    }
    catch (const CppParser::Exception& error)
    {
        // A parser error always names a position in the text; one without falls back to the start
        // of the declaration that raised it.
        const char16_t* where = error.GetPosition() != nullptr ? error.GetPosition() : position;
        throw FailureAt(error.What(), start, where, fileLineMapper);
    }
    progress.OnTiming(u"Finished:", timer.GetSeconds() - observerSeconds);
}

TopLevelSplitter::TopLevelSplitter(const char16_t* begin, const char16_t* end)
    : mLast(begin), mCursor(begin), mEnd(end)
{
}

namespace
{

// True when the code unit `c`, the first after a "}" and its white space, may carry on the
// declaration that the brace block belongs to: declarator names and marks, a ";", a "," or an
// initialiser (`struct S { ... } s, *p;`, `enum E { A } e = A;`).
bool ContinuesDeclaration(char16_t c)
{
    return CppParser::IsIdentifierCharacter(c) || c == u'*' || c == u'&' || c == u';' || c == u',' ||
           c == u'(' || c == u'[' || c == u'=' || c == u':';
}

// `p` moved past the white space that the parse loop steps over (code units 1 to 32).
const char16_t* SkipBlanks(const char16_t* p, const char16_t* end)
{
    while (p != end && CppParser::IsWhiteSpace(*p))
    {
        ++p;
    }
    return p;
}

// `p` moved past the string or character literal whose opening quote it is on: after the closing
// quote, or onto the line break or end where the literal stops unclosed.
const char16_t* SkipLiteral(const char16_t* p, const char16_t* end)
{
    const char16_t quote = *p;
    for (++p; p != end && *p != quote && *p != u'\r' && *p != u'\n'; ++p)
    {
        if (*p == u'\\' && p + 1 != end)
        {
            ++p;
        }
    }
    return p != end && *p == quote ? p + 1 : p;
}

} // namespace

const char16_t* TopLevelSplitter::Next(std::size_t length)
{
    const char16_t* const target = static_cast<std::size_t>(mEnd - mLast) > length ? mLast + length : mEnd;
    while (mCursor != mEnd)
    {
        const char16_t* p =
            Parsing::FindFirstOf<u'(', u')', u'[', u']', u'{', u'}', u';', u'"', u'\''>(mCursor, mEnd);
        if (p == mEnd)
        {
            break;
        }
        mCursor = p + 1;
        switch (*p)
        {
        case u'(':
        case u'[':
        case u'{':
            ++mDepth;
            continue;
        case u')':
        case u']':
            // An unbalanced closing bracket (text that does not parse) opens nothing to close.
            mDepth -= mDepth != 0 ? 1 : 0;
            continue;
        case u'"':
        case u'\'':
            mCursor = SkipLiteral(p, mEnd);
            continue;
        case u'}':
            mDepth -= mDepth != 0 ? 1 : 0;
            break;
        default:
            break;
        }
        if (mDepth != 0 || mCursor < target)
        {
            continue;
        }
        const char16_t* next = SkipBlanks(mCursor, mEnd);
        if (*p == u'}' && next != mEnd && ContinuesDeclaration(*next))
        {
            continue;
        }
        mCursor = next;
        mLast = next;
        return next;
    }
    mCursor = mEnd;
    mLast = mEnd;
    return mEnd;
}

namespace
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
    // The parser's failure at `stop`: its message, and the position it names.
    bool failed = false;
    std::u16string message;
    const char16_t* failurePosition = nullptr;
    // Any other error of the parse.
    std::exception_ptr error;
    // Set when the calling thread will not take the run: its worker may stop and release it.
    std::atomic<bool> dropped{false};
};

// What the calling thread and the workers share, under one lock.
class RunBoard
{
public:
    RunBoard(const char16_t* begin, const char16_t* end, const ParseThreads& threads, std::size_t workers)
        : mSplitter(begin, end), mEnd(end), mRunLength(std::max<std::size_t>(threads.runLength, 1)),
          mAhead(2 * workers + 2), mWorkerSignals(workers), mReleases(workers), mFirstBegin(begin)
    {
    }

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
};

TextRun* RunBoard::RunAt(std::size_t index)
{
    while (mRuns.size() <= index && !mSplitDone)
    {
        const char16_t* begin = mRuns.empty() ? mFirstBegin : mRuns.back().end;
        if (begin == mEnd)
        {
            mSplitDone = true;
            break;
        }
        mRuns.emplace_back(begin, mSplitter.Next(mRunLength));
    }
    return index < mRuns.size() ? &mRuns[index] : nullptr;
}

bool RunBoard::IsRunStart(const char16_t* position, std::size_t after, std::size_t& index)
{
    const std::lock_guard lock(mMutex);
    while (!mSplitDone && (mRuns.empty() || mRuns.back().end <= position))
    {
        RunAt(mRuns.size());
    }
    const auto found =
        std::lower_bound(mRuns.begin() + static_cast<std::ptrdiff_t>(after + 1), mRuns.end(), position,
                         [](const TextRun& run, const char16_t* p) { return run.begin < p; });
    if (found == mRuns.end() || found->begin != position)
    {
        return false;
    }
    index = static_cast<std::size_t>(found - mRuns.begin());
    return true;
}

void RunBoard::Parse(TextRun& run, std::size_t index)
{
    const char16_t* position = run.begin;
    try
    {
        run.elements = CppParser::MakeChild<CppParser::ParserElementList>();
        while (*position != 0)
        {
            // A run start ends the parse: the calling thread goes on from that run. Past the end of
            // the run, a declaration was read on over the split point.
            if (position == run.end)
            {
                run.next = index + 1;
                break;
            }
            if (position > run.end && IsRunStart(position, index, run.next))
            {
                break;
            }
            if (!run.elements->Parse(position))
            {
                run.failed = true;
                run.message = CppParser::UnableToParseLine;
                run.failurePosition = position;
                break;
            }
            if (run.dropped.load(std::memory_order_relaxed))
            {
                break;
            }
        }
    }
    catch (const CppParser::Exception& error)
    {
        run.failed = true;
        run.message = error.What();
        // A parser error always names a position in the text; one without falls back to the start
        // of the declaration that raised it.
        run.failurePosition = error.GetPosition() != nullptr ? error.GetPosition() : position;
    }
    catch (...)
    {
        run.error = std::current_exception();
    }
    run.stop = position;
}

std::vector<TextRun*> RunBoard::TakeReleases(std::size_t worker)
{
    std::vector<TextRun*> releases;
    releases.swap(mReleases[worker]);
    return releases;
}

void RunBoard::Work(std::size_t worker)
{
    std::unique_lock lock(mMutex);
    for (;;)
    {
        if (std::vector<TextRun*> releases = TakeReleases(worker); !releases.empty())
        {
            lock.unlock();
            for (TextRun* run : releases)
            {
                run->elements.reset();
            }
            lock.lock();
            continue;
        }
        if (mStopping)
        {
            break;
        }
        mNextToTake = std::max(mNextToTake, mWanted);
        TextRun* run = mNextToTake <= mWanted + mAhead ? RunAt(mNextToTake) : nullptr;
        if (run == nullptr)
        {
            mIdle.push_back(worker);
            mWorkerSignals[worker].wait(lock);
            // Woken spuriously, the worker is still on the list.
            std::erase(mIdle, worker);
            continue;
        }
        const std::size_t index = mNextToTake++;
        if (run->dropped.load(std::memory_order_relaxed))
        {
            continue;
        }
        run->state = TextRun::State::Parsing;
        run->worker = worker;
        lock.unlock();
        Parse(*run, index);
        lock.lock();
        run->state = TextRun::State::Parsed;
        if (run->dropped.load(std::memory_order_relaxed))
        {
            mReleases[worker].push_back(run);
        }
        else if (index == mWanted)
        {
            mParsedSignal.notify_one();
        }
    }
    // Everything this worker made goes back to its pools before its guard ends.
    std::vector<TextRun*> held;
    for (TextRun& run : mRuns)
    {
        if (run.worker == worker && run.elements)
        {
            held.push_back(&run);
        }
    }
    lock.unlock();
    for (TextRun* run : held)
    {
        run->elements.reset();
    }
}

TextRun* RunBoard::NextParsed(const TextRun* run)
{
    std::unique_lock lock(mMutex);
    std::size_t index = 0;
    if (run != nullptr)
    {
        if (*run->stop == 0)
        {
            return nullptr;
        }
        index = run->next;
        // The runs in between began inside a declaration of `run`.
        for (std::size_t skipped = mWanted + 1; skipped < index; ++skipped)
        {
            TextRun& dropped = mRuns[skipped];
            dropped.dropped.store(true, std::memory_order_relaxed);
            ++mParsedAgain;
            if (dropped.state == TextRun::State::Parsed)
            {
                Release(dropped);
            }
        }
    }
    // The runs a worker may take now reach that much further.
    WakeIdle(run == nullptr ? mAhead + 1 : index - mWanted);
    mWanted = index;
    TextRun* wanted = RunAt(index);
    if (wanted == nullptr)
    {
        return nullptr;
    }
    mParsedSignal.wait(lock, [wanted] { return wanted->state == TextRun::State::Parsed; });
    return wanted;
}

void RunBoard::Done(TextRun& run)
{
    const std::lock_guard lock(mMutex);
    run.dropped.store(true, std::memory_order_relaxed);
    Release(run);
}

void RunBoard::Release(TextRun& run)
{
    if (run.elements)
    {
        mReleases[run.worker].push_back(&run);
        std::erase(mIdle, run.worker);
        mWorkerSignals[run.worker].notify_one();
    }
}

void RunBoard::WakeIdle(std::size_t count)
{
    for (; count != 0 && !mIdle.empty(); --count)
    {
        mWorkerSignals[mIdle.back()].notify_one();
        mIdle.pop_back();
    }
}

void RunBoard::Stop()
{
    const std::lock_guard lock(mMutex);
    mStopping = true;
    // A worker still parsing a run stops after its current declaration.
    for (TextRun& run : mRuns)
    {
        run.dropped.store(true, std::memory_order_relaxed);
    }
    for (std::condition_variable& signal : mWorkerSignals)
    {
        signal.notify_one();
    }
}

std::size_t RunBoard::RunCount()
{
    const std::lock_guard lock(mMutex);
    return mRuns.size();
}

std::size_t RunBoard::RunsParsedAgain()
{
    const std::lock_guard lock(mMutex);
    return mParsedAgain;
}

// The worker threads of one parse, as many as can be had, stopped and joined when it goes, on every
// way out.
class WorkerTeam
{
public:
    WorkerTeam(RunBoard& board, std::size_t workers) : mBoard(board)
    {
        const bool gating = CppParser::LookAheadGating;
        for (std::size_t worker = 0; worker < workers; ++worker)
        {
            try
            {
                mThreads.emplace_back(
                    [&board, worker, gating]
                    {
                        const CppParser::ParserInitialise pools;
                        CppParser::LookAheadGating = gating;
                        board.Work(worker);
                    });
            }
            catch (const std::system_error&)
            {
                // No more threads to be had: the ones started do the work.
                break;
            }
        }
    }
    ~WorkerTeam()
    {
        mBoard.Stop();
        for (std::thread& thread : mThreads)
        {
            thread.join();
        }
    }
    WorkerTeam(const WorkerTeam&) = delete;
    WorkerTeam& operator=(const WorkerTeam&) = delete;

    unsigned Size() const { return static_cast<unsigned>(mThreads.size()); }

private:
    RunBoard& mBoard;
    std::vector<std::thread> mThreads;
};

} // namespace

void ParseLoadedFileOnThreads(std::u16string_view fileData,
                              const CppPreprocessor2::FileLineCollection& fileLineMapper,
                              const ProgressInterface& progress, const ParsedRunObserver& afterRun,
                              const ParseThreads& threads, ParseThreadsStatistics* statistics)
{
    const char16_t* const start = fileData.data();
    const char16_t* const end = start + fileData.size();
    const char16_t* first = start;
    while (first != end && *first != 0 && *first < 33)
    {
        ++first;
    }
    const std::size_t runLength = std::max<std::size_t>(threads.runLength, 1);
    // A text of one run gains nothing from a thread: it parses here, round by round.
    const std::size_t runs = static_cast<std::size_t>(end - first) / runLength + 1;
    const std::size_t workers =
        std::min<std::size_t>({threads.jobs > 1 ? threads.jobs - 1 : 0, ParseThreads::MaxWorkers, runs});
    // The parse on the calling thread alone, round by round.
    const auto parseHere = [&]
    {
        CppParser::ParserElementList elements;
        ParseLoadedFile(start, fileLineMapper, elements, progress,
                        [&afterRun](CppParser::ParserElementList& parsed)
                        {
                            afterRun(parsed);
                            parsed.ResetMatch();
                        });
    };
    if (workers == 0 || runs < 2)
    {
        parseHere();
        return;
    }

    const General::PerformanceTimer timer;
    double observerSeconds = 0;
    RunBoard board(first, end, threads, workers);
    {
        const WorkerTeam team(board, workers);
        if (team.Size() == 0)
        {
            // Not one thread to be had.
            parseHere();
            return;
        }
        progress.OnProgress(u"Parsing headers...");
        // Recorded on every way out, a failure's included.
        const auto record = [&]
        {
            if (statistics != nullptr)
            {
                statistics->workers = team.Size();
                statistics->runs = board.RunCount();
                statistics->runsParsedAgain = board.RunsParsedAgain();
            }
        };
        for (TextRun* run = board.NextParsed(nullptr); run != nullptr; run = board.NextParsed(run))
        {
            if (run->elements && !run->elements->empty())
            {
                const General::PerformanceTimer observerTimer;
                afterRun(*run->elements);
                observerSeconds += observerTimer.GetSeconds();
            }
            board.Done(*run);
            if (run->error)
            {
                record();
                std::rethrow_exception(run->error);
            }
            if (run->failed)
            {
                record();
                throw FailureAt(run->message, start, run->failurePosition, fileLineMapper);
            }
        }
        record();
    }
    progress.OnTiming(u"Finished:", timer.GetSeconds() - observerSeconds);
}

} // namespace Vantrel::Parser
