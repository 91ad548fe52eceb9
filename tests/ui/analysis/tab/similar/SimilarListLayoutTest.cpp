/*
 * Checks the similar list's row geometry and score text by calling SimilarListLayout directly on
 * plain rectangles and records, so the expected pixels and strings are exact.
 */
#include "ui/analysis/tab/similar/SimilarListLayout.h"

#include <gtest/gtest.h>

namespace corvane_similar_list_layout_test
{
TEST (SimilarListLayout, NarrowRowsDropPreviewAndMatchBar)
{
    for (const bool duplicates : { false, true })
    {
        const auto wide = SimilarListLayout::computeRowLayout ({ 0, 0, 600, 44 }, duplicates);
        EXPECT_EQ (wide.play.getWidth(), 26);
        EXPECT_EQ (wide.preview.getWidth(), 84);
        EXPECT_EQ (wide.keyTempo.getWidth(), 100);
        EXPECT_EQ (wide.match.isEmpty(), duplicates);
        EXPECT_EQ (wide.explorer.isEmpty(), ! duplicates);
        // Left inset 6, play 26, gap 8, preview 84, gap 8: the name starts at 132.
        EXPECT_EQ (wide.name.getX(), 6 + 26 + 8 + 84 + 8);
        // The name must end before its right neighbour, which is the tempo column when duplicates
        // have no match bar.
        EXPECT_LE (wide.name.getRight(), (duplicates ? wide.keyTempo : wide.match).getX());

        const auto narrow = SimilarListLayout::computeRowLayout ({ 0, 0, 311, 44 }, duplicates);
        EXPECT_TRUE (narrow.preview.isEmpty());
        EXPECT_TRUE (narrow.match.isEmpty());
    }
    const auto wide = SimilarListLayout::computeRowLayout ({ 0, 0, 600, 44 }, false);
    EXPECT_EQ (wide.match, juce::Rectangle<int> (wide.match.getX(), 18, 80, 8));
    EXPECT_EQ (wide.showInBrowser.getRight(), 594);
}

TEST (SimilarListLayout, ScoreBreakdownListsOnlyComputedParts)
{
    CorvaneDatabase::SimilarFileRecord r;
    EXPECT_EQ (SimilarListLayout::scoreBreakdownText (r), "") << "metadata fallback: no scores";
    r.melodySimilarity = 0.804f;
    // A score above 1 is capped at 100%; 0.804 rounds to 80%.
    r.rhythmSimilarity = 1.3f;
    EXPECT_EQ (SimilarListLayout::scoreBreakdownText (r), juce::String::fromUTF8 ("Melody 80% \xc2\xb7 Rhythm 100%"));
    // Zero counts as a computed score and is listed; a part left at the record's default is
    // omitted.
    r.chordSimilarity = 0.0f;
    EXPECT_TRUE (SimilarListLayout::scoreBreakdownText (r).endsWith ("Chords 0%"));
    EXPECT_EQ (SimilarListLayout::similarityModeName (9), "Arpeggios");
}
} // namespace corvane_similar_list_layout_test
