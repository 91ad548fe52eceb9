// Placeholder bodies until the Genre Wizard lands (replaced whole).
#include "ui/genres/editor/GenreEditorPanel.h"
#include "ui/genres/wizard/GenreWizardPanel.h"

void GenreEditorPanel::createWizard() {}
void GenreEditorPanel::startWizardScan() {}
void GenreEditorPanel::applyWizardScanResult (GenreWizardScanResult&&) {}
