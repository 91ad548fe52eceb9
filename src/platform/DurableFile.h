#pragma once

// Replacing a file so that a crash or a full disk never leaves a truncated or
// half-written file under the real name.
//
// The bytes go to a temporary file created exclusively (a leftover of the
// same name is deleted first, so nobody else's file is ever written through),
// are checked, forced to disk, and only then renamed over the target; the
// folder is forced to disk last so the rename itself survives a power cut.

#include <juce_core/juce_core.h>

namespace corvane::platform
{
struct DurableFile
{
    /** Writes data to `temporary` (created anew with the permission bits
        `mode`), then renames it over `target`. Both must lie in one folder.
        On any failure the temporary file is removed and false returned. */
    static bool writeThenRename (const juce::File& temporary, const juce::File& target, const void* data, size_t size,
                                 int mode);

    /** Same, with the target's name plus "." + process id + ".tmp" as the
        temporary file and mode 0644. */
    static bool replaceWithText (const juce::File& target, const juce::String& text);
};
} // namespace corvane::platform
