#include "PausedChildProcess.h"

#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace corvane::test
{
PausedChildProcess::PausedChildProcess()
{
    start (nullptr);
}

PausedChildProcess::PausedChildProcess (const juce::File& lockFile)
{
    lockFile.getParentDirectory().createDirectory();
    start (lockFile.getFullPathName().toRawUTF8());
}

PausedChildProcess::~PausedChildProcess()
{
    end();
}

void PausedChildProcess::start (const char* lockPath)
{
    // The path is copied before the fork: the child may not allocate.
    const std::string path = lockPath != nullptr ? lockPath : "";
    int ready[2];
    if (::pipe2 (ready, O_CLOEXEC) != 0)
        return;

    pid = ::fork();
    if (pid == 0)
    {
        // A fork copies every descriptor, close-on-exec or not, and nothing
        // here execs: without this the child would keep the parent's pipe
        // ends (a reader waiting for their end would never see it) and the
        // files it holds locks through.
        const auto report = (unsigned) ready[1];
        if (report > 3)
            ::close_range (3, report - 1, 0);
        ::close_range (report + 1, ~0u, 0);

        char ok = '1';
        if (! path.empty())
        {
            const int fd = ::open (path.c_str(), O_RDWR | O_CREAT, 0600);
            ok = (fd >= 0 && ::flock (fd, LOCK_EX) == 0) ? '1' : '0';
        }
        (void) ::write (ready[1], &ok, 1);
        for (;;)
            ::pause();
    }

    // Waiting for the child's byte means it runs (and holds its lock) by the
    // time the constructor returns.
    ::close (ready[1]);
    char ok = '0';
    const bool running = pid > 0 && ::read (ready[0], &ok, 1) == 1;
    locked = running && ! path.empty() && ok == '1';
    ::close (ready[0]);
}

void PausedChildProcess::end()
{
    if (pid > 0)
    {
        ::kill (pid, SIGKILL);
        ::waitpid (pid, nullptr, 0);
        pid = -1;
    }
}
} // namespace corvane::test
