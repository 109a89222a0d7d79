// The worker threads of one parse: started with their own pools, stopped and joined on the way out.
#include "parser/frontend/WorkerTeam.h"

#include "parser/declarations/core/Pools.h"

#include <system_error>

namespace Vantrel::Parser
{

WorkerTeam::WorkerTeam(RunBoard& board, std::size_t workers) : mBoard(board)
{
    const bool gating = CppParser::LookAheadGating;
    for (std::size_t worker = 0; worker < workers; ++worker)
    {
        try
        {
            mThreads.emplace_back(
                [&board, worker, gating]
                {
                    const CppParser::ParserInitialise pools;
                    CppParser::LookAheadGating = gating;
                    board.Work(worker);
                });
        }
        catch (const std::system_error&)
        {
            // No more threads to be had: the ones started do the work.
            break;
        }
    }
}

WorkerTeam::~WorkerTeam()
{
    mBoard.Stop();
    for (std::thread& thread : mThreads)
    {
        thread.join();
    }
}

} // namespace Vantrel::Parser
