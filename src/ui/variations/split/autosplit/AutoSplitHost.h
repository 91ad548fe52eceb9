#pragma once

// What the AutoSplit overlay needs from the program: the stack's row labels,
// the audition of one part file and the audition's state. The browser window
// fills it in; tests pass a fake. Every call but loadPartPattern is the
// message thread's.

#include "analysis/read/NotePattern.h"

#include <juce_core/juce_core.h>

/** The audition as the overlay's preview reads it. */
struct AutoSplitPlayback
{
    bool playing = false;        // some clip sounds
    bool launchPending = false;  // a start waits for its beat or bar
    juce::String filePath;       // the file that sounds, when playing
    float progress = 0.0f;       // 0..1 of the clip
    double lengthBeats = 0.0;
};

class AutoSplitHost
{
public:
    virtual ~AutoSplitHost() = default;

    /** The stack's row labels, top row first. */
    virtual juce::StringArray getStackRowLabels() = 0;

    /** Auditions a part file as it is (no transform), from `startFraction`
        of the clip, starting the way the window's previews start now. */
    virtual void auditionPart (const juce::String& path, double startFraction) = 0;
    virtual void stopPlayback() = 0;
    /** Moves the audition that plays to `fraction` (0..1) of its clip. */
    virtual void seekAudition (double fraction) = 0;
    virtual AutoSplitPlayback getPlaybackState() = 0;

    /** Worker thread. The notes of one part file; the default reads the file. */
    virtual NotePattern loadPartPattern (const juce::File& partFile);
};
