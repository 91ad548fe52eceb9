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

    enum class Outcome
    {
        written,
        writeFailed,   // the temporary file could not be created, written or forced to disk
        renameFailed   // it was written but could not be renamed over the target
    };

    /** writeThenRename, telling which step failed (for callers whose
        messages name the temporary file or the target). */
    static Outcome writeThenRenameWithOutcome (const juce::File& temporary, const juce::File& target, const void* data,
                                               size_t size, int mode);

    /** Replaces the target's contents through a hidden temporary file beside
        it with a random name (so two writers never share one). The target
        keeps its permission bits; a new file gets 0644. juce::File's own
        replaceWithData ignores a failed write and still moves the truncated
        file over the target: use this instead wherever a file must survive
        a full disk. False, with the target untouched, on any failure. */
    static bool replaceWithData (const juce::File& target, const void* data, size_t size);

    /** As replaceWithData, but neither the file nor the folder is forced to
        disk: for files that are re-created when lost (the drag cache), where
        the waits of the forcing would fall on the user. A crash can leave the
        target empty or old, never half written by a failed write. */
    static bool replaceWithDataUnforced (const juce::File& target, const void* data, size_t size);

    /** The text as UTF-8, as replaceWithData. */
    static bool replaceWithText (const juce::File& target, const juce::String& text);

    /** Copies source over target (an existing target is deleted first) and
        checks that every byte reached the file: juce::File's copyFileTo does
        not see a write that fails (a full disk, a file-size limit) and leaves
        a cut copy behind. On failure the target is removed and false
        returned. The copy is not forced to disk. */
    static bool copyWhole (const juce::File& source, const juce::File& target);
};
} // namespace corvane::platform
