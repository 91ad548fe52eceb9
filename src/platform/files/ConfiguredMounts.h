#pragma once

// Whether a path lies on a drive or share that the system is configured to
// mount (/etc/fstab) but that is not mounted now.
//
// Such a mount point stays behind as an ordinary, usually empty directory. A
// folder scanned there looks as if all its files were deleted, where the
// drive is merely unplugged or the share not mounted: the scanner treats the
// folder as offline instead, as it does a folder that does not exist.
//
// The decision reads the mount table (/proc/self/mountinfo) and lists only a
// point that is not mounted (a plain local directory), never a mounted file
// system, so a stalled share cannot block it. Any thread.

#include <juce_core/juce_core.h>

namespace corvane::platform
{
struct ConfiguredMounts
{
    /** True when the longest mount point of /etc/fstab at or above the
        absolute path (other than "/") is not in the mount table now and is
        an empty directory. A point that holds entries while unmounted is a
        plain folder in use as such. False for relative paths and when either
        table cannot be read. */
    static bool isBelowUnmountedMountPoint (const juce::String& absolutePath);

    /** The same decision from the given fstab and mountinfo texts (the
        emptiness is read from the real directory). */
    static bool isBelowUnmountedMountPoint (const juce::String& absolutePath, const juce::String& fstabText,
                                            const juce::String& mountInfoText);

    /** The mount points of /etc/fstab strictly inside the folder that are not
        in the mount table now and are empty or gone: drives and shares
        missing from a tree that is itself present. Files below them are not
        deleted, only out of reach. Empty for relative paths and when either
        table cannot be read. */
    static juce::StringArray unmountedPointsBelow (const juce::String& absoluteFolder);

    /** The same list from the given fstab and mountinfo texts (emptiness is
        read from the real directories). */
    static juce::StringArray unmountedPointsBelow (const juce::String& absoluteFolder, const juce::String& fstabText,
                                                   const juce::String& mountInfoText);
};
} // namespace corvane::platform
