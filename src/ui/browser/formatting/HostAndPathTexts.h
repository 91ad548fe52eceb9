#pragma once

// Text helpers of the browser: the host DAW's display name, the numbered
// General MIDI instrument names of the output chooser, and the filter of
// paths below the library's roots. Pure functions, but for currentHostText,
// which asks the plug-in framework.

#include <juce_core/juce_core.h>

#include <functional>

/** "Ableton", "Reaper", ... for a host name or path; unknown hosts come back unchanged. */
juce::String detectDawName (const juce::String& hostText);

/** The text that tells the host apart: its description ("Ableton Live 11"),
    or, for a host the plug-in framework does not know (an empty or
    "Unknown" description), the file name of the host's program. JUCE names
    only the hosts it knows; on Linux the others (Qtractor, Carla, Zrythm)
    are told by their program. Empty when neither tells. */
juce::String hostTextOf (const juce::String& description, const juce::String& programPath);

/** hostTextOf the host this plug-in runs in; `hostTextSeam` answers instead
    when given (a test's seam). */
juce::String currentHostText (const std::function<juce::String()>& hostTextSeam);

/** The DAW's display name (detectDawName of currentHostText), or empty when
    the host does not tell. */
juce::String hostDawName (const std::function<juce::String()>& hostTextSeam);

/** "001 - Acoustic Grand Piano" .. "128 - Gunshot"; "---" outside 0..127. */
juce::String formatGmProgramName (int program);

/** The non-empty paths under a root that `accept` takes, in order, without repeats. */
juce::StringArray filterPathsUnderRoots (const juce::StringArray& paths, const juce::StringArray& roots,
                                         const std::function<bool (const juce::String&)>& accept);
