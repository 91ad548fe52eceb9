// Placeholder bodies until the pinned folders land (replaced whole).
#include "ui/genres/editor/GenreEditorPanel.h"

void GenreEditorPanel::validatePinFolder (const juce::String&) {}
void GenreEditorPanel::addPinnedFolderFromField() {}
void GenreEditorPanel::browseForPinFolder() {}
void GenreEditorPanel::removePinnedFolder (int) {}
void GenreEditorPanel::rebuildPinnedFolderChips() {}
void GenreEditorPanel::updateMatchingFolders() {}
bool GenreEditorPanel::isSelectedGenreModified() const { return false; }
