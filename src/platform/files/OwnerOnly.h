#pragma once

// Files and folders that only their owner may read or write: the data root,
// the runtime folder of the loopback link, the lock files.

#include <juce_core/juce_core.h>

namespace corvane::platform
{
struct OwnerOnly
{
    /** Creates the folder (and missing parents) and sets it to mode 0700.
        An existing folder is narrowed to 0700. False when it cannot be made. */
    static bool createFolder (const juce::File& folder);

    /** Creates the folder (its parent must exist) with mode 0700, or takes an
        existing one only when it is a real folder (not a symbolic link) owned
        by this process's user, narrowing it to 0700 through its open handle.
        Nothing is changed on anything refused: a name another user planted
        in a shared folder never leads a mode change elsewhere. */
    static bool createPrivateFolder (const juce::File& folder);

    /** Sets an existing file to mode 0600. */
    static bool restrictFile (const juce::File& file);

    /** True when the file or folder exists and grants nothing to group or others. */
    static bool isOwnerOnly (const juce::File& fileOrFolder);

    /** isOwnerOnly, and owned by this process's user: another user's folder
        may be owner-only and still be theirs to rewrite. Symbolic links are
        looked at themselves, not followed. */
    static bool isPrivateToCurrentUser (const juce::File& fileOrFolder);
};
} // namespace corvane::platform
