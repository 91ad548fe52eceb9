/*
 * Turns a stat of a path or an fstat of an open descriptor into a device and inode pair. Both go
 * through one conversion, so the two results can be compared with each other.
 */
#include "platform/files/FileIdentity.h"

#include <sys/stat.h>

namespace corvane::platform
{
namespace
{
FileIdentity identityOf (const struct stat& info)
{
    return { (juce::uint64) info.st_dev, (juce::uint64) info.st_ino };
}
} // namespace

std::optional<FileIdentity> fileIdentityOf (const juce::File& file)
{
    struct stat info {};
    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return std::nullopt;
    return identityOf (info);
}

std::optional<FileIdentity> fileIdentityOfDescriptor (int descriptor)
{
    struct stat info {};
    if (::fstat (descriptor, &info) != 0)
        return std::nullopt;
    return identityOf (info);
}
} // namespace corvane::platform
