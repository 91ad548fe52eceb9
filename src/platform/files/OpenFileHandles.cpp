/*
 * Counts this process's descriptors on one file by walking /proc/self/fd and comparing the
 * identity behind each numbered entry with that of the path.
 */
#include "platform/files/OpenFileHandles.h"

#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace corvane::platform
{
int OpenFileHandles::countInThisProcess (const juce::File& file)
{
    const auto wanted = fileIdentityOf (file);
    if (! wanted)
        return 0;

    DIR* folder = ::opendir ("/proc/self/fd");
    if (folder == nullptr)
        return 0;

    const int listing = ::dirfd (folder);
    int count = 0;
    while (auto* entry = ::readdir (folder))
    {
        char* end = nullptr;
        const long fd = std::strtol (entry->d_name, &end, 10);
        // Skips "." and "..", which do not parse as numbers, and the descriptor that opendir
        // itself holds on the listing.
        if (end == entry->d_name || *end != 0 || fd == listing)
            continue;
        if (auto identity = fileIdentityOfDescriptor ((int) fd); identity && *identity == *wanted)
            ++count;
    }
    ::closedir (folder);
    return count;
}
} // namespace corvane::platform
