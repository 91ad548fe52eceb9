#pragma once

// Transposed copies of files dragged out of the browser: a file with an
// octave or semitone shift is rendered, shifted, into the drag cache before
// the drag starts, so the other program receives what the user hears. The
// copy is a drag render like every other (MidiDragExport): channel-10 notes
// stay where they are, as they do in the sound, since a kick shifted by an
// octave would be a tom. The cache's clean-up runs whenever one is made.
// Message thread only.

#include "ui/pianoroll/export/MidiDragExport.h"

#include <juce_core/juce_core.h>

/** The fields of a file-table row the writer reads. */
struct DragCacheRequest
{
    juce::String sourcePath;
    int octaveShift = 0;   // clamped to -4..4
    int semitoneShift = 0; // clamped to -11..11
};

/** " +1 octave +2 st", " -2 octaves", " -3 st" for a shift in semitones. */
juce::String dragCacheSuffix (int shiftSemitones);

/** The render request of a shifted copy: every note but channel 10's moved
    by the clamped shift, named after the source's stem and the shift. */
MidiDragExport::DragRenderSpec dragCacheRenderSpec (const DragCacheRequest& request);

/** The path of the shifted copy, or empty when the shift is 0, the source
    cannot be read or the write fails (the caller then drags the source). */
juce::String writeDragCacheFile (const DragCacheRequest& request,
                                 const juce::File& cacheFolder = MidiDragExport::getDragCacheFolder());
