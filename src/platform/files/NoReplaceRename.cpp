#include "platform/files/NoReplaceRename.h"

#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace corvane::platform
{
NoReplaceRename::Outcome NoReplaceRename::rename (const juce::File& source, const juce::File& target)
{
    const auto* from = source.getFullPathName().toRawUTF8();
    const auto* to = target.getFullPathName().toRawUTF8();

    if (::renameat2 (AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return Outcome::renamed;
    if (errno == EEXIST)
        return Outcome::targetExists;
    if (errno != EINVAL && errno != ENOSYS)
        return Outcome::failed;

    // File systems without RENAME_NOREPLACE: a hard link is created only when
    // the name is free, and dropping the old name completes the move.
    if (::link (from, to) != 0)
        return errno == EEXIST ? Outcome::targetExists : Outcome::failed;
    if (::unlink (from) != 0)
    {
        ::unlink (to);
        return Outcome::failed;
    }
    return Outcome::renamed;
}
} // namespace corvane::platform
