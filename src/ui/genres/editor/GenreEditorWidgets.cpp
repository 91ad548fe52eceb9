// Placeholder bodies until the widgets land (replaced whole).
#include "ui/genres/editor/GenreEditorWidgets.h"

void GenreColorSwatch::paint (juce::Graphics&) {}
void GenreColorSwatch::mouseDown (const juce::MouseEvent&) {}
void GenreKeywordChip::paint (juce::Graphics&) {}
void GenreKeywordChip::mouseDown (const juce::MouseEvent&) {}
void GenrePinnedFolderChip::paint (juce::Graphics&) {}
void GenrePinnedFolderChip::mouseDown (const juce::MouseEvent&) {}
void GenreMatchingFoldersPreview::paint (juce::Graphics&) {}
