// The genre editor over a real processor: what it shows when it opens, the
// working copy, and what Save, Discard and Cancel leave behind.

#include "ui/genres/editor/GenreEditorFixture.h"

TEST (GenreColorPalette, HoldsTheTwelveColoursInTheirOrder)
{
    const auto& palette = genreColorPalette();
    ASSERT_EQ (palette.size(), 12u);
    EXPECT_EQ (palette[3], 0xffef5350u);
    EXPECT_EQ (palette.front(), 0xffe91e63u);
    EXPECT_EQ (palette.back(), 0xffffa726u);
}

using GenreEditorPanelOpen = GenreEditorFixture;

TEST_F (GenreEditorPanelOpen, ListsTheCatalogueSelectsTheFirstGenreAndFillsTheForm)
{
    openPanel();
    const auto catalogue = processor->library().getGenreManager().getGenres();
    ASSERT_FALSE (catalogue.empty());
    ASSERT_EQ (panel->genres.size(), catalogue.size());
    EXPECT_EQ (panel->savedGenres.size(), catalogue.size());
    EXPECT_EQ (panel->genreList.getModel()->getNumRows(), (int) catalogue.size());
    EXPECT_EQ (panel->selectedIndex, 0);
    EXPECT_EQ (panel->genreList.getSelectedRow(), 0);
    EXPECT_EQ (panel->nameField.getText(), catalogue.front().name);
    EXPECT_EQ (panel->enabledToggle.getToggleState(), catalogue.front().enabled);
    EXPECT_EQ ((int) panel->keywordChips.size(), catalogue.front().keywords.size());
    for (const auto& g : catalogue)
        EXPECT_EQ (panel->genreFileCounts.count (g.name), 1u) << g.name;

    int marked = 0;
    for (auto& swatch : panel->colourSwatches)
        marked += swatch->selected && swatch->colour == catalogue.front().color ? 1 : 0;
    EXPECT_EQ (panel->colourSwatches.size(), 12u);
    EXPECT_LE (marked, 1);

    EXPECT_FALSE (panel->dirty);
    EXPECT_FALSE (panel->saveButton.isEnabled());
    EXPECT_EQ (panel->saveButton.getButtonText(), "Save");

    // Stacking: the list buttons lowest, Save, Test and Close on top.
    EXPECT_EQ (panel->getIndexOfChildComponent (&panel->addButton), 0);
    EXPECT_EQ (panel->getIndexOfChildComponent (&panel->deleteButton), 1);
    EXPECT_EQ (panel->getIndexOfChildComponent (&panel->genreList), 2);
    EXPECT_EQ (panel->getIndexOfChildComponent (&panel->closeButton), panel->getNumChildComponents() - 1);
    EXPECT_LT (panel->getIndexOfChildComponent (&panel->helpButton), panel->getIndexOfChildComponent (&panel->saveButton));
}
