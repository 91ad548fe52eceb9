/*
 * Keeps the table of generation methods and answers lookups by id from it. The file tag and the
 * display name both go through findVariationMethod and fall back to the id itself. A row's
 * position is also the index of its pill and of its entry in VariationChoice::selected.
 */
#include "ui/variations/panel/VariationMethods.h"

// The table is built on the first call and lives until the program ends, so the reference may be
// kept. Too many rows would not compile, but too few would leave null texts at the end.
const std::array<VariationMethod, numVariationMethods>& getVariationMethods()
{
    static const std::array<VariationMethod, numVariationMethods> methods { {
        { "melodyvariationy", "Melody Variation (Y)", false,
          "Creates intelligent melodic and harmonic variations (best for melodic content, not drums)", "MelodyVariationY" },
        { "melodyvariationmarkov", "Melody Variation (Markov)", false,
          "Statistical pattern-based variations (best for monophonic melodies, bass lines, arpeggios)", "MelodyVariationMarkov" },
        { "bassfromchord", "Bass from Chord", false, "Generates bass lines from chord progressions (needs 2+ note chords)", "BassFromChord" },
        { "drum_mutation", "Drum Variation", false,
          "Subtractive variants tuned for drum content. Strongest variants first; non-drum sources fall back to velocity polish.", "DrumMut" },
        { "chordmelodyshuffle", "Shuffle Chord/Mel/Drum", false, "Detects and rearranges chords, melodies, or drums", "ChordMelodyShuffle" },
        { "shrinkexpand", "Shrink / Expand", false, "Contracts or stretches note timing by the chosen factor", "ShrinkExpand" },
        { "motifextractor", "Motif Extractor", false, "", "MotifExtract" },
        { "mirror", "Mirror", false,
          "Flips pitches around an axis, plays the file backwards, or both. Always the same result, never random.", "mirror" },
        { "melody_ai_attention", "Melody Continuation", true, "Uses AI to continue melodic patterns", "AIAttentionMelody" },
        { "melody_ai_chords", "Chord-Based Melody", true, "Generates melodies from chord progressions (AI)", "AIChordsMelody" },
        { "trio_ai", "Piano/Bass/Drums", true, "Creates an AI piano, bass, and drum arrangement from the notes", "AITrio" },
        { "drums_ai", "Drum Pattern", true, "Generates AI drum patterns from the notes", "AIDrums" },
    } };
    return methods;
}

int findVariationMethod (const juce::String& id)
{
    const auto& methods = getVariationMethods();
    // The comparison is exact and case-sensitive: "mirror" gives 7, "Mirror" gives -1.
    for (int i = 0; i < numVariationMethods; ++i)
        if (id == methods[(size_t) i].id)
            return i;
    return -1;
}

juce::String getVariationFileTag (const juce::String& id)
{
    const auto index = findVariationMethod (id);
    // The index is tested before the cast, as -1 would become a huge subscript.
    return index < 0 ? id : juce::String (getVariationMethods()[(size_t) index].fileTag);
}

juce::String getMethodDisplayName (const juce::String& id)
{
    const auto index = findVariationMethod (id);
    // The label is translated at each call, so a change of language shows the next time.
    return index < 0 ? id : TRANS (getVariationMethods()[(size_t) index].label);
}
