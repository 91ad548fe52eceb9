#pragma once

// The folder tree's "other volume" badge and network test, decided from the
// mount table alone, which never touches the folder itself (a statfs on a
// dead network path could block). A folder is on another volume when the
// mount holding it (the longest matching mount point) is not the mount of
// "/"; it is on a network mount when that mount's type reaches another
// machine, by the platform's reading of mount types.

#include "platform/files/NetworkPath.h"

#include <juce_core/juce_core.h>

#include <vector>

struct MountFacts
{
    bool otherVolume = false;
    bool network = false;
};

/** The mount table parsed once, for answering many folders. Pure. */
class MountTable
{
public:
    explicit MountTable (const juce::String& mountInfoText);

    /** /proc/self/mountinfo (procfs, answers at once), as read in the last
        two seconds. */
    static MountTable current();

    MountFacts factsFor (const juce::String& path) const;

private:
    corvane::platform::NetworkPath::MountLookup mounts;
    std::vector<bool> networkMounts;   // by mount index
    juce::String rootPoint { "/" };
};

/** One-off forms of MountTable::factsFor. */
bool isOnOtherVolume (const juce::String& mountInfoText, const juce::String& path);
bool isOnNetworkMount (const juce::String& mountInfoText, const juce::String& path);
