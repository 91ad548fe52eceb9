// The pure rules of the results: row columns, tile columns, saved names and
// the MidiStack row of a sent result.

#include "ui/variations/cards/ResultRowColumns.h"
#include "ui/variations/cards/VariationResultsList.h"

#include <gtest/gtest.h>

TEST (ResultRowColumns, ARowKeepsItsFixedColumnsAndSqueezesPreviewAndNameFirst)
{
    const auto row = computeResultRowColumns ({ 0, 0, 500, 42 });
    EXPECT_EQ (row.play, juce::Rectangle<int> (6, 0, 28, 42));
    EXPECT_EQ (row.drag, juce::Rectangle<int> (468, 0, 26, 42)) << "Drag is rightmost, 6 px in";
    EXPECT_EQ (row.sel.getRight() + 4, row.drag.getX());
    EXPECT_EQ (row.src.getWidth(), 26);
    EXPECT_EQ (row.preview.getX(), 38);
    EXPECT_EQ (row.preview.getWidth(), 108);
    EXPECT_EQ (row.nameMethod.getX(), 150);
    EXPECT_EQ (row.nameMethod.getRight() + 4, row.src.getX());

    // 300 px leave 36 px for Preview and Name / Method together: Preview takes them.
    const auto narrow = computeResultRowColumns ({ 0, 0, 300, 42 });
    EXPECT_EQ (narrow.preview.getWidth(), 36);
    EXPECT_EQ (narrow.nameMethod.getWidth(), 0);

    const auto none = computeResultRowColumns ({ 0, 0, 5, 42 });
    EXPECT_EQ (none.drag.getWidth() + none.play.getWidth() + none.preview.getWidth(), 0);
}

TEST (ResultRowColumns, TilesGoTwoAbreastFrom408Pixels)
{
    EXPECT_EQ (numResultTileColumns (407), 1);
    EXPECT_EQ (numResultTileColumns (408), 2);
}

TEST (ResultRowColumns, SavedNamesJoinStemTagAndLabel)
{
    EXPECT_EQ (makeVariationSaveName ("/music/My.Song.mid", "MelodyVariationY", "2"),
               "My.Song_MelodyVariationY_2.mid");
    EXPECT_EQ (makeVariationSaveName ("/music/a.b/Riff", "mirror", {}), "Riff_mirror.mid")
        << "a dot in a folder's name is no extension";
}

TEST (ResultRowColumns, ASentResultGoesToItsMethodsRowOrToTheSourcesRoleTheDrumsOnlyForDrumsAndTheBassOnlyForABass)
{
    struct Case
    {
        const char* algorithm;
        const char* roles;
        int row;
    };
    // A source of drums alone keeps the drum row; one whose kit plays beside
    // pitched parts goes to its first pitched row, never to the drums. A bass
    // part (with its drums at most) keeps the bass row; a song's or an
    // arrangement's bass does not take the whole file there.
    for (const auto& c : { Case { "shrinkexpand", "bass;drums", 1 }, Case { "shrinkexpand", "drums;bass", 1 },
                           Case { "mirror", "drums;bass;chord;melody;song", 2 }, Case { "mirror", "bass;melody", 3 },
                           Case { "mirror", "drums;bass;song", 3 }, Case { "mirror", "Bass", 1 },
                           Case { "mirror", "drums;Melody", 3 },
                           Case { "shrinkexpand", "Drums", 0 },
                           Case { "mirror", "drums; Song", 3 },
                           Case { "mirror", "texture; Pad", 2 }, Case { "shrinkexpand", "", 3 },
                           Case { "trio_ai", "arpeggios", 3 }, Case { "bassfromchord", "drums", 1 },
                           Case { "drums_ai", "bass", 0 }, Case { "melody_ai_chords", "drums", 3 } })
        EXPECT_EQ (stackRowForResult (c.algorithm, c.roles), c.row) << c.algorithm << " " << c.roles;
}
