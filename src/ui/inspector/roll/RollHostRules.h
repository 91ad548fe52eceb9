#pragma once

// The decisions of the detail piano roll's host that need no window: where a
// dragged loop edge snaps, which loop region the roll opens with, how far the
// roll's audition is transposed, whether the roll's file is the one playing,
// and the roll's help text. Pure; any thread.

#include "analysis/harmony/KeyShiftSettings.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

namespace RollHostRules
{
struct LoopRegion
{
    double start = 0.0;
    double end = 1.0;
    bool enabled = false;

    bool operator== (const LoopRegion& o) const { return start == o.start && end == o.end && enabled == o.enabled; }
};

/** How the panel that opened the roll reads and writes its own loop region
    (both may be empty) and the clip length its snapping uses. */
struct LoopAccessor
{
    std::function<LoopRegion()> getLoopRegion;
    std::function<void (double start, double end, bool enabled)> setLoopRegion;
    double lengthBeats = 0.0;
};

/** x moved to the nearest whole beat of a clip `beats` long (halves away
    from zero), kept in 0..1; x unchanged when beats is not above 0 or not a
    number. */
double snapToWholeBeats (double x, double beats);

/** The beat length used to snap a roll that does not show the selected
    library file: the first value above 0 of the opener's own length, the
    roll's current pattern length and the length it was opened with; 0 when
    none is. */
double outsideSnapBeats (double openerBeats, double currentPatternBeats, double openedPatternBeats);

/** The region the roll starts with, the first that applies: the selected
    file's region for the selected library file; the opener's own region; the
    selected file's region when the roll shows the selected file's path;
    else the whole clip, off. */
LoopRegion initialLoopRegion (bool libraryMode, const LoopRegion& selectedFileRegion,
                              const std::optional<LoopRegion>& openerRegion, bool showsSelectedPath);

/** Semitones the roll's audition is moved by. The roll's own octave is kept
    to -4..4. A library file also keeps the shift stored for it in the
    library (octave and semitone columns). */
int auditionTransposition (bool libraryMode, int storedOctave, int storedSemitone, int rollOctave, int rollSemitone);

/** What the processor says is playing, as far as the roll cares. */
struct Playing
{
    bool active = false;        // a clip is being played
    juce::int64 clipId = -1;    // library id of the playing clip, below 0 for a path
    juce::int64 libraryId = -1; // the last library file started, also while stopped
    bool playing = false;       // the player runs
    juce::String filePath;      // set only for an audition started from a path
};

/** The roll's library file is the one being played (or, while stopped, the
    one last started). */
bool libraryIdPlays (const Playing& state, juce::int64 rollLibraryId);

/** The roll's file outside the library is being played from its path. */
bool pathPlays (const Playing& state, const juce::String& rollPath);

/** Key shift switched on or off (the roll's key-shift button). Switched off
    without a target the user chose, it follows the selected file's own key
    when that key is known, so switching on again starts from the file. */
KeyShiftSettings keyShiftToggled (KeyShiftSettings settings, bool enabled);

/** The roll's help text in English, one line per key. */
juce::String helpBodyFallback();
} // namespace RollHostRules
