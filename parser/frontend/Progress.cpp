// Progress reports to the host.
#include "parser/frontend/Progress.h"

namespace Vantrel::Parser
{

// Lets stages report without checking for a sink themselves. StageTimer decides once, at
// construction, whether a clock runs, and ReportMessage reads it at the moment of the call, so a
// timer has to be constructed before the work it measures.
void ProgressInterface::OnProgress(const std::u16string& message) const
{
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

StageTimer::StageTimer(const ProgressInterface& progress)
{
    if (progress.HasSink())
    {
        mTimer.emplace();
    }
}

double StageTimer::GetSeconds() const
{
    return mTimer ? mTimer->GetSeconds() : 0.0;
}

void ReportMessage(const std::u16string& message, const StageTimer& timer, const ProgressInterface& progress)
{
    progress.OnTiming(message, timer.GetSeconds());
}

} // namespace Vantrel::Parser
