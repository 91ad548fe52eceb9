#include "analysis/transform/TransformChain.h"

#include "analysis/drums/DrumMapApplication.h"
#include "analysis/harmony/ChordFitMapping.h"
#include "analysis/harmony/KeyShift.h"
#include "analysis/rhythm/GrooveApplication.h"
#include "analysis/transform/NoteTransposition.h"


namespace
{
bool keyShiftChangesNotes (const KeyShiftParams& keyShift)
{
    if (! keyShift.enabled)
        return false;
    if (keyShift.algorithm == 1)
        return keyShift.foreignNotesMode != "keep";
    if (keyShift.algorithm == 0)
        return (keyShift.sourceKeyKnown && keyShift.targetRoot != keyShift.sourceRoot)
            || keyShift.transposeScaleMode == "filter" || keyShift.transposeScaleMode == "constrain";
    return false;
}
} // namespace

void TransformChain::moveAssign (TransformChain& target, TransformChain& source)
{
    if (&target == &source)
        return;

    target = std::move (source);
    source.keyShift.foreignNotesMode.clear();
    source.keyShift.transposeScaleMode.clear();
    source.keyShift.scaleIntervals.clear();
    source.drumMap.lookup.clear();
    source.groove.grooveTemplate.steps.clear();
    source.chordFit.chordData = nullptr;
    source.fileName.clear();
    source.fileDrumNotes.reset();
}

bool TransformChain::isActive() const
{
    return semitones != 0
        || keyShiftChangesNotes (keyShift)
        || (chordFit.enabled && chordFit.hasChords())
        || groove.enabled
        || (drumMap.enabled && ! drumMap.lookup.empty());
}

void applyTransformChain (juce::MidiMessageSequence& sequence, const TransformChain& chain, int ticksPerQuarter)
{
    applyTransformChain (sequence, chain, ticksPerQuarter, chain.fileName);
}

void applyTransformChain (juce::MidiMessageSequence& sequence, const TransformChain& chain, int ticksPerQuarter,
                          const juce::String& fileName)
{
    // The drum notes are those of the file as it is: a shift or a chord fit
    // could move a kick loop's notes out of a kit's range.
    const bool mapsDrums = chain.drumMap.enabled && ! chain.drumMap.lookup.empty();
    const auto drums = ! mapsDrums ? DrumNotes::none()
                       : chain.fileDrumNotes.has_value()
                           ? *chain.fileDrumNotes
                           : findDrumNotes (sequence, ticksPerQuarter, chain.fileName.isNotEmpty() ? chain.fileName : fileName);

    // A drum note names a sound, not a pitch: shifted, a kick becomes a tom.
    // Channel 10 keeps its notes, in a file of drums alone too, unless the
    // caller asks otherwise.
    if (chain.semitones != 0)
        transposeNoteMessages (sequence, chain.semitones, false);

    if (chain.keyShift.enabled)
    {
        auto keyShift = chain.keyShift;
        if (keyShift.algorithm == 0)
        {
            // The file's key has moved with the semitone shift.
            const auto moved = (chain.semitones % 12 + (juce::int64) keyShift.sourceRoot) % 12;
            keyShift.sourceRoot = (int) ((moved + 12) % 12);
        }
        applyKeyShiftExceptDrums (sequence, keyShift);
    }

    if (chain.chordFit.enabled && chain.chordFit.hasChords())
    {
        auto fitted = MidiAlgorithms::fitSequenceToChords (sequence, *chain.chordFit.chordData, chain.chordFit.mode,
                                                           ticksPerQuarter, chain.chordFit.skipDrums, chain.chordFit.wrap);
        sequence.swapWith (fitted);
    }

    if (chain.groove.enabled)
        applyGrooveToSequence (sequence, chain.groove, ticksPerQuarter);

    // A mapping names drum sounds: a bass line or a piano part keeps its
    // notes, which octave equivalence would otherwise fold onto the kit.
    if (mapsDrums)
        applyDrumMapToDrumNotes (sequence, chain.drumMap.lookup, chain.drumMap.octaveEquivalence, drums);
}
