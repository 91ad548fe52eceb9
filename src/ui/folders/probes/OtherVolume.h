#pragma once

// The folder tree's "other volume" badge: a folder whose mount differs from
// the mount of "/". Decided from the mount table alone, which never touches
// the folder itself (a statfs on a dead network path could block).

#include <juce_core/juce_core.h>

/** Pure: by the longest matching mount in the mountinfo text. */
bool isOnOtherVolume (const juce::String& mountInfoText, const juce::String& path);

/** Reads /proc/self/mountinfo (procfs, answers at once). */
bool isOnOtherVolume (const juce::String& path);

/** Pure: whether the mount holding the path reaches another machine, by its
    mount-table type alone (nfs, cifs, 9p, sshfs and other FUSE file systems
    except "fuseblk", ...). */
bool isOnNetworkMount (const juce::String& mountInfoText, const juce::String& path);

/** Both facts of a folder from one read of the mount table. */
struct MountFacts
{
    bool otherVolume = false;
    bool network = false;
};
MountFacts readMountFacts (const juce::String& path);
