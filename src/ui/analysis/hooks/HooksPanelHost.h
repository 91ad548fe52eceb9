#pragma once

// What the Hooks panel needs from the program: the audition of a card's
// file, its stop, the loop region of the running audition, and what plays.
// The browser window fills it in (the program's adapter is
// ProcessorHooksHost in the browser's editor folder); every call has a
// default that plays nothing, so a host that only searches stays silent.
// Message thread only.

#include <juce_core/juce_core.h>

/** One audition the panel asks for: a card's temporary file, played on its
    own (no live transforms: the file is the card's notes), looping. */
struct HooksAuditionRequest
{
    juce::String path;
    double loopStart = 0.0, loopEnd = 1.0;   // fractions of the clip
    bool loopEnabled = true;
    bool barAlignedLength = true;            // the clip is the notes rounded up to whole bars
    int startMode = 0;                       // 0 at once, 1 next beat, 2 next bar
};

/** What the audition plays, as the panel reads it. */
struct HooksPlaybackState
{
    bool playing = false;
    bool active = false;
    juce::int64 libraryId = -1;   // the auditioned library file; -1 none
    float progress = 0.0f;        // 0..1 of the clip
    double lengthBeats = 0.0;     // the clip's length; 0 none
    juce::String filePath;        // the file that plays
};

class HooksPanelHost
{
public:
    virtual ~HooksPanelHost() = default;

    /** Replaces whatever the audition plays with this file; a missing file
        plays nothing. */
    virtual void auditionFile (const HooksAuditionRequest& request) { juce::ignoreUnused (request); }
    virtual void stopPlayback() {}
    virtual HooksPlaybackState playbackState() { return {}; }
    /** How auditions start: 0 at once, 1 on the host's next beat, 2 next bar. */
    virtual int previewSyncMode() { return 0; }

    /** Loops the running audition over start..end (fractions of its clip) at
        once, without restarting it, and keeps it as the audition's region. */
    virtual void setAuditionLoopRegion (double start, double end) { juce::ignoreUnused (start, end); }
    /** The whole clip again. */
    virtual void clearAuditionLoopRegion() {}
};
