// The worker threads of one parse over threads.
#pragma once

#include "parser/frontend/RunBoard.h"

#include <cstddef>
#include <thread>
#include <vector>

namespace Vantrel::Parser
{

// The worker threads of one parse, as many as can be had, stopped and joined when it goes, on every
// way out. Each worker has its own parser pools and the calling thread's look-ahead setting.
class WorkerTeam
{
public:
    WorkerTeam(RunBoard& board, std::size_t workers);
    ~WorkerTeam();
    WorkerTeam(const WorkerTeam&) = delete;
    WorkerTeam& operator=(const WorkerTeam&) = delete;

    unsigned Size() const { return static_cast<unsigned>(mThreads.size()); }

private:
    RunBoard& mBoard;
    std::vector<std::thread> mThreads;
};

} // namespace Vantrel::Parser
