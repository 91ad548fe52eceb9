#pragma once

// A text file that several processes append to at once, with a size cap.
//
// Every append is one write() on a descriptor opened with O_APPEND, so lines
// of different processes never interleave and none is lost. The size cap is
// kept by deleting the file before an append when it has grown past the
// limit; appenders hold a shared flock while they write and the deleter an
// exclusive one, and an appender whose descriptor no longer names the file
// opens it again, so no line is ever written into a deleted file.
//
// Nothing is cached: each call opens and closes the file. Any thread may call.

#include <juce_core/juce_core.h>

#include <functional>

namespace corvane::platform
{
struct SharedAppendFile
{
    /** Builds the text of one append. restartedForSize is true when this call
        deleted the file for being larger than the limit, so the caller can
        start the new file with a header; it is also true when the oversized
        file could not be deleted, in which case the text goes at its end. */
    using Compose = std::function<juce::String (bool restartedForSize)>;

    /** Appends the composed text as UTF-8. The file (and its missing parent
        folders) is created when needed; a file strictly larger than
        sizeLimitBytes is deleted first (0 disables the cap). Returns false
        when the text could not be written; the caller decides whether that
        matters. */
    static bool append (const juce::File& file, juce::int64 sizeLimitBytes, const Compose& compose);

    /** Deletes the file when it is strictly larger than the limit, with the
        same exclusion against concurrent appenders. True when it was deleted. */
    static bool deleteIfLargerThan (const juce::File& file, juce::int64 sizeLimitBytes);
};
} // namespace corvane::platform
