#pragma once

// Replacing a file's contents so that a failure never costs the old file.
//
// juce::File::replaceWithText/replaceWithData ignore a failed write and still
// move the temporary file over the target, so a full disk or a file-size limit
// leaves a truncated file behind and reports success. Here every write is
// checked, the data is flushed and synced before the rename, and on any
// failure the temporary file is removed and the target is left as it was.
//
// Any thread; each call works on its own descriptors.

#include <juce_core/juce_core.h>

#include <cstddef>

namespace corvane::platform
{
struct DurableReplace
{
    /** Writes the bytes to a temporary file beside `target`, syncs it, gives
        it the target's permission bits (when the target exists) and renames
        it over the target. False, with the target untouched, on any failure. */
    static bool replaceWithData (const juce::File& target, const void* data, size_t size);

    /** The text as UTF-8. */
    static bool replaceWithText (const juce::File& target, const juce::String& text);
};
} // namespace corvane::platform
