#pragma once

// What the Split panel needs from the program: the analysis of a source file
// and the split itself. The browser window fills it in. Both calls run on the
// panel's own worker thread, never on the message thread, so an
// implementation must not touch components and must be safe to call while
// the message thread runs.

#include "analysis/read/NotePattern.h"
#include "analysis/transform/TransformChain.h"
#include "tools/split/SplitOptions.h"
#include "ui/variations/split/SplitLayout.h"

#include <juce_core/juce_core.h>

#include <vector>

struct SplitSourcePart
{
    juce::String name;
    int channel = 1;
    int noteCount = 0;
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
    int suggestedRow = -1;
    juce::String path;      // the part's own MIDI file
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
};
