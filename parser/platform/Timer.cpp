// The performance counter: nanosecond ticks of the monotonic clock.
#include "parser/platform/Timer.h"

#include <chrono>

namespace Platform
{

std::int64_t PerformanceFrequency()
{
    using Period = std::chrono::steady_clock::period;
    return Period::den / Period::num;
}

std::int64_t PerformanceCounter()
{
    return std::chrono::steady_clock::now().time_since_epoch().count();
}

} // namespace Platform
