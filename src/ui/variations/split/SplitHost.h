#pragma once

// What the Split panel needs from the program: the analysis of a source file
// and the split itself, which run on the panel's own worker thread (never on
// the message thread, so an implementation must not touch components and
// must be safe to call while the message thread runs), and the previews,
// which run on the message thread. The browser window fills it in; every
// preview call has a default that plays nothing, so a host that only splits
// stays silent.

#include "analysis/read/NotePattern.h"
#include "analysis/transform/TransformChain.h"
#include "foundation/music/AuditionInstrument.h"
#include "tools/split/SplitOptions.h"
#include "ui/variations/split/SplitLayout.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <array>
#include <vector>

struct SplitSourcePart
{
    juce::String name;
    int channel = 1;
    int noteCount = 0;
    int program = -1;   // the part's first program change, -1 none
};

struct SplitSourceAnalysis
{
    std::vector<SplitSourcePart> parts;
    SplitMode suggestedMode = SplitMode::byChannels;
};

struct SplitPartRecord
{
    juce::String name;
    int channel = 1;        // shown after "Ch " and used for the colour
    int outputChannel = 1;  // playback channel, 10 = drums
    int lowestNote = 127;
    int highestNote = 0;
    int noteCount = 0;
    int role = -1;          // 0 drums, 1 bass, 2 chords, 3 melody (the stack row it goes to); -1 none
    juce::String path;      // the part's own MIDI file
    int sourceChannel = 0;  // channel mode: the channel read from; voice mode: the voice; drum lanes: 0
    int trackIndex = 0;     // 0-based source track
};

struct SplitResult
{
    std::vector<SplitPartRecord> parts;
    NotePattern sourcePattern;
};

/** What the transform pill shows of the program-wide transforms. */
struct SplitTransformState
{
    juce::String keyTarget;     // the short key-shift target, e.g. "Dmin"
    bool keyShiftOn = false;
    bool grooveOn = false;
    bool chordFitOn = false;
    bool noKeyWarning = false;  // key shift is on but cannot act on the source
};

/** What a part's render takes from the source's library record and the
    program's settings. */
struct SplitRenderContext
{
    int tempo = 0;                    // the source's tempo in BPM; 0 unknown (renders at 120)
    juce::String timeSignature;       // the source's "6/8"; empty: the part file's own
    juce::String keyShiftScale;       // the key shift's scale name, for the render's name
    std::optional<AuditionInstrumentQuery> drumRequest; // only while drags put drum files on channel 10
};

/** Where a part sent to the MidiStack landed. */
struct SplitStackPlacement
{
    int row = -1;
    int column = -1;
    int status = 3;  // 0 placed, 1 the stack is full, 2 the row is full, 3 failed,
                     // 4 the rows that play this part are full (others are not)
};

/** One preview for the audition: a file with the chain it plays through and
    the General MIDI program of each channel (-1 = the file's own). */
struct SplitAuditionRequest
{
    juce::String path;
    TransformChain chain;
    double startFraction = 0.0;
    std::array<int, 16> programs { -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1 };
    double loopStart = 0.0, loopEnd = 1.0;
    bool barAlignedLoop = false;  // the loop is the notes' length rounded up to whole bars
    int startMode = 0;            // 0 at once, 1 next beat, 2 next bar
    double tempoOverride = -1.0;  // -1: none
    bool resume = false;          // keep the position of what plays now
};

/** What the audition reports of the clip it plays. */
struct SplitPlaybackState
{
    bool playing = false;
    bool launchPending = false;
    juce::String filePath;        // the file that plays, when it is not a library file
    double progress = 0.0;        // 0..1 of the clip
    double lengthBeats = 0.0;     // the clip's length
    /** The built-in synthesiser, the preview's way out, failed to open: a
        preview that has not started never will be heard. */
    bool unheard = false;
};

class SplitHost
{
public:
    virtual ~SplitHost() = default;

    /** Worker thread. The parts of `source` and the mode that suits it. */
    virtual SplitSourceAnalysis analyseSplitSource (const juce::File& source) = 0;

    /** Worker thread. Writes the part files and returns them with the split's
        picture: part i's notes as track i + 1 and, when the split cut one
        part of the file, the rest of the file as track 0 behind them. */
    virtual SplitResult applySplit (const juce::File& source, const SplitOptions& options) = 0;

    /** Worker thread. The notes of one part file; the default reads the file. */
    virtual NotePattern loadPartPattern (const juce::File& partFile);

    /** Message thread. The live transforms a part plays with; drum parts keep
        their pitch. The default changes nothing. */
    virtual TransformChain partTransformChain (bool isDrumPart) { juce::ignoreUnused (isDrumPart); return {}; }

    /** Message thread. The program-wide transform switches; the default has
        them all off. */
    virtual SplitTransformState transformState() { return {}; }

    /** Message thread. What a render of `partFile` (one of the source's
        parts) takes from the source and the settings; the default knows
        nothing, so renders use 120 BPM and the file's own metre. */
    virtual SplitRenderContext renderContext (const juce::File& partFile) { juce::ignoreUnused (partFile); return {}; }

    /** Message thread. Places the part file in a free column of the stack
        row (0..3); the default places nothing and says it failed. */
    virtual SplitStackPlacement sendPartToStack (int row, const juce::File& partFile)
    {
        juce::ignoreUnused (row, partFile);
        return {};
    }

    /** Message thread. The stack rows' names (an empty name: none). */
    virtual juce::StringArray stackRowLabels() { return {}; }

    /** Message thread. The source's length in quarter notes rounded up to
        whole bars; 0 when unknown, which the default always is. */
    virtual double loopLengthBeats (const juce::File& source) { juce::ignoreUnused (source); return 0.0; }

    //==========================================================================
    // Previews; message thread. The defaults play nothing.

    /** Replaces whatever the audition plays with this file; a missing file
        plays nothing. */
    virtual void auditionFile (const SplitAuditionRequest& request) { juce::ignoreUnused (request); }
    virtual void stopPlayback() {}
    virtual SplitPlaybackState playbackState() { return {}; }
    /** How previews start: 0 at once, 1 on the host's next beat, 2 next bar. */
    virtual int previewSyncMode() { return 0; }
    /** Mixes the part files, in this order, into the source's one preview
        file and returns its path; empty on failure. */
    virtual juce::String mixSplitParts (const juce::File& source, const juce::StringArray& partFiles)
    {
        juce::ignoreUnused (source, partFiles);
        return {};
    }
    /** Hands the channel programs (-1 = the file's own) to the built-in
        synthesiser at once, while a preview plays. */
    virtual void setSynthChannelPrograms (const std::array<int, 16>& programs) { juce::ignoreUnused (programs); }
    /** The source file's key as the library holds it ("A minor"), empty when
        unknown. */
    virtual juce::String sourceKeyText() { return {}; }
};
