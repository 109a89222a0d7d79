// Work over a numbered list split into consecutive stretches on several threads: one stretch per
// thread, or many short ones whose texts are handed on in order. All threads have ended when a call
// returns.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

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

// Writes the text of each stretch of `stretchSize` items of [0, count) with `write(begin, end, text,
// thread)` (`text` empty on entry) on `threads` threads, the calling thread being thread 0, and hands
// the texts to `sink` in order on the calling thread. Only a few stretches ahead of the one handed
// on are written, and their texts are reused, so the memory held stays a few stretches' worth. The
// first exception of a `write` or of `sink` is thrown again once all threads have ended.
void WriteStretchesInOrder(std::size_t count, std::size_t stretchSize, std::size_t threads,
                           const std::function<void(std::size_t begin, std::size_t end, std::string& text,
                                                    std::size_t thread)>& write,
                           const std::function<void(const std::string& text)>& sink);

} // namespace Vantrel::Parser
