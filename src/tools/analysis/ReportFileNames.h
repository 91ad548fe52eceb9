#pragma once

// Names for the reports the user finds in the reports folder. Two reports
// made in the same second would get one name; neither may silently replace
// the other, so a taken name gets a counter.

#include <juce_core/juce_core.h>

/** The first of "<stem><extension>", "<stem>_2<extension>", "<stem>_3..."
    in `folder` that names nothing yet (no file, folder or link). The
    extension includes its dot. */
juce::File firstFreeReportFile (const juce::File& folder, const juce::String& stem, const juce::String& extension);
