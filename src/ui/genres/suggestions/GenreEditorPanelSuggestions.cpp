// Placeholder bodies until the keyword suggestions land (replaced whole).
#include "ui/genres/editor/GenreEditorPanel.h"
#include "ui/genres/suggestions/GenreSuggestions.h"

void GenreEditorPanel::createSuggestions() {}
int GenreEditorPanel::suggestionsContentHeight() const { return 30; }
void GenreEditorPanel::startSuggestionsScan() {}
void GenreEditorPanel::applySuggestionsScanResult (GenreSuggestionsScanResult&&) {}
void GenreEditorPanel::refreshSuggestionMatches() {}
void GenreEditorPanel::addSuggestionAsKeyword (int) {}
void GenreEditorPanel::repaintSuggestionsHeader() {}
