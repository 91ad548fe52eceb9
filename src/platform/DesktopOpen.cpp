#include "platform/DesktopOpen.h"

#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <thread>

extern char** environ;

namespace corvane::platform
{
bool openWithDesktop (const juce::String& target, const juce::String& program)
{
    if (target.isEmpty() || target.startsWithChar ('-') || program.isEmpty())
        return false;

    std::string programText = program.toStdString();
    std::string targetText = target.toStdString();
    char* argv[] = { programText.data(), targetText.data(), nullptr };

    pid_t child = 0;
    if (::posix_spawnp (&child, programText.c_str(), nullptr, nullptr, argv, environ) != 0)
        return false;

    std::thread ([child]
    {
        int status = 0;
        while (::waitpid (child, &status, 0) < 0 && errno == EINTR)
        {
        }
    }).detach();
    return true;
}
} // namespace corvane::platform
