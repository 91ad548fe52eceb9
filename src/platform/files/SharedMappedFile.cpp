/*
 * Maps whole files into memory shared between processes: either an existing file whose size must
 * match, or a new one that takes the place of whatever was at the path. Both factories give a null
 * pointer on failure and close their descriptor before returning. Each object remembers the
 * identity its file had when mapped, so it can later tell whether the path has come to name
 * another file.
 */
#include "platform/files/SharedMappedFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane::platform
{
namespace
{
juce::String lastError() { return juce::String::fromUTF8 (std::strerror (errno)); }

void* mapDescriptor (int fd, size_t size, juce::String& error)
{
    void* base = ::mmap (nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (base == MAP_FAILED)
    {
        error = "mmap failed: " + lastError();
        return nullptr;
    }
    return base;
}
} // namespace

SharedMappedFile::SharedMappedFile (juce::File p, void* b, size_t n, FileIdentity i)
    : path (std::move (p)), base (b), length (n), id (i)
{
}

SharedMappedFile::~SharedMappedFile()
{
    if (base != nullptr)
        ::munmap (base, length);
}

std::unique_ptr<SharedMappedFile> SharedMappedFile::open (const juce::File& file, size_t expectedSize, juce::String& error)
{
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
    {
        error = "cannot open " + file.getFullPathName() + ": " + lastError();
        return nullptr;
    }

    struct stat info {};
    // The size must match exactly, because touching a mapped page that lies wholly past the end of
    // the file raises SIGBUS.
    if (::fstat (fd, &info) != 0 || (juce::uint64) info.st_size != (juce::uint64) expectedSize)
    {
        error = "file has " + juce::String ((juce::int64) info.st_size) + " bytes";
        ::close (fd);
        return nullptr;
    }

    void* base = mapDescriptor (fd, expectedSize, error);
    // Taken from the descriptor, not the path, so it describes the mapped file even if the path
    // was replaced since the open.
    const FileIdentity identity { (juce::uint64) info.st_dev, (juce::uint64) info.st_ino };
    ::close (fd); // the mapping keeps the file open
    if (base == nullptr)
        return nullptr;
    return std::unique_ptr<SharedMappedFile> (new SharedMappedFile (file, base, expectedSize, identity));
}

std::unique_ptr<SharedMappedFile> SharedMappedFile::createFresh (const juce::File& file, size_t size, juce::String& error)
{
    const auto pathText = file.getFullPathName().toRawUTF8();
    if (::unlink (pathText) != 0 && errno != ENOENT)
    {
        error = "cannot remove old " + file.getFullPathName() + ": " + lastError();
        return nullptr;
    }

    // With O_EXCL this fails with EEXIST when another process creates the file after the unlink
    // above, instead of mapping that process's file.
    const int fd = ::open (pathText, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
    {
        error = "cannot create " + file.getFullPathName() + ": " + lastError();
        return nullptr;
    }

    // posix_fallocate returns the error number instead of setting errno.
    if (const int rc = ::posix_fallocate (fd, 0, (off_t) size); rc != 0)
    {
        error = "cannot reserve " + juce::String ((juce::int64) size) + " bytes: " + juce::String::fromUTF8 (std::strerror (rc));
        ::close (fd);
        ::unlink (pathText);
        return nullptr;
    }

    auto identity = fileIdentityOfDescriptor (fd);
    void* base = mapDescriptor (fd, size, error);
    ::close (fd);
    // No object exists yet whose destructor would unmap, so a mapping without an identity is
    // undone by hand.
    if (base == nullptr || ! identity)
    {
        if (base != nullptr)
            ::munmap (base, size);
        ::unlink (pathText);
        return nullptr;
    }
    return std::unique_ptr<SharedMappedFile> (new SharedMappedFile (file, base, size, *identity));
}

juce::int64 SharedMappedFile::sizeOnDisk (const juce::File& file)
{
    // Any failure of stat gives -1, not just a missing file; an empty file gives 0.
    struct stat info {};
    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return -1;
    return (juce::int64) info.st_size;
}

bool SharedMappedFile::isStillAtItsPath() const
{
    // The mapping keeps the inode in use, so its number cannot pass to a new file and a match
    // really means the same file.
    auto current = fileIdentityOf (path);
    return current && *current == id;
}
} // namespace corvane::platform
