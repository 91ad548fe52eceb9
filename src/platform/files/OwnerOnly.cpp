#include "platform/files/OwnerOnly.h"

#include <sys/stat.h>
#include <unistd.h>

namespace corvane::platform
{
bool OwnerOnly::createFolder (const juce::File& folder)
{
    if (! folder.isDirectory() && ! folder.createDirectory().wasOk())
        return false;
    return ::chmod (folder.getFullPathName().toRawUTF8(), S_IRWXU) == 0;
}

bool OwnerOnly::restrictFile (const juce::File& file)
{
    return ::chmod (file.getFullPathName().toRawUTF8(), S_IRUSR | S_IWUSR) == 0;
}

bool OwnerOnly::isOwnerOnly (const juce::File& fileOrFolder)
{
    struct stat info {};
    if (::stat (fileOrFolder.getFullPathName().toRawUTF8(), &info) != 0)
        return false;
    return (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

bool OwnerOnly::isPrivateToCurrentUser (const juce::File& fileOrFolder)
{
    struct stat info {};
    if (::lstat (fileOrFolder.getFullPathName().toRawUTF8(), &info) != 0)
        return false;
    return info.st_uid == ::geteuid() && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}
} // namespace corvane::platform
