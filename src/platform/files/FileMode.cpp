/*
 * Copies mode bits between two paths, links followed; the mask drops the file type but keeps
 * set-id and sticky bits.
 */
#include "platform/files/FileMode.h"

#include <sys/stat.h>

namespace corvane::platform
{
bool FileMode::copyPermissions (const juce::File& from, const juce::File& to)
{
    struct stat info {};
    if (::stat (from.getFullPathName().toRawUTF8(), &info) != 0)
        return false;
    return ::chmod (to.getFullPathName().toRawUTF8(), info.st_mode & 07777) == 0;
}
} // namespace corvane::platform
