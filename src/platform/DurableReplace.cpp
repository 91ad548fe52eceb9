/*
 * Puts new contents under an existing name by filling a sibling temporary file and renaming it
 * over the target. The bytes pass through writeAll, fsync, close, the permission copy and rename
 * in that order, with one flag carrying a failed write, sync or close forward so that the rename
 * is skipped and the temporary file unlinked.
 */
#include "platform/DurableReplace.h"

#include "platform/FileMode.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane::platform
{
namespace
{
bool writeAll (int fd, const char* data, size_t size)
{
    while (size > 0)
    {
        // A write may take fewer bytes than asked: if 4 of 10 are taken, the next round offers the
        // remaining 6 from data + 4.
        const auto written = ::write (fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= (size_t) written;
    }
    return true;
}

// Best effort: by now the target is already replaced, so a failure here is not reported.
void syncFolder (const juce::File& folder)
{
    const int fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
    {
        ::fsync (fd);
        ::close (fd);
    }
}
} // namespace

bool DurableReplace::replaceWithData (const juce::File& target, const void* data, size_t size)
{
    const auto folder = target.getParentDirectory();
    // A hidden name in the target's folder keeps the rename inside one file
    // system; the random part keeps two writers apart.
    const auto temporary = folder.getChildFile ("." + target.getFileName() + ".tmp-"
                                                + juce::String::toHexString (juce::Random().nextInt64()));
    const int fd = ::open (temporary.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;

    bool ok = writeAll (fd, static_cast<const char*> (data), size) && ::fsync (fd) == 0;
    // The close stands first in the expression so that the descriptor is released even after a
    // failed write.
    ok = (::close (fd) == 0) && ok;
    if (ok && target.existsAsFile())
        FileMode::copyPermissions (target, temporary);
    ok = ok && ::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
    if (! ok)
    {
        ::unlink (temporary.getFullPathName().toRawUTF8());
        return false;
    }
    syncFolder (folder);
    return true;
}

bool DurableReplace::replaceWithText (const juce::File& target, const juce::String& text)
{
    return replaceWithData (target, text.toRawUTF8(), text.getNumBytesAsUTF8());
}
} // namespace corvane::platform
