#include "analysis/transform/TransformChain.h"

#include "analysis/drums/DrumMapApplication.h"
#include "analysis/harmony/ChordFitMapping.h"
#include "analysis/harmony/KeyShift.h"
#include "analysis/rhythm/GrooveApplication.h"
#include "analysis/read/MidiNumbers.h"
#include "foundation/music/TimeOrder.h"
#include "analysis/transform/NoteTransposition.h"

#include <algorithm>
#include <cstring>
#include <vector>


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

bool everyNoteIsOnDrumChannel (const juce::MidiMessageSequence& sequence)
{
    return std::none_of (sequence.begin(), sequence.end(), [] (const auto* holder)
                         { return holder->message.isNoteOnOrOff() && holder->message.getChannel() != corvane::midi::drumChannel; });
}

bool everyNoteIsOnDrumChannel (const juce::MidiFile& file)
{
    for (int t = 0; t < file.getNumTracks(); ++t)
        if (! everyNoteIsOnDrumChannel (*file.getTrack (t)))
            return false;
    return true;
}

namespace
{
/** The events of a sequence by time, then by their bytes: the steps re-sort
    what they touch, which may order the events of one time differently
    without changing what plays. */
std::vector<const juce::MidiMessage*> eventsInCanonicalOrder (const juce::MidiMessageSequence& sequence)
{
    std::vector<const juce::MidiMessage*> events;
    events.reserve ((size_t) sequence.getNumEvents());
    for (const auto* holder : sequence)
        events.push_back (&holder->message);
    std::sort (events.begin(), events.end(), [] (const juce::MidiMessage* x, const juce::MidiMessage* y)
    {
        if (x->getTimeStamp() != y->getTimeStamp())
            return x->getTimeStamp() < y->getTimeStamp();
        return std::lexicographical_compare (x->getRawData(), x->getRawData() + x->getRawDataSize(),
                                             y->getRawData(), y->getRawData() + y->getRawDataSize());
    });
    return events;
}
} // namespace

bool holdSameEvents (const juce::MidiMessageSequence& a, const juce::MidiMessageSequence& b)
{
    if (a.getNumEvents() != b.getNumEvents())
        return false;
    // A NaN time makes the order meaningless: such a sequence counts as changed.
    if (corvane::hasNanTime (a) || corvane::hasNanTime (b))
        return false;
    const auto x = eventsInCanonicalOrder (a);
    const auto y = eventsInCanonicalOrder (b);
    for (size_t i = 0; i < x.size(); ++i)
        if (x[i]->getTimeStamp() != y[i]->getTimeStamp() || x[i]->getRawDataSize() != y[i]->getRawDataSize()
            || std::memcmp (x[i]->getRawData(), y[i]->getRawData(), (size_t) x[i]->getRawDataSize()) != 0)
            return false;
    return true;
}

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

    // A drum note names a sound, not a pitch: the drums of a song keep
    // theirs while its pitched parts move. A file of drums alone has nothing
    // else to shift, and moves when the user asks for a shift.
    if (chain.semitones != 0)
        transposeNoteMessages (sequence, chain.semitones,
                               chain.transposeDrumsSet ? chain.transposeDrums : everyNoteIsOnDrumChannel (sequence));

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
