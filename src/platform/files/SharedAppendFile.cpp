#include "platform/files/SharedAppendFile.h"

#include "platform/files/FileSync.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane::platform
{
namespace
{
class Descriptor
{
public:
    explicit Descriptor (int fdToOwn) noexcept : fd (fdToOwn) {}
    ~Descriptor()
    {
        if (fd >= 0)
            ::close (fd);
    }
    Descriptor (const Descriptor&) = delete;
    Descriptor& operator= (const Descriptor&) = delete;

    int get() const noexcept { return fd; }
    bool isValid() const noexcept { return fd >= 0; }

private:
    int fd;
};

int openForAppend (const juce::File& file)
{
    const auto* path = file.getFullPathName().toRawUTF8();
    const int flags = O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC;

    int fd = ::open (path, flags, 0666);
    if (fd < 0 && errno == ENOENT && file.getParentDirectory().createDirectory().wasOk())
        fd = ::open (path, flags, 0666);
    return fd;
}

bool lock (int fd, int operation)
{
    while (::flock (fd, operation) != 0)
        if (errno != EINTR)
            return false;
    return true;
}

/** True when the open descriptor is still the file that the path names: a
    descriptor of a deleted or replaced file must not be written to. */
bool stillNamesTheFile (int fd, const juce::File& file, struct stat& opened)
{
    struct stat named {};
    return ::fstat (fd, &opened) == 0
        && ::stat (file.getFullPathName().toRawUTF8(), &named) == 0
        && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

enum class Deletion
{
    deleted,
    changedMeanwhile, // replaced, deleted or shrunk by another process
    failed
};

/** Takes the exclusive lock on an open descriptor of the file and deletes the
    file if it is still the one named by the path and still too large. */
Deletion deleteUnderExclusiveLock (int fd, const juce::File& file, juce::int64 sizeLimitBytes)
{
    // Converting a shared flock to an exclusive one may let another process
    // in between, so the file is checked again once the lock is held.
    if (! lock (fd, LOCK_EX))
        return Deletion::failed;

    struct stat opened {};
    if (! stillNamesTheFile (fd, file, opened) || opened.st_size <= sizeLimitBytes)
        return Deletion::changedMeanwhile;

    return ::unlink (file.getFullPathName().toRawUTF8()) == 0 ? Deletion::deleted : Deletion::failed;
}
} // namespace

bool SharedAppendFile::append (const juce::File& file, juce::int64 sizeLimitBytes, const Compose& compose)
{
    bool restartedForSize = false;

    // A few rounds are enough: a round is repeated only when another process
    // deleted or replaced the file between our open and our lock.
    for (int round = 0; round < 8; ++round)
    {
        Descriptor fd (openForAppend (file));
        if (! fd.isValid() || ! lock (fd.get(), LOCK_SH))
            return false;

        struct stat opened {};
        if (! stillNamesTheFile (fd.get(), file, opened))
            continue;

        if (sizeLimitBytes > 0 && opened.st_size > sizeLimitBytes)
        {
            const auto deletion = deleteUnderExclusiveLock (fd.get(), file, sizeLimitBytes);
            if (deletion == Deletion::deleted)
                restartedForSize = true;

            if (deletion != Deletion::failed)
                continue;

            // A file that cannot be deleted keeps the text, as if it had been
            // restarted (a logger writes its header again); the next append
            // tries the deletion again.
            const auto text = compose (true);
            return FileSync::writeAll (fd.get(), text.toRawUTF8(), text.getNumBytesAsUTF8());
        }

        const auto text = compose (restartedForSize);
        return FileSync::writeAll (fd.get(), text.toRawUTF8(), text.getNumBytesAsUTF8());
    }

    return false;
}

bool SharedAppendFile::deleteIfLargerThan (const juce::File& file, juce::int64 sizeLimitBytes)
{
    if (file.getSize() <= sizeLimitBytes)
        return false;

    Descriptor fd (::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC));
    return fd.isValid() && deleteUnderExclusiveLock (fd.get(), file, sizeLimitBytes) == Deletion::deleted;
}
} // namespace corvane::platform
