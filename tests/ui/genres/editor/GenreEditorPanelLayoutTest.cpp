// The genre editor's layout after resized and its painting, headless.

#include "ui/genres/editor/GenreEditorFixture.h"

using GenreEditorPanelLayout = GenreEditorFixture;

// The numbers follow from the card, which is 760 by 520 at (220, 140) in a 1200 by 800 editor.
// With 10 pixels inside its edges, the list starts at x 230 and ends at y 650, and the form column
// ends at x 970.
TEST_F (GenreEditorPanelLayout, A1200By800EditorPlacesTheColumnsAndTheBottomRow)
{
    openPanel (1200, 800);
    EXPECT_EQ (panel->genreList.getBounds(), juce::Rectangle<int> (230, 240, 296, 410));
    EXPECT_EQ (panel->wizardButton.getBounds(), juce::Rectangle<int> (232, 152, 292, 36));
    EXPECT_EQ (panel->addButton.getBounds(), juce::Rectangle<int> (234, 194, 140, 32));
    EXPECT_EQ (panel->deleteButton.getBounds(), juce::Rectangle<int> (382, 194, 140, 32));
    EXPECT_EQ (panel->helpButton.getBounds(), juce::Rectangle<int> (948, 150, 22, 22));
    EXPECT_EQ (panel->enabledLabel.getBounds(), juce::Rectangle<int> (536, 160, 150, 30));
    EXPECT_EQ (panel->nameField.getBounds(), juce::Rectangle<int> (686, 200, 200, 30));
    // The row has 970 - 686 = 284 pixels. Eleven gaps of 4 leave 240, so each of the twelve
    // swatches is 20 wide and the second starts at 686 + 20 + 4 = 710.
    EXPECT_EQ (panel->colourSwatches[1]->getBounds(), juce::Rectangle<int> (710, 240, 20, 30));
    EXPECT_EQ (panel->saveButton.getBounds(), juce::Rectangle<int> (872, 622, 96, 26));
    EXPECT_EQ (panel->closeButton.getBounds(), juce::Rectangle<int> (767, 622, 96, 26));
    EXPECT_EQ (panel->testButton.getBounds(), juce::Rectangle<int> (662, 622, 96, 26));
    EXPECT_EQ (panel->keywordsTab.getX(), 536);
    EXPECT_EQ (panel->keywordsLabel.getBounds().getX(), 536);
    EXPECT_EQ (panel->keywordAddButton.getRight(), 970);
    EXPECT_EQ (panel->previewViewport.getBottom(), 610);

    EXPECT_TRUE (panel->keywordField.isVisible());
    EXPECT_FALSE (panel->folderField.isVisible());
    // Tab 1 is the folders tab. Both tabs use the same area of the form, so switching must hide
    // the keyword controls as well as show the folder ones.
    panel->setActiveTab (1);
    EXPECT_FALSE (panel->keywordField.isVisible());
    EXPECT_FALSE (panel->keywordChipViewport.isVisible());
    EXPECT_TRUE (panel->folderField.isVisible());
    EXPECT_TRUE (panel->browseButton.isVisible());
    EXPECT_TRUE (panel->pinnedChipViewport.isVisible());
    EXPECT_EQ (panel->browseButton.getBounds().getRight(), 970);
    EXPECT_TRUE (panel->foldersTab.isAccent());
    EXPECT_FALSE (panel->keywordsTab.isAccent());

    // The flag is set directly, so the layout has to be run by hand to apply it. The wizard
    // replaces the form, while the genre list stays in view.
    panel->wizardVisible = true;
    panel->updateLayout();
    EXPECT_FALSE (panel->saveButton.isVisible());
    EXPECT_FALSE (panel->helpButton.isVisible());
    EXPECT_FALSE (panel->colourSwatches[0]->isVisible());
    EXPECT_TRUE (panel->genreList.isVisible());
}

TEST_F (GenreEditorPanelLayout, TheColourSwatchesAndTheBrowseButtonStayInTheFormColumn)
{
    openPanel (1200, 800);
    // Left edge and width of the form column, which ends at x 970.
    const auto columnRight = 536 + 434;
    const auto& swatches = panel->colourSwatches;
    ASSERT_EQ (swatches.size(), 12u);
    EXPECT_EQ (swatches.front()->getX(), 686);
    EXPECT_LE (swatches.back()->getRight(), columnRight);
    for (size_t i = 1; i < swatches.size(); ++i)
    {
        EXPECT_EQ (swatches[i]->getWidth(), swatches[0]->getWidth());
        EXPECT_EQ (swatches[i]->getX() - swatches[i - 1]->getRight(), 4);
    }
    EXPECT_GT (swatches[0]->getWidth(), 0);

    // The button shows "Browse..." whole; the path field takes what is left.
    panel->setActiveTab (1);
    // Measured with the font the width is expected to allow for, plus 26 pixels around the text,
    // so the check holds whatever typeface the machine supplies.
    const auto textW = juce::Font (13.0f, juce::Font::bold).getStringWidthFloat (panel->browseButton.getButtonText());
    EXPECT_GE ((float) panel->browseButton.getWidth(), textW + 26.0f);
    EXPECT_EQ (panel->browseButton.getRight(), columnRight);
    EXPECT_EQ (panel->folderField.getX(), 536);
    EXPECT_EQ (panel->folderField.getRight(), panel->browseButton.getX() - 4);
}

TEST_F (GenreEditorPanelLayout, ANarrowEditorGivesTheListTheWholeWidth)
{
    // The card keeps a margin of 34 on each side, so it is 320 - 68 = 252 wide. Less 10 at each
    // edge, the list gets 232 from x 44 and nothing is left for the form.
    openPanel (320, 500);
    EXPECT_EQ (panel->genreList.getX(), 44);
    EXPECT_EQ (panel->genreList.getWidth(), 232);
    EXPECT_EQ (panel->nameField.getWidth(), 0);
}

TEST_F (GenreEditorPanelLayout, PaintsTheVeilTheCardAndTheListRows)
{
    openPanel (1200, 800);
    // Cleared to transparent, so the alpha values read below come from paint alone.
    juce::Image image (juce::Image::ARGB, 1200, 800, true);
    {
        juce::Graphics g (image);
        panel->paint (g);
    }
    EXPECT_EQ (image.getPixelAt (10, 10).getAlpha(), 0x94);
    // Between the card's left edge at 220 and the list at 230, so this is the card's own
    // background.
    EXPECT_EQ (image.getPixelAt (225, 400), juce::Colour (0xff2a2a2a));
    EXPECT_EQ (image.getPixelAt (700, 130).getAlpha(), 0x94);  // above the card

    auto& genre = panel->genres.front();
    genre.enabled = false;
    // Set by hand, because the row takes its count from this map; five digits also exercise the
    // wider count column.
    panel->genreFileCounts[genre.name] = 12345;
    juce::Image row (juce::Image::ARGB, 296, 30, true);
    {
        juce::Graphics g (row);
        panel->paintListBoxItem (0, g, 296, 30, true);
    }
    // A point in the row away from dot and text, where a selected row shows its background.
    EXPECT_EQ (row.getPixelAt (21, 2), juce::Colour (0xff1d1d1d));
    EXPECT_EQ (row.getPixelAt (13, 15), juce::Colour (genre.color));
    // The mark at the right end tells the enabled state: grey here, green once the genre is
    // enabled below.
    EXPECT_EQ (row.getPixelAt (285, 15), juce::Colour (0xff5a5a5a));
    genre.enabled = true;
    juce::Image plain (juce::Image::ARGB, 296, 30, true);
    {
        juce::Graphics g (plain);
        panel->paintListBoxItem (0, g, 296, 30, false);
    }
    // The same point as in the selected row: an unselected row leaves its background unpainted.
    EXPECT_EQ (plain.getPixelAt (21, 2).getAlpha(), 0);
    EXPECT_EQ (plain.getPixelAt (285, 15), juce::Colour (0xff4caf50));
}
