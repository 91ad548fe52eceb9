#include "platform/files/FileSync.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace corvane::platform
{
bool FileSync::writeAll (int descriptor, const void* data, size_t size)
{
    auto* bytes = static_cast<const char*> (data);
    while (size > 0)
    {
        const auto written = ::write (descriptor, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= (size_t) written;
    }
    return true;
}

bool FileSync::forceFolderToDisk (const juce::File& folder)
{
    const int descriptor = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    int result = 0;
    do
        result = ::fsync (descriptor);
    while (result != 0 && errno == EINTR);
    // A file system that cannot force a folder (EINVAL) or is mounted read
    // only (EROFS) has nothing more to write for it.
    const bool forced = result == 0 || errno == EINVAL || errno == EROFS;
    ::close (descriptor);
    return forced;
}
} // namespace corvane::platform
