/*
 * Works out what a transform chain does to a file's key and rewrites the key-signature events to
 * match. keySignatureChangeOf condenses the chain into one value; applyKeySignatureChange takes it
 * through each track, reading an event as a tonic, moving or replacing that tonic and spelling it
 * through conventionalKeySignature. A shift is relative to what each event says, so applying it
 * twice would move the keys twice.
 */
#include "analysis/transform/KeySignatureChange.h"

#include "analysis/harmony/KeyShift.h"
#include "analysis/read/MidiMetaEvents.h"
#include "foundation/music/MidiFileTracks.h"

#include <cstdlib>
#include <vector>

namespace
{
// A negative number leaves a negative remainder in C++, so 12 is added before the second one: -5
// stays -5, then becomes 7.
int pitchClassOf (juce::int64 n) noexcept
{
    return (int) (((n % 12) + 12) % 12);
}

/** The mode a key signature can name for a scale of the key-shift table:
    1 major, 0 minor (natural, harmonic or melodic), -1 none. */
int modeOfScale (const std::vector<int>& intervals)
{
    if (intervals == getScaleIntervals ("major"))
        return 1;
    for (const auto* minorScale : { "minor", "harm_minor", "mel_minor" })
        if (intervals == getScaleIntervals (minorScale))
            return 0;
    return -1;
}

/** The tonic of a key signature: sharps and flats count fifths from C (or
    from A in a minor key). */
int tonicOf (const corvane::midimeta::KeySignature& key) noexcept
{
    // One flat in major gives -7, pitch class 5 (F); one sharp in minor gives 7 + 9 = 16, pitch
    // class 4 (E).
    return pitchClassOf ((juce::int64) key.sharpsOrFlats * 7 + (key.minor ? 9 : 0));
}
} // namespace

int conventionalKeySignature (int tonic, bool minor, bool preferSharps) noexcept
{
    // The major key that shares the signature.
    const auto major = pitchClassOf ((juce::int64) tonic + (minor ? 3 : 0));
    int best = 0;
    bool found = false;
    // Fifteen counts cover the twelve pitch classes, so one matches at least. Pitch class 1
    // matches -5 and 7 and takes -5; pitch class 6 matches -6 and 6, the one tie, which
    // preferSharps settles.
    for (int count = -7; count <= 7; ++count)
    {
        if (pitchClassOf ((juce::int64) count * 7) != major)
            continue;
        const bool better = ! found || std::abs (count) < std::abs (best)
                            || (std::abs (count) == std::abs (best) && (preferSharps ? count > best : count < best));
        if (better)
            best = count;
        found = true;
    }
    return best;
}

KeySignatureChange keySignatureChangeOf (const TransformChain& chain)
{
    KeySignatureChange change;
    int semitones = chain.semitones;

    const auto& keyShift = chain.keyShift;
    if (keyShift.enabled && keyShift.algorithm == 1 && keyShift.foreignNotesMode != "keep")
    {
        // Quantised onto a scale: the notes are in its key now.
        const int mode = modeOfScale (keyShift.scaleIntervals);
        if (mode < 0)
            return { KeySignatureChange::Kind::drop };
        // The target root is absolute, so the chain's semitones play no part.
        return { KeySignatureChange::Kind::setKey, 0, pitchClassOf (keyShift.targetRoot), mode == 0 };
    }
    if (keyShift.enabled && keyShift.algorithm == 0)
    {
        // As the chain runs it: from the key the semitone shift moved to.
        auto moved = keyShift;
        // With a shift of 2, source root 0 and target root 7, the way left is from 2 to 7, or 5,
        // and the total is 7.
        moved.sourceRoot = pitchClassOf ((juce::int64) chain.semitones % 12 + keyShift.sourceRoot);
        semitones += keyShiftTransposition (moved);
    }

    if (semitones != 0)
        change = { KeySignatureChange::Kind::shift, semitones };
    return change;
}

void applyKeySignatureChange (juce::MidiMessageSequence& sequence, const KeySignatureChange& change)
{
    if (change.kind == KeySignatureChange::Kind::keep)
        return;

    bool dropAny = false;
    for (auto* holder : sequence)
    {
        auto& m = holder->message;
        if (m.getMetaEventType() != 0x59)
            continue;
        corvane::midimeta::KeySignature key;
        if (change.kind == KeySignatureChange::Kind::drop || ! corvane::midimeta::readKeySignature (m, key))
        {
            // Deleting here would upset the range loop over the sequence, so the event is noted
            // and left to the second pass.
            dropAny = true;
            continue;
        }
        const bool minor = change.kind == KeySignatureChange::Kind::setKey ? change.minor : key.minor;
        const int tonic = change.kind == KeySignatureChange::Kind::setKey
                              ? change.root
                              : pitchClassOf ((juce::int64) tonicOf (key) + change.semitones);
        // Two sharps in major moved by -1 go from tonic 2 to 1, written as five flats. With setKey
        // the last argument is false, so a tie goes to flats.
        const int count = conventionalKeySignature (tonic, minor, change.kind == KeySignatureChange::Kind::shift
                                                                      && change.semitones > 0);
        m = juce::MidiMessage::keySignatureMetaEvent (count, minor).withTimeStamp (m.getTimeStamp());
    }

    if (! dropAny)
        return;
    // Backwards, so that a deletion moves only events already visited.
    for (int i = sequence.getNumEvents(); --i >= 0;)
    {
        const auto& m = sequence.getEventPointer (i)->message;
        corvane::midimeta::KeySignature key;
        if (m.getMetaEventType() == 0x59
            && (change.kind == KeySignatureChange::Kind::drop || ! corvane::midimeta::readKeySignature (m, key)))
            sequence.deleteEvent (i, false);
    }
}

void applyKeySignatureChange (juce::MidiFile& file, const KeySignatureChange& change)
{
    if (change.kind == KeySignatureChange::Kind::keep)
        return;
    for (int t = 0; t < file.getNumTracks(); ++t)
        applyKeySignatureChange (corvane::writableTrack (file, t), change);
}
