// CorvaneBrowseEditor: the overlays and dialogs of the file actions.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

// Bodies filled by the next commit.
void CorvaneBrowseEditor::showMessageOverlay (juce::String, juce::String) {}
void CorvaneBrowseEditor::showConfirmOverlay (juce::String, juce::String, juce::String, std::function<void()>) {}
void CorvaneBrowseEditor::showRenameFileDialog (FileActionEntry) {}
void CorvaneBrowseEditor::showChangeKeyDialog (std::vector<FileActionEntry>) {}
void CorvaneBrowseEditor::showChangeBpmDialog (std::vector<FileActionEntry>) {}
void CorvaneBrowseEditor::showFileTypeOverlay (std::vector<FileActionEntry>, bool) {}
void CorvaneBrowseEditor::confirmDeleteFiles (std::vector<FileActionEntry>) {}
