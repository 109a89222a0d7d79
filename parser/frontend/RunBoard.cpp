// The run board: the splitting of runs on demand, a worker's loop and its parse of one run, and the
// hand-over of the parsed runs to the calling thread.
#include "parser/frontend/RunBoard.h"

#include "parser/declarations/composite/ParserElement.h"

#include <algorithm>

namespace Vantrel::Parser
{

// Cuts a text into adjoining runs on demand, has several threads parse them at once and gives the
// results to one consuming thread in order. Workers stay in Work, which picks a run, calls Parse
// with the lock released and then marks the run Parsed; the consumer advances with NextParsed,
// gives runs back with Done and ends with Stop. mWanted, moved by the consumer, bounds how far
// mNextToTake may go: 4 workers give an mAhead of 10.
RunBoard::RunBoard(const char16_t* begin, const char16_t* end, const ParseThreads& threads,
                   std::size_t workers, bool keepGoing)
    : mWorkerSignals(workers), mSplitter(begin, end), mEnd(end),
      mRunLength(std::max<std::size_t>(threads.runLength, 1)), mAhead(2 * workers + 2), mReleases(workers),
      mFirstBegin(begin), mKeepGoing(keepGoing)
{
}

// Pointers to runs stay valid while others are appended, since a deque does not move its elements
// on emplace_back. An empty text yields no run, so even index 0 gives null.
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

// Splits until the last run ends past `position`, so that a run beginning there must already
// exist. With runs starting at 0, 100 and 200 and `after` 0, position 200 gives index 2, while 150
// finds the run at 200 and returns false.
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
    // The blocks a keep-going parse has entered and not yet left: a run start inside one is no
    // place to hand over, since the run's worker began outside every block.
    EnteredBlocks openBlocks;
    // The start of the declaration parsed last.
    const char16_t* parsed = nullptr;
    try
    {
        // Made on the worker's thread, because the elements have to return to that thread's pools.
        run.elements = CppParser::MakeChild<CppParser::ParserElementList>();
        while (*position != 0)
        {
            const char16_t* const declaration = position;
            // A run start ends the parse: the calling thread goes on from that run. Past the end of
            // the run, a declaration was read on over the split point.
            if (openBlocks.Empty() && position == run.end)
            {
                // The next run begins exactly here, so its index is known without the lock that
                // IsRunStart takes.
                run.next = index + 1;
                break;
            }
            if (openBlocks.Empty() && position > run.end && IsRunStart(position, index, run.next))
            {
                break;
            }
            if (!openBlocks.Empty() && *position == u'}')
            {
                if (const std::optional<EnteredNamespace> left = openBlocks.Leave(position))
                {
                    run.namespaces.push_back(*left);
                }
                ++position;
                CppParser::SkipWhiteSpace(position);
                continue;
            }
            // Parser exceptions become a failure of this one declaration; anything else reaches
            // the outer handler and ends the run.
            try
            {
                if (!run.elements->Parse(position))
                {
                    run.failure = ParseFailure{CppParser::UnableToParseLine, position};
                }
                else
                {
                    parsed = declaration;
                }
            }
            catch (const CppParser::Exception& error)
            {
                run.failure = FailureOf(error, position);
            }
            if (run.failure)
            {
                if (!mKeepGoing)
                {
                    break;
                }
                // A failed declaration that opens a block is entered rather than skipped, so the
                // declarations inside it are still parsed.
                if (const char16_t* inside = openBlocks.Enter(position, mEnd))
                {
                    position = inside;
                }
                else
                {
                    if (parsed != nullptr && ContinuesIntoFailure(parsed, position))
                    {
                        run.failure->joined = parsed;
                    }
                    run.failures.push_back(std::move(*run.failure));
                    // The position is read from the stored failure, since run.failure has just
                    // been moved from.
                    position = SkipFailedDeclaration(position, run.failures.back().position, mEnd);
                }
                // A moved-from optional still counts as holding a value; without the reset the
                // next declaration would look failed too.
                run.failure.reset();
                parsed = nullptr;
            }
            // Relaxed order is enough: the flag only asks for an early stop, and the results
            // themselves are handed over under the lock.
            if (run.dropped.load(std::memory_order_relaxed))
            {
                break;
            }
        }
    }
    catch (...)
    {
        run.error = std::current_exception();
    }
    run.stop = position;
}

// The swap keeps the time under the lock short; the caller destroys the elements after unlocking.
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
        // Jumps over runs the consumer has already passed, so no worker starts on them.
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
        // NextParsed releases only skipped runs that are already Parsed, so a run dropped during
        // its parse is queued by its own worker, which finds it on the next round without a
        // signal.
        if (run->dropped.load(std::memory_order_relaxed))
        {
            mReleases[worker].push_back(run);
        }
        else if (index == mWanted)
        {
            // Only the wanted run can have the consumer waiting; one finished earlier is found
            // Parsed when its turn comes.
            mParsedSignal.notify_one();
        }
    }
    // Everything this worker made goes back to its pools before its guard ends.
    std::vector<TextRun*> held;
    for (TextRun& run : mRuns)
    {
        // The worker is compared first, because another worker may be writing the elements of its
        // own run at this moment.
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

// `run` must have stopped at a run start or the end of the text; after a failure or error its
// `next` names no run. If run 0 stopped at the start of run 3, runs 1 and 2 are dropped and
// mParsedAgain grows by 2.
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
    // Updated after the wake-up count was taken from the old value. With mAhead 10, going from 5
    // to 8 opens runs 16 to 18 and wakes up to three workers, which see the new value once they
    // get the lock.
    mWanted = index;
    TextRun* wanted = RunAt(index);
    if (wanted == nullptr)
    {
        return nullptr;
    }
    // The wait gives up the lock, which workers need to publish a run; at least one must be in
    // Work, or it does not end.
    mParsedSignal.wait(lock, [wanted] { return wanted->state == TextRun::State::Parsed; });
    return wanted;
}

// Only the elements go; the run's record stays in mRuns, so `run` may still be passed to
// NextParsed afterwards.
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
        // Taken off the idle list so that WakeIdle does not spend a wake-up on a worker already
        // signalled.
        std::erase(mIdle, run.worker);
        mWorkerSignals[run.worker].notify_one();
    }
}

// A count left over when the list runs empty is no loss: busy workers look for a run themselves
// before they wait.
void RunBoard::WakeIdle(std::size_t count)
{
    for (; count != 0 && !mIdle.empty(); --count)
    {
        mWorkerSignals[mIdle.back()].notify_one();
        mIdle.pop_back();
    }
}

// Workers then destroy the elements of every run they made, including runs handed out by
// NextParsed, so the consumer must have finished with them.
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

} // namespace Vantrel::Parser
