// Placeholder bodies until the editor's own parts land (replaced whole).
#include "ui/genres/editor/GenreEditorPanel.h"

#include "ui/genres/suggestions/GenreSuggestions.h"
#include "ui/genres/test/GenreTestCount.h"
#include "ui/genres/wizard/GenreWizardPanel.h"

GenreEditorPanel::GenreEditorPanel (GenreManager& catalogue, CorvaneMasterProcessor& owner)
    : genreManager (catalogue), processor (owner)
{
    createWizard();
    createSuggestions();
}

GenreEditorPanel::~GenreEditorPanel()
{
    destroyedFlag->store (true);
    ++*suggestionsGeneration;
    ++*wizardGeneration;
    ++*testGeneration;
    jobThreads.joinAll();
}

void GenreEditorPanel::openWizard() {}
void GenreEditorPanel::selectGenreByName (const juce::String&) {}
void GenreEditorPanel::paint (juce::Graphics&) {}
void GenreEditorPanel::resized() {}
bool GenreEditorPanel::keyPressed (const juce::KeyPress&) { return false; }
int GenreEditorPanel::getNumRows() { return (int) genres.size(); }
void GenreEditorPanel::paintListBoxItem (int, juce::Graphics&, int, int, bool) {}
void GenreEditorPanel::selectedRowsChanged (int) {}
void GenreEditorPanel::commitFormToSelectedGenre() {}
void GenreEditorPanel::loadSelectedGenreIntoForm() {}
void GenreEditorPanel::refreshGenreCounts() {}
void GenreEditorPanel::markDirty() { dirty = true; }
void GenreEditorPanel::addGenre() {}
void GenreEditorPanel::confirmDeleteGenre() {}
bool GenreEditorPanel::saveGenres() { return false; }
void GenreEditorPanel::confirmDiscardChanges() {}
void GenreEditorPanel::toggleGenreWizard() {}
void GenreEditorPanel::setSelectedColor (juce::uint32) {}
void GenreEditorPanel::addKeywordFromField() {}
void GenreEditorPanel::removeKeyword (int) {}
void GenreEditorPanel::rebuildKeywordChips() {}
void GenreEditorPanel::setActiveTab (int) {}
void GenreEditorPanel::updateLayout() {}
void GenreEditorPanel::showHelp() {}

const std::vector<juce::uint32>& genreColorPalette()
{
    static const std::vector<juce::uint32> palette { 0xffe91e63, 0xff9c27b0, 0xff42a5f5, 0xffef5350, 0xff66bb6a, 0xffffca28,
                                                     0xffff7043, 0xff78909c, 0xff26c6da, 0xff8d6e63, 0xffab47bc, 0xffffa726 };
    return palette;
}
