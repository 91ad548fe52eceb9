#include "library/database/CorruptedFilesLog.h"

#include "foundation/AppDataFolders.h"
#include "foundation/LogTimeStamp.h"
#include "platform/files/SharedAppendFile.h"

#include <mutex>

namespace
{
constexpr juce::int64 sizeLimitBytes = 10485760;
} // namespace

juce::File getCorruptedLogFile()
{
    return getPluginLogFile().getParentDirectory().getChildFile ("corrupted.log");
}

void logCorruptedFile (const juce::String& text)
{
    static std::mutex writers;
    std::lock_guard<std::mutex> guard (writers);

    try
    {
        // One O_APPEND write per line, so a line of another process lands
        // before or after it, never inside it.
        const auto line = corvane::formatLogTimeStamp (juce::Time::currentTimeMillis()) + " " + text + "\n";
        corvane::platform::SharedAppendFile::append (getCorruptedLogFile(), sizeLimitBytes,
                                                     [&] (bool) { return line; });
    }
    catch (...)
    {
    }
}
