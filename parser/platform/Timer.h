// The high-resolution performance counter, over the host's monotonic clock.
#pragma once

#include <cstdint>

namespace Platform
{

// Ticks per second of PerformanceCounter().
std::int64_t PerformanceFrequency();
// Current tick count; only differences are meaningful.
std::int64_t PerformanceCounter();

} // namespace Platform
