// Progress reports to the host.
#include "parser/frontend/Progress.h"

namespace Vantrel::Parser
{

void ProgressInterface::OnProgress(const std::u16string& message) const
{
    // PreprocessLoadedFile hands on a host pointer that may be null, so the test sits here and no
    // stage has to make it.
    if (mSink != nullptr)
    {
        mSink->OnProgress(message);
    }
}

void ProgressInterface::OnTiming(const std::u16string& message, double seconds) const
{
    if (mSink != nullptr)
    {
        mSink->OnTiming(message, seconds);
    }
}

void ReportMessage(const std::u16string& message, const General::PerformanceTimer& timer,
                   const ProgressInterface& progress)
{
    // The timer is read at this call, so report before the next stage starts.
    progress.OnTiming(message, timer.GetSeconds());
}

} // namespace Vantrel::Parser
