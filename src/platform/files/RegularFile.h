#pragma once

// Whether a path names a regular file (of bounded size), asked before a user
// file is opened: a FIFO named like a data file would block the reader, a
// device such as /dev/zero would feed it forever.

#include <juce_core/juce_core.h>

#include <cstdint>

namespace corvane::platform
{
struct RegularFile
{
    /** True when `file` (links followed) is a regular file. */
    static bool isRegularFile (const juce::File& file);

    /** True when `file` (links followed) is a regular file of at most
        maxBytes bytes. */
    static bool isRegularFileOfAtMost (const juce::File& file, std::int64_t maxBytes);

    /** True when `file`, with every link resolved, is a regular file inside
        `folder` (also resolved) that belongs to this process's user. A file
        named by another process is read only when this holds: a link or a
        "../" in the name cannot lead the reader elsewhere. */
    static bool isOwnRegularFileInside (const juce::File& file, const juce::File& folder);
};
} // namespace corvane::platform
