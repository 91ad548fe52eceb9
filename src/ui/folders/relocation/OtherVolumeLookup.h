#pragma once

// Finding a missing watched folder on another volume: the same path below
// the volume that holds it now, when a disk came back under another name.
// The volumes are the mount points of the mount table (other than "/") and
// the folders of /media/<user>, /run/media/<user> and /mnt, where desktops
// and users mount removable disks. A path's own volume is its mount point
// below "/", else its /media/<user>/<name>, /run/media/<user>/<name> or
// /mnt/<name> prefix; a path with neither (a folder of the system disk) has
// no volume and is never looked up.
//
// Reads the disk (directory tests and listings), which may block on a dead
// mount: run it off the message thread.

#include <juce_core/juce_core.h>

struct VolumeLayout
{
    /** Prepended to every path that the lookup reads; empty for the real
        file system (a temporary folder stands in for "/" in tests). */
    juce::String fileSystemRoot;
    juce::String userName;
    /** /proc/self/mountinfo text; its mount points are below fileSystemRoot. */
    juce::String mountInfoText;

    /** The running system: the real root, $USER and the mount table. */
    static VolumeLayout current();
};

struct OtherVolumeAnswer
{
    /** The one existing candidate; empty for none or several. */
    juce::String found;
    /** Existing candidates (2 or more means the lookup declined to guess). */
    int existing = 0;
};

/** Empty when oldRoot exists as a directory or has no volume. */
OtherVolumeAnswer lookUpOnOtherVolumes (const juce::String& oldRoot, const VolumeLayout& layout);
