// Consecutive stretches of a numbered list worked on by several threads.
#include "parser/output/Stretches.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace Vantrel::Parser
{

std::size_t StretchCount(std::size_t count, unsigned jobs, std::size_t smallest)
{
    const std::size_t threads = jobs != 0 ? jobs : std::max(1u, std::thread::hardware_concurrency());
    return std::max<std::size_t>(1, std::min(threads, count / std::max<std::size_t>(smallest, 1)));
}

void ForEachStretch(std::size_t count, std::size_t stretches,
                    const std::function<void(std::size_t begin, std::size_t end, std::size_t stretch)>& work)
{
    const auto begin = [&](std::size_t stretch) { return count * stretch / stretches; };
    std::vector<std::exception_ptr> failures(stretches);
    const auto run = [&](std::size_t stretch)
    {
        try
        {
            work(begin(stretch), begin(stretch + 1), stretch);
        }
        catch (...)
        {
            failures[stretch] = std::current_exception();
        }
    };
    {
        std::vector<std::jthread> workers;
        workers.reserve(stretches - 1);
        for (std::size_t stretch = 1; stretch < stretches; ++stretch)
        {
            workers.emplace_back(run, stretch);
        }
        run(0);
    }
    for (const std::exception_ptr& failure : failures)
    {
        if (failure)
        {
            std::rethrow_exception(failure);
        }
    }
}

namespace
{

// The stretches written ahead of the one handed on, per thread.
constexpr std::size_t AheadPerThread = 2;

// The shared state of WriteStretchesInOrder: which stretch comes next to be written and to be handed
// on, the texts written and not yet handed on, and the texts free for reuse.
class OrderedStretches
{
public:
    using Write = std::function<void(std::size_t, std::size_t, std::string&, std::size_t)>;

    OrderedStretches(std::size_t count, std::size_t stretchSize, std::size_t threads, const Write& write)
        : mCount(count), mStretchSize(stretchSize), mStretches((count + stretchSize - 1) / stretchSize),
          mAhead(AheadPerThread * threads), mWrite(write), mTexts(mStretches), mReady(mStretches, false)
    {
    }

    // A worker: writes stretches until none is left or the work stops.
    void Work(std::size_t thread)
    {
        std::unique_lock lock(mMutex);
        for (;;)
        {
            mChanged.wait(lock, [this] { return mStop || mNextWrite == mStretches || CanWriteAhead(); });
            if (mStop || mNextWrite == mStretches)
            {
                return;
            }
            if (!WriteNext(lock, thread))
            {
                return;
            }
        }
    }

    // The calling thread: hands the texts on in order, and writes stretches itself while the next
    // text is not ready.
    void HandOn(const std::function<void(const std::string&)>& sink)
    {
        std::unique_lock lock(mMutex);
        while (mNextSink < mStretches && !mStop)
        {
            if (mReady[mNextSink])
            {
                std::string text = std::move(mTexts[mNextSink]);
                lock.unlock();
                try
                {
                    sink(text);
                }
                catch (...)
                {
                    lock.lock();
                    Fail(std::current_exception());
                    return;
                }
                text.clear();
                lock.lock();
                mFree.push_back(std::move(text));
                ++mNextSink;
                mChanged.notify_all();
            }
            else if (mNextWrite < mStretches && CanWriteAhead())
            {
                WriteNext(lock, 0);
            }
            else
            {
                mChanged.wait(lock, [this] { return mStop || mReady[mNextSink]; });
            }
        }
    }

    // Ends the workers' waits, as when the calling thread leaves early.
    void Stop()
    {
        const std::lock_guard lock(mMutex);
        mStop = true;
        mChanged.notify_all();
    }

    void Rethrow() const
    {
        if (mFailure)
        {
            std::rethrow_exception(mFailure);
        }
    }

private:
    bool CanWriteAhead() const { return mNextWrite - mNextSink < mAhead; }

    // Claims and writes the next stretch with `lock` released meanwhile; false when it failed.
    bool WriteNext(std::unique_lock<std::mutex>& lock, std::size_t thread)
    {
        const std::size_t stretch = mNextWrite++;
        std::string text;
        if (!mFree.empty())
        {
            text = std::move(mFree.back());
            mFree.pop_back();
        }
        lock.unlock();
        std::exception_ptr failure;
        try
        {
            const std::size_t begin = stretch * mStretchSize;
            mWrite(begin, std::min(mCount, begin + mStretchSize), text, thread);
        }
        catch (...)
        {
            failure = std::current_exception();
        }
        lock.lock();
        if (failure)
        {
            Fail(failure);
            return false;
        }
        mTexts[stretch] = std::move(text);
        mReady[stretch] = true;
        mChanged.notify_all();
        return true;
    }

    // Records the first failure and stops the work; with the lock held.
    void Fail(std::exception_ptr failure)
    {
        if (!mFailure)
        {
            mFailure = std::move(failure);
        }
        mStop = true;
        mChanged.notify_all();
    }

    const std::size_t mCount;
    const std::size_t mStretchSize;
    const std::size_t mStretches;
    const std::size_t mAhead;
    const Write& mWrite;
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::size_t mNextWrite = 0;
    std::size_t mNextSink = 0;
    std::vector<std::string> mTexts;
    std::vector<bool> mReady;
    std::vector<std::string> mFree;
    bool mStop = false;
    std::exception_ptr mFailure;
};

} // namespace

void WriteStretchesInOrder(std::size_t count, std::size_t stretchSize, std::size_t threads,
                           const std::function<void(std::size_t begin, std::size_t end, std::string& text,
                                                    std::size_t thread)>& write,
                           const std::function<void(const std::string& text)>& sink)
{
    OrderedStretches stretches(count, std::max<std::size_t>(stretchSize, 1),
                               std::max<std::size_t>(threads, 1), write);
    {
        std::vector<std::jthread> workers;
        workers.reserve(threads > 0 ? threads - 1 : 0);
        try
        {
            for (std::size_t thread = 1; thread < threads; ++thread)
            {
                workers.emplace_back([&stretches, thread] { stretches.Work(thread); });
            }
            stretches.HandOn(sink);
        }
        catch (...)
        {
            stretches.Stop();
            throw;
        }
        // Whatever ended the hand-on, the workers end too before they are joined.
        stretches.Stop();
    }
    stretches.Rethrow();
}

} // namespace Vantrel::Parser
