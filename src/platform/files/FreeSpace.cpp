/*
 * Asks statvfs for the space open to unprivileged users, measured at the nearest existing ancestor
 * of the path.
 */
#include "platform/files/FreeSpace.h"

#include <sys/statvfs.h>

namespace corvane::platform
{
juce::int64 FreeSpace::bytesAvailable (const juce::File& fileOrFolder)
{
    auto probe = fileOrFolder;
    // The root is its own parent, which ends the climb.
    while (! probe.exists() && probe.getParentDirectory() != probe)
        probe = probe.getParentDirectory();

    struct statvfs info {};
    if (::statvfs (probe.getFullPathName().toRawUTF8(), &info) != 0)
        return -1;
    return (juce::int64) info.f_bavail * (juce::int64) info.f_frsize;
}
} // namespace corvane::platform
