#pragma once

// The folder tree's "other volume" badge: a folder whose mount differs from
// the mount of "/". Decided from the mount table alone, which never touches
// the folder itself (a statfs on a dead network path could block).

#include <juce_core/juce_core.h>

/** Pure: by the longest matching mount in the mountinfo text. */
bool isOnOtherVolume (const juce::String& mountInfoText, const juce::String& path);

/** Reads /proc/self/mountinfo (procfs, answers at once). */
bool isOnOtherVolume (const juce::String& path);
