/*
 * Works out each answer from its arguments alone, so the caller has to gather the playing state,
 * the regions and the stored shift first.
 */
#include "ui/inspector/roll/RollHostRules.h"

#include <cmath>

namespace RollHostRules
{
double snapToWholeBeats (double x, double beats)
{
    // The negated test also catches NaN. Infinity needs its own test, as the division below would
    // give NaN.
    if (! (beats > 0.0) || ! std::isfinite (beats))
        return x;
    // With 8 beats, 0.3 is beat 2.4, which rounds to 2 and gives 0.25. The limit matters for
    // broken lengths: at 2.5 beats, x = 1 rounds to beat 3, or 1.2, and is cut to 1.
    return juce::jlimit (0.0, 1.0, std::round (beats * x) / beats);
}

double outsideSnapBeats (double openerBeats, double currentPatternBeats, double openedPatternBeats)
{
    for (double beats : { openerBeats, currentPatternBeats, openedPatternBeats })
        if (beats > 0.0 && std::isfinite (beats))
            return beats;
    return 0.0;
}

LoopRegion initialLoopRegion (bool libraryMode, const LoopRegion& selectedFileRegion,
                              const std::optional<LoopRegion>& openerRegion, bool showsSelectedPath)
{
    if (libraryMode)
        return selectedFileRegion;
    if (openerRegion.has_value())
        return *openerRegion;
    if (showsSelectedPath)
        return selectedFileRegion;
    return {};
}

int auditionTransposition (bool libraryMode, int storedOctave, int storedSemitone, int rollOctave, int rollSemitone)
{
    if (! libraryMode)
        return 12 * rollOctave + rollSemitone;
    // A stored shift of one octave and -2 semitones with the roll at -1 octave and +3 gives -2 +
    // 12 - 12 + 3 = 1.
    return storedSemitone + 12 * storedOctave + 12 * juce::jlimit (-4, 4, rollOctave) + rollSemitone;
}

bool libraryIdPlays (const Playing& state, juce::int64 rollLibraryId)
{
    // While a clip is active only its own id counts, so the library file started earlier no longer
    // matches.
    if (state.active)
        return state.clipId == rollLibraryId;
    return state.libraryId > 0 && state.libraryId == rollLibraryId;
}

bool pathPlays (const Playing& state, const juce::String& rollPath)
{
    return state.playing && rollPath.isNotEmpty() && state.filePath == rollPath;
}

KeyShiftSettings keyShiftToggled (KeyShiftSettings settings, bool enabled)
{
    settings.enabled = enabled;
    // A target the user chose is kept. Otherwise the source root is taken over, limited to 0..11.
    if (! enabled && ! settings.targetRootChosen && settings.sourceKeyKnown && settings.sourceRoot != settings.targetRoot)
        settings.targetRoot = juce::jlimit (0, 11, settings.sourceRoot);
    return settings;
}

juce::String helpBodyFallback()
{
    return "Space: play/stop\n"
           "Left/Right: seek by 10%\n"
           "Up/Down: previous/next file\n"
           "+/- or buttons: transpose by octave\n"
           "Shift +/- or buttons: transpose by semitone\n"
           "Shift while dragging a loop edge: invert snap\n"
           "Esc close; Drag in DAW exports MIDI";
}
} // namespace RollHostRules
