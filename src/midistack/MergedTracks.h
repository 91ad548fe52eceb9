#pragma once

// Putting a merged, transformed sequence back into the track layout of the
// file it came from, so that a rendered copy keeps the tracks a DAW shows.
//
// Pure; any thread.

#include <juce_audio_basics/juce_audio_basics.h>

/** A file with the source's time format and tracks: every channel event of
    `merged` (ticks at `tickRate` per quarter) goes to the track that held
    most note-ons of its channel in the source (ties to the earliest track;
    a channel without notes there goes to the track with most note-ons), its
    time rescaled to round (timeFormat x time / tickRate); the source's other
    events (meta, system exclusive) stay on their tracks; every track ends
    with one end-of-track event, no earlier than the source's; tracks are
    sorted and their notes paired. A source with SMPTE timing or a tick
    rate below 1 gives an empty file. */
juce::MidiFile rebuildTracksFromMerged (const juce::MidiFile& source, const juce::MidiMessageSequence& merged,
                                        int tickRate);
