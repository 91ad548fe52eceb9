#include "platform/files/DurableFile.h"

#include "platform/files/FileSync.h"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane::platform
{
namespace durable_file_detail
{
DurableFile::Outcome writeAndRename (const juce::File& temporary, const juce::File& target, const void* data,
                                     size_t size, int mode, bool forced)
{
    const auto* tempPath = temporary.getFullPathName().toRawUTF8();
    ::unlink (tempPath);

    const int fd = ::open (tempPath, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, (mode_t) mode);
    if (fd < 0)
        return DurableFile::Outcome::writeFailed;

    // The creation mode is narrowed by the umask; set it exactly.
    bool ok = ::fchmod (fd, (mode_t) mode) == 0
              && FileSync::writeAll (fd, data, size)
              && (! forced || ::fsync (fd) == 0);
    ok = (::close (fd) == 0) && ok;
    if (! ok)
    {
        ::unlink (tempPath);
        return DurableFile::Outcome::writeFailed;
    }
    if (::rename (tempPath, target.getFullPathName().toRawUTF8()) != 0)
    {
        ::unlink (tempPath);
        return DurableFile::Outcome::renameFailed;
    }
    // The target already holds the new bytes: a folder that cannot be forced
    // leaves nothing for the caller to undo, and a power cut can at worst
    // bring back the whole old file, so the outcome stays "written".
    if (forced)
        FileSync::forceFolderToDisk (target.getParentDirectory());
    return DurableFile::Outcome::written;
}

bool writeThenRename (const juce::File& temporary, const juce::File& target, const void* data, size_t size, int mode,
                      bool forced)
{
    return writeAndRename (temporary, target, data, size, mode, forced) == DurableFile::Outcome::written;
}

juce::File temporaryBeside (const juce::File& target)
{
    return target.getSiblingFile ("." + target.getFileName() + ".tmp-"
                                  + juce::String::toHexString (juce::Random().nextInt64()));
}

/** The target's permission bits, 0644 for a new file. */
int modeFor (const juce::File& target)
{
    struct stat existing {};
    const bool exists = ::stat (target.getFullPathName().toRawUTF8(), &existing) == 0 && S_ISREG (existing.st_mode);
    return exists ? (int) (existing.st_mode & 07777) : 0644;
}
} // namespace durable_file_detail

bool DurableFile::writeThenRename (const juce::File& temporary, const juce::File& target, const void* data, size_t size,
                                   int mode)
{
    return durable_file_detail::writeThenRename (temporary, target, data, size, mode, true);
}

DurableFile::Outcome DurableFile::writeThenRenameWithOutcome (const juce::File& temporary, const juce::File& target,
                                                              const void* data, size_t size, int mode)
{
    return durable_file_detail::writeAndRename (temporary, target, data, size, mode, true);
}

bool DurableFile::replaceWithData (const juce::File& target, const void* data, size_t size)
{
    namespace detail = durable_file_detail;
    return detail::writeThenRename (detail::temporaryBeside (target), target, data, size, detail::modeFor (target), true);
}

bool DurableFile::replaceWithDataUnforced (const juce::File& target, const void* data, size_t size)
{
    namespace detail = durable_file_detail;
    return detail::writeThenRename (detail::temporaryBeside (target), target, data, size, detail::modeFor (target), false);
}

bool DurableFile::replaceWithText (const juce::File& target, const juce::String& text)
{
    const auto* utf8 = text.toRawUTF8();
    return replaceWithData (target, utf8, std::strlen (utf8));
}

bool DurableFile::copyWhole (const juce::File& source, const juce::File& target)
{
    juce::FileInputStream in (source);
    if (! in.openedOk() || ! target.deleteFile())
        return false;

    bool complete = false;
    {
        juce::FileOutputStream out (target);
        if (out.openedOk())
        {
            complete = out.writeFromInputStream (in, -1) == in.getTotalLength();
            out.flush();
            complete = complete && ! out.getStatus().failed();
        }
    }
    // A write cut short by a full disk or a size limit is no error to the
    // stream, which counts what it was given: only the file's size tells.
    complete = complete && target.getSize() == in.getTotalLength();
    if (! complete)
        target.deleteFile();
    return complete;
}
} // namespace corvane::platform
