#include "analysis/harmony/ChordSymbols.h"

#include "analysis/harmony/ChordDetector.h"
#include "foundation/music/MusicTables.h"

#include <gtest/gtest.h>

namespace chord_symbols_test
{
using namespace MidiAlgorithms;

TEST (ChordSymbols, ReadAsLeadSheetNames)
{
    const struct
    {
        int root;
        const char* quality;
        const char* symbol;
    } cases[] {
        { 0, "Major", "C" },          { 4, "Minor", "Em" },         { 7, "Dom7", "G7" },
        { 5, "Major7", "Fmaj7" },     { 5, "Maj7", "Fmaj7" },       { 9, "Minor7", "Am7" },
        { 9, "Min7", "Am7" },         { 11, "Diminished", "Bdim" }, { 11, "Dim", "Bdim" },
        { 11, "Min7b5", "Bm7b5" },    { 11, "HalfDim7", "Bm7b5" },  { 1, "Augmented", "C#aug" },
        { 2, "Sus4", "Dsus4" },       { 2, "7sus4", "D7sus4" },     { 6, "MinAdd9", "F#m(add9)" },
        { 10, "5", "A#5" },           { 3, "MinMaj7", "D#m(maj7)" }, { -1, "Major", "B" },
        // A chord the detector could not name is marked so: its root alone
        // would read as a major chord, the detector's word as "DUnknown".
        { 2, "Unknown", "D?" },       { 14, "unknown", "D?" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (chordSymbol (c.root, c.quality), juce::String (c.symbol)) << c.quality;
}

TEST (ChordSymbols, EveryQualityEitherDetectorNamesHasASuffix)
{
    // A quality added to a table without a suffix would come back whole
    // ("EMinor"-like labels): every name either detector gives has one.
    juce::StringArray names;
    for (const auto& entry : corvane::MusicTables::chordQualities())
        names.add (entry.first);
    for (const auto& shape : ChordDetector::chordDetectionTemplates())
        names.add (shape.name);
    ASSERT_GT (names.size(), 20);

    // Lead-sheet suffixes have no capitals ("m", "maj7", "7sus4"); a name
    // that came back as it is would ("Minor", "HalfDim7").
    for (const auto& name : names)
    {
        const auto suffix = chordSymbolSuffix (name);
        EXPECT_TRUE (suffix.containsOnly ("abdgijmsu0123456789()")) << name << " reads \"" << suffix << "\"";
        EXPECT_LE (suffix.length(), 7) << name;
    }
    EXPECT_EQ (chordSymbolSuffix ("Quartal"), "Quartal") << "a name no detector gives stays as it is";
}
} // namespace chord_symbols_test
