// Placeholder bodies until the Test count lands (replaced whole).
#include "ui/genres/editor/GenreEditorPanel.h"
#include "ui/genres/test/GenreTestCount.h"

void GenreEditorPanel::startTest() {}
void GenreEditorPanel::showTestResults (const GenreTestCountResult&) {}
