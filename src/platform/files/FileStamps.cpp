#include "platform/files/FileStamps.h"

#include <cerrno>

#include <sys/stat.h>

namespace corvane::platform
{
juce::int64 fileModificationTimeMs (const juce::String& path)
{
    struct stat info {};
    if (path.isEmpty() || ::stat (path.toRawUTF8(), &info) != 0)
        return 0;
    return (juce::int64) info.st_mtim.tv_sec * 1000 + (juce::int64) info.st_mtim.tv_nsec / 1000000;
}

juce::int64 fileSizeBytes (const juce::String& path)
{
    struct stat info {};
    if (path.isEmpty() || ::stat (path.toRawUTF8(), &info) != 0 || ! S_ISREG (info.st_mode))
        return 0;
    return (juce::int64) info.st_size;
}

bool isDanglingLink (const juce::String& path)
{
    struct stat own {}, target {};
    return path.isNotEmpty() && ::lstat (path.toRawUTF8(), &own) == 0 && S_ISLNK (own.st_mode)
           && ::stat (path.toRawUTF8(), &target) != 0 && errno == ENOENT;
}
} // namespace corvane::platform
