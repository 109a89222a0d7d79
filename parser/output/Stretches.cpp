// Consecutive stretches of a numbered list worked on by several threads.
#include "parser/output/Stretches.h"

#include <algorithm>
#include <exception>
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

} // namespace Vantrel::Parser
