#pragma once

// Key-signature events that follow the notes of a written file. A file
// shifted or key-shifted into another key must not keep the key signature
// it had: a DAW labels the copy by it. A transposition moves every key
// signature by the same interval (written with the conventional spelling:
// the fewer accidentals, sharps on a tie when the notes went up); a quantise
// onto a major or minor scale names that key; a quantise onto a scale a key
// signature cannot name (dorian, the pentatonics, blues ...) drops the
// events, which would otherwise name the old key.
//
// The transform chain works on note sequences and leaves meta events alone;
// whatever writes a file from a chain (drags, saved copies, split parts,
// exports) applies the chain's change to the file once, after the notes.
// Pure functions; any thread.
//
//     const auto change = keySignatureChangeOf (chain);
//     applyKeySignatureChange (output, change);

#include "analysis/transform/TransformChain.h"

#include <juce_audio_basics/juce_audio_basics.h>

struct KeySignatureChange
{
    enum class Kind
    {
        keep,    // the notes stay in their key
        shift,   // every key moves by `semitones`
        setKey,  // every key becomes `root` in its mode
        drop     // the new key cannot be written
    };

    Kind kind = Kind::keep;
    int semitones = 0;
    int root = 0;       // pitch class 0..11 (C..B), with setKey
    bool minor = false; // with setKey
};

/** What the chain does to the key of the pitched notes it moves: its
    semitone shift plus the transposition of its key shift (the shorter way
    from the shifted source root to the target root), or the key of a
    quantise onto a major or minor scale. Chord fit, groove and drum map
    leave the key signature as it is. */
KeySignatureChange keySignatureChangeOf (const TransformChain& chain);

/** The key signature (-7 flats .. +7 sharps) of the key whose tonic is the
    pitch class `tonic`: of the spellings that exist, the one with fewer
    accidentals; F#/Gb major and D#/Eb minor go to sharps when preferSharps. */
int conventionalKeySignature (int tonic, bool minor, bool preferSharps) noexcept;

/** Rewrites the key-signature events of the sequence by the change; a
    key-signature event too short to read is dropped with any change. */
void applyKeySignatureChange (juce::MidiMessageSequence& sequence, const KeySignatureChange& change);

/** The same for every track of a file. */
void applyKeySignatureChange (juce::MidiFile& file, const KeySignatureChange& change);
