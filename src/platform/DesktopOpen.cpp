#include "platform/DesktopOpen.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

extern char** environ;

namespace
{
/** The child running the program with the target as its only argument, or 0
    when the target is refused or the program could not be started. */
pid_t spawnDesktopOpener (const juce::String& target, const juce::String& program)
{
    if (target.isEmpty() || target.startsWithChar ('-') || program.isEmpty())
        return 0;

    std::string programText = program.toStdString();
    std::string targetText = target.toStdString();
    char* argv[] = { programText.data(), targetText.data(), nullptr };

    pid_t child = 0;
    return ::posix_spawnp (&child, programText.c_str(), nullptr, nullptr, argv, environ) == 0 ? child : 0;
}

void reapDesktopOpenerLater (pid_t child)
{
    std::thread ([child]
    {
        int status = 0;
        while (::waitpid (child, &status, 0) < 0 && errno == EINTR)
        {
        }
    }).detach();
}
} // namespace

namespace corvane::platform
{
bool openWithDesktop (const juce::String& target, const juce::String& program)
{
    const auto child = spawnDesktopOpener (target, program);
    if (child == 0)
        return false;
    reapDesktopOpenerLater (child);
    return true;
}

bool openWithDesktopAndWait (const juce::String& target, int timeoutMs, const juce::String& program)
{
    const auto child = spawnDesktopOpener (target, program);
    if (child == 0)
        return false;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (juce::jmax (0, timeoutMs));
    for (;;)
    {
        int status = 0;
        const auto reaped = ::waitpid (child, &status, WNOHANG);
        if (reaped == child)
            return WIFEXITED (status) && WEXITSTATUS (status) == 0;
        // The status is lost (the child was reaped elsewhere): it did start.
        if (reaped < 0 && errno != EINTR)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
        {
            reapDesktopOpenerLater (child);
            return true;
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
}
} // namespace corvane::platform
