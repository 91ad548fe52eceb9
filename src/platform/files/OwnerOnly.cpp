/*
 * Sets and checks owner-only modes through POSIX calls: the creating methods also narrow a folder
 * that already exists, while the two checks only read its mode and owner.
 */
#include "platform/files/OwnerOnly.h"

#include <cerrno>

#include <fcntl.h>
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

bool OwnerOnly::createPrivateFolder (const juce::File& folder)
{
    const auto& path = folder.getFullPathName();
    // EEXIST is no failure yet: whether the existing entry is acceptable is decided on the
    // descriptor opened below.
    if (path.isEmpty() || (::mkdir (path.toRawUTF8(), S_IRWXU) != 0 && errno != EEXIST))
        return false;
    // The owner check and the mode change both act on this one open folder, even if the name is
    // replaced meanwhile.
    const int fd = ::open (path.toRawUTF8(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    const bool ours = ::fstat (fd, &info) == 0 && S_ISDIR (info.st_mode) && info.st_uid == ::geteuid();
    // The mask 07777 takes in the setuid, setgid and sticky bits, so a folder of mode 02700 is
    // also set to 0700.
    const bool ok = ours && ((info.st_mode & 07777) == S_IRWXU || ::fchmod (fd, S_IRWXU) == 0);
    ::close (fd);
    return ok;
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
    // Mode 0640 leaves 040 under this mask, so the group's read bit alone gives false.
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
