// The genre editor as the window opens it: from the Collections header's
// "Genres" button, from a genre row's "Edit..." or double click, and with its
// Genre Wizard from the By Genre header's menu. The panel lies over the whole
// window in its own slot, modal; ending its modal state empties the slot.
#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "master/CorvaneMasterProcessor.h"
#include "master/library/MasterLibrary.h"
#include "ui/genres/editor/GenreEditorPanel.h"

GenreEditorPanel* CorvaneBrowseEditor::showGenreEditor()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (genreEditorSlot != nullptr)
        return nullptr;
    auto panel = std::make_unique<GenreEditorPanel> (processor->library().getGenreManager(), *processor);
    auto* shown = panel.get();
    shown->onGenresSaved = guardedEditorHook (*this, destroyedFlag, [] (CorvaneBrowseEditor& editor) {
        editor.rebuildCollectionsModel();
        editor.refreshGenreColours();
        editor.refreshFiles();
        editor.updateFolderButtons();
    });
    showOverlayInSlot (&CorvaneBrowseEditor::genreEditorSlot, std::move (panel));
    return shown;
}

void CorvaneBrowseEditor::openGenreWizard()
{
    if (auto* panel = showGenreEditor())
        panel->openWizard();
}

void CorvaneBrowseEditor::editCollection (const juce::String& genreName)
{
    auto* panel = showGenreEditor();
    if (panel != nullptr && genreName.isNotEmpty())
    {
        panel->selectGenreByName (genreName);
        if (panel->selectedIndex >= 0)
            panel->genreList.scrollToEnsureRowIsOnscreen (panel->selectedIndex);
    }
}

GenreEditorPanel* CorvaneBrowseEditor::getGenreEditorPanel() const noexcept
{
    return dynamic_cast<GenreEditorPanel*> (genreEditorSlot.get());
}
