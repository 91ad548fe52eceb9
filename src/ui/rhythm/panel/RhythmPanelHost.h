#pragma once

// What the Rhythm Transform panel needs from the program: the audition (play
// a preview or the source file, seek, stop, what plays), the MidiStack (a
// file into a free cell of one row, the rows' names) and the library (a
// preview saved as a library file). The browser window fills it in over the
// processor (ProcessorRhythmHost); tests pass a fake. Every call is made on
// the message thread. The defaults play, place and save nothing.

#include <juce_core/juce_core.h>

#include <array>
#include <optional>

/** One audition the panel starts. The panel always plays the whole file as
    a loop rounded up to whole bars, through no transforms, at the stored
    tempo and without the automatic drum routing (the files carry their own
    channels); what varies is here. */
struct RhythmAuditionRequest
{
    juce::String path;
    double startFraction = 0.0;                       // 0..1 of the clip
    std::optional<std::array<int, 16>> programs;      // General MIDI program by channel, -1 none
    int launchMode = 0;                               // 0 at once, 1 next beat, 2 next bar
    bool takeover = false;                            // replace what plays in place (an A/B switch)
    int forcedChannel = 0;                            // 1..16 moves the clip there; 0 keeps its channels
};

/** What the audition plays. */
struct RhythmPlaybackState
{
    bool playing = false;
    double progress = 0.0;                            // 0..1 of the clip
    juce::String filePath;                            // the file that plays
};

/** The audition choices that decide whether companion programs are sent. */
struct RhythmAuditionRouting
{
    int outputTarget = 0;                             // 0 built-in synthesiser, 1 Receiver, 2 the host
    bool forcedGmDrums = false;
    int forcedGmProgram = -1;                         // -1 none
};

/** Where a file sent to the MidiStack landed. */
struct RhythmStackPlacement
{
    // noRowOfItsKind: the rows that play this part are full, others are not.
    enum Status : int { placed = 0, stackFull = 1, rowFull = 2, failed = 3, noRowOfItsKind = 4 };

    int row = -1;
    int column = -1;
    int status = failed;
};

class RhythmPanelHost
{
public:
    virtual ~RhythmPanelHost() = default;

    virtual void auditionFile (const RhythmAuditionRequest& request) { juce::ignoreUnused (request); }
    virtual void stopPlayback() {}
    virtual void seekAudition (double fraction) { juce::ignoreUnused (fraction); }
    virtual RhythmPlaybackState playbackState() { return {}; }
    /** How auditions start: 0 at once, 1 on the host's next beat, 2 next bar. */
    virtual int previewSyncMode() { return 0; }
    virtual RhythmAuditionRouting auditionRouting() { return {}; }

    /** Copies the file into the stack folder (reusing a copy only when its
        bytes are the same) and loads it into the first free cell of `row`
        (0..3), or of any row unless onlyThisRow. */
    virtual RhythmStackPlacement sendFileToStackRow (const juce::File& file, int row, int tempo,
                                                     const juce::String& key, bool onlyThisRow)
    {
        juce::ignoreUnused (file, row, tempo, key, onlyThisRow);
        return {};
    }
    /** The four stack rows' labels (fewer when unknown). */
    virtual juce::StringArray stackRowLabels() { return {}; }

    /** Copies the file into the library's generations folder under the name
        and has the library pick it up; true once the copy exists. */
    virtual bool saveVariationToLibrary (const juce::File& file, const juce::String& name)
    {
        juce::ignoreUnused (file, name);
        return false;
    }
};
