// Work over a numbered list split into consecutive stretches, one per thread: the calling thread
// takes the first, workers the others, and all have ended when the call returns.
#pragma once

#include <cstddef>
#include <functional>

namespace Vantrel::Parser
{

// The number of stretches that `count` items get with `jobs` threads (0: one per processor core):
// never more than the jobs, and none shorter than `smallest` items unless there is only one.
std::size_t StretchCount(std::size_t count, unsigned jobs, std::size_t smallest);

// Calls `work(begin, end, stretch)` for the `stretches` consecutive stretches of [0, count), each on
// its own thread, stretch 0 on the calling thread. The first exception a stretch throws is thrown
// again once all have ended.
void ForEachStretch(std::size_t count, std::size_t stretches,
                    const std::function<void(std::size_t begin, std::size_t end, std::size_t stretch)>& work);

} // namespace Vantrel::Parser
