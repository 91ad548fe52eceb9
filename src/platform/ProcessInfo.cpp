#include "platform/ProcessInfo.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <unistd.h>

namespace corvane::platform
{
namespace
{
// The fields of /proc/<pid>/stat after the command name, which is wrapped in
// parentheses and may itself contain spaces and parentheses.
juce::StringArray statFieldsAfterName (juce::uint32 pid)
{
    auto text = juce::File ("/proc/" + juce::String (pid) + "/stat").loadFileAsString();
    const int close = text.lastIndexOfChar (')');
    if (close < 0)
        return {};
    auto fields = juce::StringArray::fromTokens (text.substring (close + 1), " ", "");
    fields.removeEmptyStrings();
    return fields;
}

juce::int64 bootTimeSeconds()
{
    static const juce::int64 bootTime = []
    {
        juce::StringArray lines;
        juce::File ("/proc/stat").readLines (lines);
        for (auto& line : lines)
            if (line.startsWith ("btime "))
                return line.substring (6).trim().getLargeIntValue();
        return (juce::int64) 0;
    }();
    return bootTime;
}

juce::int64 ticksPerSecond()
{
    static const juce::int64 ticks = juce::jmax ((long) 1, ::sysconf (_SC_CLK_TCK));
    return ticks;
}
} // namespace

juce::uint32 ProcessInfo::currentProcessId() { return (juce::uint32) ::getpid(); }

bool ProcessInfo::isProcessAlive (juce::uint32 pid)
{
    if (pid == 0 || pid > (juce::uint32) INT_MAX)
        return false;
    if (::kill ((pid_t) pid, 0) != 0 && errno != EPERM)
        return false;

    // Fields after the name: [0] state, ... A zombie or dead task has ended.
    auto fields = statFieldsAfterName (pid);
    if (fields.isEmpty())
        return false;
    const auto state = fields[0];
    return state != "Z" && state != "X" && state != "x";
}

juce::int64 ProcessInfo::creationTimeMs (juce::uint32 pid)
{
    if (pid == 0 || pid > (juce::uint32) INT_MAX)
        return 0;
    // starttime is field 22 of the stat line, i.e. index 19 after the name.
    auto fields = statFieldsAfterName (pid);
    if (fields.size() < 20)
        return 0;
    const auto startTicks = fields[19].getLargeIntValue();
    const auto boot = bootTimeSeconds();
    if (boot <= 0)
        return 0;
    return boot * 1000 + startTicks * 1000 / ticksPerSecond();
}

juce::int64 ProcessInfo::currentProcessCreationTimeMs() { return creationTimeMs (currentProcessId()); }

bool ProcessInfo::isSameProcessInstance (juce::uint32 pid, juce::int64 expectedCreationTimeMs)
{
    if (! isProcessAlive (pid))
        return false;
    if (expectedCreationTimeMs == 0)
        return true;
    const auto actual = creationTimeMs (pid);
    const auto tolerance = juce::jmax ((juce::int64) 1, 1000 / ticksPerSecond());
    return actual != 0 && std::abs (actual - expectedCreationTimeMs) <= tolerance;
}
} // namespace corvane::platform
