#pragma once

// What the Chord Fit panel needs from the program: the processor's chord-fit
// settings, library records by id, and the audition of the panel's own files
// (the reference, the rendered preview and the pair of both), which already
// hold their transform and so play without the live chain. The browser
// window fills it in (ProcessorChordFitHost). The library and the audition
// have no defaults: a host that forgot them would drop library rows and play
// nothing without a word. Message thread.

#include "analysis/harmony/ChordFitSettings.h"
#include "library/database/CorvaneDatabase.h"
#include "ui/inspector/roll/RollHostRules.h"

/** What the panel follows of the audition, once per window tick. */
struct ChordFitPlaybackState
{
    bool playing = false;
    float progress = 0.0f;      // 0..1 of the clip
    double lengthBeats = 0.0;   // the playing clip's length, 0 when none
};

class ChordFitHost
{
public:
    using LoopRegion = RollHostRules::LoopRegion;

    virtual ~ChordFitHost() = default;

    virtual ChordFitSettings getChordFitSettings() = 0;
    /** Stores every field; nothing else happens. */
    virtual void setChordFitSettings (const ChordFitSettings& settings) = 0;

    /** The library's record of an id; not found when there is none. */
    virtual CorvaneDatabase::FileRecord getLibraryFileById (juce::int64 id) = 0;

    /** Plays the file from its start with no live transforms, looping the
        region when it is enabled, launched as the browser's previews are,
        at `fileTempo` BPM (below 0: the tempo the file says, else the
        selected file's). False when the audition refused it (then nothing
        plays). */
    virtual bool auditionFile (const juce::String& path, const LoopRegion& loop, double fileTempo = -1.0) = 0;
    virtual void stopPlayback() {}

    /** The loop of the audition that plays now. */
    virtual void setAuditionLoopRegion (double start, double end) { juce::ignoreUnused (start, end); }
    virtual void resetAuditionLoopRegion() {}

    /** The playing clip's length in beats; 0 when nothing plays. */
    virtual double playingLengthBeats() { return 0.0; }
};
