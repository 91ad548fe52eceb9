/*
 * Each worker pairs a thread with a finished flag that its job raises; launch sweeps out flagged
 * workers before adding one, and the destructor joins whatever is left.
 */
#include "library/service/LibraryWorkerThreads.h"

#include <system_error>

LibraryWorkerThreads::~LibraryWorkerThreads()
{
    joinAll();
}

bool LibraryWorkerThreads::launch (std::function<void()> job)
{
    joinFinished();
    auto finished = std::make_shared<std::atomic<bool>> (false);
    try
    {
        std::thread thread ([job = std::move (job), finished] {
            job();
            // Set last, so joinFinished waits only for the thread's exit, not for the job.
            finished->store (true);
        });
        workers.push_back ({ std::move (thread), std::move (finished) });
        return true;
    }
    catch (const std::system_error&)
    {
        // No thread could be made: the request is lost, as with any failed launch.
        return false;
    }
}

void LibraryWorkerThreads::joinFinished()
{
    for (auto it = workers.begin(); it != workers.end();)
    {
        if (it->finished->load())
        {
            // Destroying a std::thread that is still joinable terminates the process, so the join
            // precedes the erase.
            if (it->thread.joinable())
                it->thread.join();
            it = workers.erase (it);
        }
        else
        {
            ++it;
        }
    }
}

void LibraryWorkerThreads::joinAll()
{
    for (auto& worker : workers)
        if (worker.thread.joinable())
            worker.thread.join();
    // Emptied, so the destructor's joinAll after an explicit one finds nothing.
    workers.clear();
}
