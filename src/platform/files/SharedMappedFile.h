#pragma once

// A whole file mapped read-write and shared between processes (MAP_SHARED):
// every process that maps the same file sees the same bytes at once. Words
// that several processes change concurrently must be accessed atomically by
// the caller; the mapping itself only provides the memory.

#include "platform/files/FileIdentity.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace corvane::platform
{
class SharedMappedFile
{
public:
    ~SharedMappedFile();

    SharedMappedFile (const SharedMappedFile&) = delete;
    SharedMappedFile& operator= (const SharedMappedFile&) = delete;

    /** Maps an existing file. Fails, with a reason in error, when the file is
        missing, cannot be opened read-write, or its size is not expectedSize. */
    static std::unique_ptr<SharedMappedFile> open (const juce::File& file, size_t expectedSize, juce::String& error);

    /** Creates a new zero-filled file of the given size (mode 0600, blocks
        reserved so that a full disk fails here and not later on a write into
        the mapping) and maps it. An existing file at the path is unlinked
        first, never truncated: processes still mapping it keep their pages. */
    static std::unique_ptr<SharedMappedFile> createFresh (const juce::File& file, size_t size, juce::String& error);

    /** Size of the file at the path in bytes, -1 when there is none. */
    static juce::int64 sizeOnDisk (const juce::File& file);

    void* data() const noexcept { return base; }
    size_t size() const noexcept { return length; }
    const juce::File& file() const noexcept { return path; }
    FileIdentity identity() const noexcept { return id; }

    /** True while the path still names the mapped file (it was not unlinked or
        replaced by another process). */
    bool isStillAtItsPath() const;

private:
    SharedMappedFile (juce::File, void*, size_t, FileIdentity);

    juce::File path;
    void* base = nullptr;
    size_t length = 0;
    FileIdentity id;
};
} // namespace corvane::platform
