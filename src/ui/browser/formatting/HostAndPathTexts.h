#pragma once

// Text helpers of the browser: the host DAW's display name, the numbered
// General MIDI instrument names of the output chooser, and the filter of
// paths below the library's roots. Pure functions.

#include <juce_core/juce_core.h>

#include <functional>

/** "Ableton", "Reaper", ... for a host name or path; unknown hosts come back unchanged. */
juce::String detectDawName (const juce::String& hostText);

/** "001 - Acoustic Grand Piano" .. "128 - Gunshot"; "---" outside 0..127. */
juce::String formatGmProgramName (int program);

/** The non-empty paths under a root that `accept` takes, in order, without repeats. */
juce::StringArray filterPathsUnderRoots (const juce::StringArray& paths, const juce::StringArray& roots,
                                         const std::function<bool (const juce::String&)>& accept);
