/*
 * Reads and sets file times and sizes by direct system calls on a path; the functions share no
 * state.
 */
#include "platform/files/FileStamps.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>

namespace corvane::platform
{
juce::int64 fileModificationTimeMs (const juce::String& path)
{
    struct stat info {};
    if (path.isEmpty() || ::stat (path.toRawUTF8(), &info) != 0)
        return 0;
    // Cut to whole milliseconds: 5 s and 1999999 ns give 5001.
    return (juce::int64) info.st_mtim.tv_sec * 1000 + (juce::int64) info.st_mtim.tv_nsec / 1000000;
}

juce::int64 fileSizeBytes (const juce::String& path)
{
    struct stat info {};
    // A folder or device gives 0, just as an empty or missing file does.
    if (path.isEmpty() || ::stat (path.toRawUTF8(), &info) != 0 || ! S_ISREG (info.st_mode))
        return 0;
    return (juce::int64) info.st_size;
}

bool isDanglingLink (const juce::String& path)
{
    // lstat looks at the link itself, stat at its target. Only ENOENT counts, so a link loop or a
    // folder that may not be entered is not reported as dangling.
    struct stat own {}, target {};
    return path.isNotEmpty() && ::lstat (path.toRawUTF8(), &own) == 0 && S_ISLNK (own.st_mode)
           && ::stat (path.toRawUTF8(), &target) != 0 && errno == ENOENT;
}

std::optional<juce::int64> entryModificationTimeMs (const std::string& path)
{
    struct stat own {};
    if (path.empty() || ::lstat (path.c_str(), &own) != 0)
        return std::nullopt;
    return (juce::int64) own.st_mtim.tv_sec * 1000 + (juce::int64) own.st_mtim.tv_nsec / 1000000;
}

bool setModificationTimeMs (const juce::String& path, juce::int64 msSinceEpoch)
{
    if (path.isEmpty())
        return false;
    struct timespec times[2] {};
    times[0].tv_nsec = UTIME_OMIT;
    // Floor division: a time before 1970 still gets a nanosecond part in 0..999999999.
    auto seconds = msSinceEpoch / 1000;
    auto ms = msSinceEpoch % 1000;
    // For -1500 the division gives -1 s and -500 ms, which becomes -2 s and 500 ms.
    if (ms < 0)
    {
        ms += 1000;
        --seconds;
    }
    times[1].tv_sec = (time_t) seconds;
    times[1].tv_nsec = (long) ms * 1000000L;
    return ::utimensat (AT_FDCWD, path.toRawUTF8(), times, 0) == 0;
}
} // namespace corvane::platform
