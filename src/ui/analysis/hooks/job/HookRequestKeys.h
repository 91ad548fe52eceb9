#pragma once

// The keys that decide whether the Hooks panel searches again. A file key is
// the path and its last-write time in milliseconds ("path|ms", 0 when the
// time cannot be read); a request key adds the four knob values
// ("path|ms|min,max,tolerance,frequency"). The same request key is the same
// search: it is running or its result is shown. Pure.

#include "ui/analysis/hooks/job/HookExtraction.h"

#include <juce_core/juce_core.h>

inline juce::String hookFileKey (const juce::String& path, juce::int64 modifiedMs)
{
    return path + "|" + juce::String (modifiedMs);
}

inline juce::String hookRequestKey (const juce::String& fileKey, const HookSearchSettings& s)
{
    return fileKey + "|" + juce::String (s.minLength) + "," + juce::String (s.maxLength) + ","
           + juce::String (s.tolerance) + "," + juce::String (s.minFrequency);
}

/** The file key a request key was made from: everything before its last "|". */
inline juce::String hookFileKeyOfRequest (const juce::String& requestKey)
{
    const int bar = requestKey.lastIndexOfChar ('|');
    return bar < 0 ? juce::String() : requestKey.substring (0, bar);
}
