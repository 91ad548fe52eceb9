// The names of transformed copies: octave and semitone texts, key-shift suffixes.

#include "ui/inspector/actions/TransformedFileName.h"

#include <gtest/gtest.h>

namespace transformed_file_name_test
{
// The octave part rounds towards zero and the rest keeps the same sign: -13 gives -1 octave and -1
// st, not -2 octaves and +11 st. A part that is zero is left out, and "octave" turns plural from
// two on in either direction.
TEST (TransformedFileName, transpositionReadsAsOctavesAndSemitones)
{
    const struct { int semitones; const char* name; } cases[] = {
        { 0, "Song" },
        { 14, "Song +1 octave +2 st" },
        { -13, "Song -1 octave -1 st" },
        { -24, "Song -2 octaves" },
        { 24, "Song +2 octaves" },
        { 5, "Song +5 st" },
        { -5, "Song -5 st" },
    };
    for (const auto& c : cases)
    {
        TransformChain chain;
        chain.semitones = c.semitones;
        EXPECT_EQ (buildTransformedFileName ("Song", chain, "major"), c.name) << c.semitones;
    }
}

TEST (TransformedFileName, keyShiftSuffixesFollowTheAlgorithmAndMode)
{
    TransformChain quantize;
    quantize.keyShift.enabled = true;
    quantize.keyShift.algorithm = 1;
    quantize.keyShift.targetRoot = 2;
    quantize.keyShift.foreignNotesMode = "constrain";
    // This algorithm names only the target, root 2 being D, followed by the scale and the mode.
    EXPECT_EQ (buildTransformedFileName ("A", quantize, "major"), "A_D_Major__Constrain");
    quantize.keyShift.foreignNotesMode = "keep";
    // With "keep" the chain counts as inactive although keyShift.enabled is still true, so the
    // copy's name gets no suffix.
    EXPECT_EQ (buildTransformedFileName ("A", quantize, "major"), "A");
    EXPECT_FALSE (quantize.isActive());

    TransformChain move;
    move.keyShift.enabled = true;
    move.keyShift.algorithm = 0;
    move.keyShift.sourceRoot = 9;
    move.keyShift.targetRoot = 0;
    move.keyShift.transposeScaleMode = "keep";
    // The first A is the file's name, the second is source root 9. Root 0 is C.
    EXPECT_EQ (buildTransformedFileName ("A", move, "major"), "A_A_to_C");
    move.keyShift.transposeScaleMode = "filter";
    // Filtering depends on the scale, so target root, scale and mode follow the two roots.
    EXPECT_EQ (buildTransformedFileName ("A", move, "major"), "A_A_to_C_C_major__filter");

    // The switch outranks the roots and mode that are still set.
    move.keyShift.enabled = false;
    EXPECT_EQ (buildTransformedFileName ("A", move, "major"), "A");
}

// A sharp is written as "s", so root 1 is "Cs" without a "#". Roots outside 0 to 11 go to the
// nearest end: -3 gives C and 40 gives B.
TEST (TransformedFileName, rootNamesAreSafeInFileNamesAndClamped)
{
    EXPECT_EQ (fileSafeRootName (1), "Cs");
    EXPECT_EQ (fileSafeRootName (10), "As");
    EXPECT_EQ (fileSafeRootName (-3), "C");
    EXPECT_EQ (fileSafeRootName (40), "B");
}
} // namespace transformed_file_name_test
