#pragma once

// What the detail roll's drag file is made from, and the writing of it. Two
// requests are equal when everything that changes the written file is equal;
// what the render is made from is left out because the browser bumps the preview
// revision on every change of its transforms. Value type; any thread.

#include "ui/pianoroll/export/MidiDragExport.h"

#include <juce_core/juce_core.h>

struct DetailRollRequest
{
    juce::String sourcePath;
    int octaveShift = 0;
    int semitoneShift = 0;
    bool loopActive = false;
    double loopStart = 0.0; // 0 without a loop
    double loopEnd = 1.0;   // 1 without a loop
    double lengthBeats = 0.0;
    int previewRevision = -1;
    juce::String drumRequestKey;
    MidiDragExport::DragRenderSpec renderSpec;

    /** Doubles compared exactly (a NaN makes requests differ); renderSpec ignored. */
    bool operator== (const DetailRollRequest& other) const;
    bool operator!= (const DetailRollRequest& other) const { return ! (*this == other); }
};

/** The drag file of a request: the render with the preview transforms, the
    drum-channel copy, then the loop cut. Empty when the source is missing or
    any step fails; a failed loop cut never falls back to the whole file. */
juce::String prepareDetailRollDragFile (const DetailRollRequest& request);
