#include "analysis/NoteSequences.h"

#include "analysis/harmony/KeyShift.h"
#include "analysis/read/MidiMetaEvents.h"
#include "analysis/transform/KeySignatureChange.h"

#include <gtest/gtest.h>

using namespace corvane::test;

namespace key_signature_change_test
{
/** A note and the key signatures of the list at ticks 0, 1920, ... */
juce::MidiMessageSequence withKeySignatures (std::initializer_list<std::pair<int, bool>> keys)
{
    auto sequence = pairedSequenceOf ({ { 60, 0, 480 } });
    double tick = 0;
    for (const auto& [count, minor] : keys)
    {
        sequence.addEvent (juce::MidiMessage::keySignatureMetaEvent (count, minor).withTimeStamp (tick));
        tick += 1920;
    }
    return sequence;
}

/** Every key signature of the sequence as (sharps or flats, minor). */
std::vector<std::pair<int, bool>> keySignaturesOf (const juce::MidiMessageSequence& sequence)
{
    std::vector<std::pair<int, bool>> keys;
    for (const auto* holder : sequence)
        if (corvane::midimeta::KeySignature key; corvane::midimeta::readKeySignature (holder->message, key))
            keys.push_back ({ key.sharpsOrFlats, key.minor });
    return keys;
}

using Keys = std::vector<std::pair<int, bool>>;
} // namespace key_signature_change_test

using namespace key_signature_change_test;

TEST (KeySignatureChange, ATranspositionMovesEveryKeyToItsConventionalSpelling)
{
    struct Case { int semitones; Keys before; Keys after; };
    const Case cases[] {
        { 1, { { 0, false } }, { { -5, false } } },   // C up to Db, not C# (seven sharps)
        { 2, { { 0, false } }, { { 2, false } } },    // D
        { -1, { { 0, false } }, { { 5, false } } },   // B, not Cb (seven flats)
        { 6, { { 0, false } }, { { 6, false } } },    // up to F#
        { -6, { { 0, false } }, { { -6, false } } },  // down to Gb
        { 1, { { 0, true } }, { { -5, true } } },     // A minor up to Bb minor
        { 3, { { -3, true } }, { { 6, true } } },     // C minor up to D# minor, up by sharps
        { -9, { { -3, true } }, { { -6, true } } },   // and down to Eb minor by flats
        { 12, { { 3, false } }, { { 3, false } } },   // an octave keeps A major
        // Each of several keys moves: D minor and D major down to C#.
        { -13, { { -1, true }, { 2, false } }, { { 4, true }, { -5, false } } },
    };
    for (const auto& c : cases)
    {
        auto sequence = pairedSequenceOf ({ { 60, 0, 480 } });
        double tick = 0;
        for (const auto& [count, minor] : c.before)
        {
            sequence.addEvent (juce::MidiMessage::keySignatureMetaEvent (count, minor).withTimeStamp (tick));
            tick += 1920;
        }
        applyKeySignatureChange (sequence, { KeySignatureChange::Kind::shift, c.semitones });
        EXPECT_EQ (keySignaturesOf (sequence), c.after) << c.semitones;
        EXPECT_EQ (sequence.getNumEvents(), 2 + (int) c.before.size()) << "the notes are left as they are";
    }
}

TEST (KeySignatureChange, AQuantiseNamesItsKeyOrDropsAKeyItCannotName)
{
    auto sequence = withKeySignatures ({ { 0, false }, { -1, true } });
    applyKeySignatureChange (sequence, { KeySignatureChange::Kind::setKey, 0, 2, false });
    EXPECT_EQ (keySignaturesOf (sequence), (Keys { { 2, false }, { 2, false } }));

    sequence = withKeySignatures ({ { 0, false } });
    applyKeySignatureChange (sequence, { KeySignatureChange::Kind::setKey, 0, 6, true });
    EXPECT_EQ (keySignaturesOf (sequence), (Keys { { 3, true } })) << "F# minor";

    sequence = withKeySignatures ({ { 0, false }, { 1, false } });
    applyKeySignatureChange (sequence, { KeySignatureChange::Kind::drop });
    EXPECT_TRUE (keySignaturesOf (sequence).empty());
    EXPECT_EQ (sequence.getNumEvents(), 2) << "the note stays";

    // A key signature too short to read names no key the change could follow.
    sequence = withKeySignatures ({ { 0, false } });
    const juce::uint8 truncated[] = { 0xff, 0x59, 0x01, 0x00 };
    sequence.addEvent (juce::MidiMessage (truncated, 4, 960.0));
    applyKeySignatureChange (sequence, { KeySignatureChange::Kind::shift, 2 });
    EXPECT_EQ (keySignaturesOf (sequence), (Keys { { 2, false } }));
    EXPECT_EQ (sequence.getNumEvents(), 3);

    // No change leaves even a broken one alone.
    sequence.addEvent (juce::MidiMessage (truncated, 4, 960.0));
    applyKeySignatureChange (sequence, {});
    EXPECT_EQ (sequence.getNumEvents(), 4);
}

TEST (KeySignatureChange, TheChainSaysHowFarItsPitchedNotesMoved)
{
    using Kind = KeySignatureChange::Kind;
    struct Case { const char* what; TransformChain chain; Kind kind; int semitones; int root; bool minor; };
    TransformChain up;
    up.semitones = 1;
    TransformChain keyShiftCtoE;
    keyShiftCtoE.keyShift = transposeKeyShift (0, 4);
    TransformChain upThenBackToC = up;
    upThenBackToC.semitones = 2;
    upThenBackToC.keyShift = transposeKeyShift (0, 0);   // C moved to D, back to C
    TransformChain wrapped;
    wrapped.keyShift = transposeKeyShift (2, 11);         // D to B: the shorter way, down 3
    auto quantise = [] (const char* scale, int root)
    {
        TransformChain chain;
        chain.keyShift.enabled = true;
        chain.keyShift.algorithm = 1;
        chain.keyShift.targetRoot = root;
        chain.keyShift.scaleIntervals = getScaleIntervals (scale);
        chain.keyShift.foreignNotesMode = "constrain";
        return chain;
    };
    TransformChain keepsItsNotes = quantise ("dorian", 2);
    keepsItsNotes.keyShift.foreignNotesMode = "keep";
    TransformChain drumMapAndGroove;
    drumMapAndGroove.drumMap.enabled = true;
    drumMapAndGroove.drumMap.lookup = { { 36, { 38 } } };
    drumMapAndGroove.groove.enabled = true;
    const Case cases[] {
        { "a semitone up", up, Kind::shift, 1, 0, false },
        { "a key shift C to E", keyShiftCtoE, Kind::shift, 4, 0, false },
        { "up two and back to C", upThenBackToC, Kind::keep, 0, 0, false },
        { "D to B the shorter way", wrapped, Kind::shift, -3, 0, false },
        { "a quantise to D major", quantise ("major", 2), Kind::setKey, 0, 2, false },
        { "a quantise to E harmonic minor", quantise ("harm_minor", 4), Kind::setKey, 0, 4, true },
        { "a quantise to D dorian", quantise ("dorian", 2), Kind::drop, 0, 0, false },
        { "a quantise that keeps foreign notes", keepsItsNotes, Kind::keep, 0, 0, false },
        { "drum map and groove", drumMapAndGroove, Kind::keep, 0, 0, false },
    };
    for (const auto& c : cases)
    {
        const auto change = keySignatureChangeOf (c.chain);
        EXPECT_EQ (change.kind, c.kind) << c.what;
        EXPECT_EQ (change.semitones, c.semitones) << c.what;
        EXPECT_EQ (change.root, c.root) << c.what;
        EXPECT_EQ (change.minor, c.minor) << c.what;
    }
}
