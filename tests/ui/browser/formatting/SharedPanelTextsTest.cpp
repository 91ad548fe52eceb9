/*
 * Checks the texts and small drawings that the browser's panels share, from algorithm names and
 * mapping actions to file types, rating stars and the section title font. The text tests run
 * tables of inputs against exact strings. The star test paints into an in-memory image and reads
 * pixels back. The installed language is shared state, so the mapping test chooses the language it
 * needs and ends by installing English again.
 */
#include "ui/browser/formatting/SharedPanelTexts.h"
#include "ui/browser/look/UiLanguage.h"

#include <gtest/gtest.h>

namespace shared_panel_texts_test
{
TEST (SharedPanelTexts, AlgorithmShortNamesMatchExactly)
{
    // The lookup is case-sensitive and falls back to the id itself: "trio_ai" becomes "AITrio",
    // while "TRIO_AI", "rhythm_transform" and the empty id come back unchanged.
    const std::pair<const char*, const char*> cases[] = {
        { "trio_ai", "AITrio" }, { "TRIO_AI", "TRIO_AI" }, { "drum_mutation", "DrumMut" },
        { "motifextractor", "MotifExtract" }, { "rhythm_transform", "rhythm_transform" }, { "", "" },
    };
    for (const auto& [id, name] : cases)
        EXPECT_EQ (algorithmShortName (id), name) << id;
}

TEST (SharedPanelTexts, MappingActionTexts)
{
    UiLanguage::installTranslations ("en");
    struct Case
    {
        int action, row, column;
        const char* text;
    };
    // The action decides which of row and column is used: with row 1 and column 2, action 1 gives
    // "Stack column 2" and action 2 gives "Stack row 1 mute". The codes 14 and -1 give an empty
    // text.
    const Case cases[] = {
        { 0, 0, 0, "Stack cell [0,0]" }, { 0, 3, 2, "Stack cell [3,2]" }, { 1, 1, 2, "Stack column 2" },
        { 2, 1, 2, "Stack row 1 mute" }, { 3, 3, 0, "Stack row 3 solo" }, { 4, 0, 3, "Stack column 3 fill" },
        { 5, 0, 0, "Stack stop" },       { 9, 0, 0, "Play / Stop" },      { 13, 0, 0, "Semitone Up" },
        { 14, 0, 0, "" },                { -1, 0, 0, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (describeMappingAction (c.action, c.row, c.column), c.text) << c.action;

    UiLanguage::installTranslations ("de");
    EXPECT_EQ (describeMappingAction (10, 0, 0), "Oktave runter");
    EXPECT_EQ (describeMappingAction (7, 0, 0), "Next File") << "navigation texts stay English";
    EXPECT_EQ (describeMappingAction (0, 3, 2), "Stack cell [3,2]") << "stack targets stay English";
    EXPECT_EQ (describeMappingAction (4, 0, 3), "Stack column 3 fill");
    // The checks above are EXPECTs, so this line is reached even after a mismatch and later tests
    // read English texts again.
    UiLanguage::installTranslations ("en");
}

TEST (SharedPanelTexts, FileTypesForDisplay)
{
    struct Case
    {
        // Entries are split at semicolons and trimmed, and blank ones are dropped. Known types get
        // their display name whatever their case, while "lead" passes through as it stands. If
        // nothing is left the text is "-", even with three tracks.
        const char* classification;
        int trackCount;
        // A drum file gets no "Song" entry, even with four tracks and 32 s of music.
        bool isDrum;
        double bars;
        int tempo;
        const char* text;
    };
    // Three tracks without a known length, or four at 120 BPM over 16 bars
    // (32 s), look like a song; one track never does.
    const Case cases[] = {
        { "drums; ;lead;", 1, false, 0.0, 0, "Drums, lead" },
        { "", 1, false, 0.0, 0, "-" },
        { " ;; ", 1, false, 0.0, 0, "-" },
        { "CHORD; Arpeggios ;plucks", 1, false, 0.0, 0, "Chord, Arp, Plucks" },
        { "melody;bass", 3, false, 0.0, 0, "Melody, Bass, Song" },
        { "pad;SONG", 3, false, 0.0, 0, "Pad, Song" },
        { "", 3, false, 0.0, 0, "-" },
        { "melody;bass", 4, false, 8.0, 120, "Melody, Bass" },
        { "melody", 4, false, 16.0, 120, "Melody, Song" },
        { "drums", 4, true, 16.0, 120, "Drums" },
    };
    for (const auto& c : cases)
    {
        CorvaneDatabase::BrowseRow row;
        row.classification = c.classification;
        row.trackCount = c.trackCount;
        row.isDrum = c.isDrum;
        // The row's duration holds bars, not seconds: 8 bars at 120 BPM are 16 s and add no
        // "Song", 16 bars are 32 s and do.
        row.duration = c.bars;
        row.tempo = c.tempo;
        EXPECT_EQ (formatFileTypesForDisplay (row), c.text) << c.classification << " / " << c.trackCount;
    }
}

// Paints one row of stars on construction and keeps the image for sampling. The integer division
// in the sample points rounds down: star 1 has its centre at x = 2 + 19 + 9 = 30, star 4 at 2 + 76
// + 9 = 87.
struct StarProbe
{
    // Starts out transparent, so alpha 0 means that nothing was painted at that pixel.
    juce::Image image { juce::Image::ARGB, 100, 24, true, juce::SoftwareImageType() };

    StarProbe (int rating, int hoverIndex, juce::Rectangle<int> area = { 0, 0, 100, 24 })
    {
        juce::Graphics g (image);
        paintRatingStars (g, area, rating, juce::Colour (0xff555555u), 0.42f, hoverIndex);
    }

    // The centre of star i in a 100 x 24 area: cells of 19 px from x = 2.
    juce::Colour centre (int i) const { return image.getPixelAt (2 + (i * 96) / 5 + 2 + 7, 12); }
    // The tip of star i: straight up from the centre at the outer radius.
    juce::Colour tip (int i) const { return image.getPixelAt (2 + (i * 96) / 5 + 2 + 7, 12 - 5); }
};

TEST (SharedPanelTexts, RatingStarsFillOutlineAndPreview)
{
    const juce::Colour gold (0xffffd700u);
    const auto translucentGold = juce::Colour (0x73ffd700u);

    // A rating above five paints as a full row.
    const StarProbe seven (7, -1);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (seven.centre (i), gold) << i;

    const StarProbe negative (-2, -1);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (negative.centre (i).getAlpha(), 0) << "outlined stars are hollow";
        EXPECT_GT (negative.tip (i).getAlpha(), 0) << "but their outline is drawn";
    }

    // Index 2 is the third star, the one that matches the rating of 3. Pointing at it hollows the
    // whole row instead of previewing a fill.
    const StarProbe onCurrent (3, 2);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (onCurrent.centre (i).getAlpha(), 0) << i;
    // The tip lies on a blended edge, so red is compared with blue rather than with the exact
    // gold; the neutral grey passed in would give no difference.
    EXPECT_GT (onCurrent.tip (2).getRed(), 0xc0);
    EXPECT_GT (onCurrent.tip (2).getRed() - onCurrent.tip (2).getBlue(), 0x40) << "the current star's outline is gold";

    const StarProbe preview (3, 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (preview.centre (i), gold) << i;
    for (int i = 3; i < 5; ++i)
        EXPECT_EQ (preview.centre (i), translucentGold) << i;

    // Areas too small for the stars must stay blank. The scan covers the whole image, so paint
    // outside the given area would be caught too.
    const StarProbe narrow (5, -1, { 0, 0, 8, 24 });
    const StarProbe tiny (5, -1, { 0, 0, 9, 5 });
    for (const auto* probe : { &narrow, &tiny })
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 100; ++x)
                ASSERT_EQ (probe->image.getPixelAt (x, y).getAlpha(), 0) << x << "," << y;
}

TEST (SharedPanelTexts, SectionTitleFont)
{
    const auto font = sectionTitleFont();
    EXPECT_EQ (font.getTypefaceName(), juce::Font::getDefaultMonospacedFontName());
    EXPECT_TRUE (font.isBold());
    EXPECT_FLOAT_EQ (font.getHeight(), 12.0f);
    // JUCE takes this as a proportion of the font height: 0.08 of 12 adds about 1 px per
    // character.
    EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), 0.08f);
}
} // namespace shared_panel_texts_test
