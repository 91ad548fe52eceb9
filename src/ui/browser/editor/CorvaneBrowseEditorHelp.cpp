// CorvaneBrowseEditor: the header's help chip and the help overlay it opens.
// The overlay lies inside the content, in the logical coordinates of the
// areas it outlines (so it follows the UI scale), is modal, and the window
// owns it until its modal state ends. Every layout pass hands it the areas
// again. Its two hooks reach the window through the destroyed flag and a
// weak reference, tested first. Message thread only.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "ui/browser/editor/EditorAsync.h"

void CorvaneBrowseEditor::buildHelpChip()
{
    helpChip.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    helpChip.setTooltip (juce::translate ("Help"));
    helpChip.setTitle ("Help");
    helpChip.onClick = [this] { showHelpOverlay(); };
    content.addAndMakeVisible (helpChip);
}

void CorvaneBrowseEditor::showHelpOverlay()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (helpOverlay != nullptr || destroyedFlag->load())
        return;

    helpOverlay = std::make_unique<HelpOverlay>();
    auto& overlay = *helpOverlay;

    overlay.onClose = guardedEditorHook (*this, destroyedFlag, [] (CorvaneBrowseEditor& editor) { editor.closeHelpOverlay(); });
    // The DAW setup's call-out opens once the overlay has let go of the
    // keyboard and the mouse.
    overlay.onOpenDawSetup = guardedEditorHook (*this, destroyedFlag, [] (CorvaneBrowseEditor& editor) {
        editor.closeHelpOverlay();
        postToEditorIfAlive (editor, editor.getDestroyedFlag(),
                             [] (CorvaneBrowseEditor& shown) { shown.showDawSetupPanel(); });
    });

    // Only the overlay still in the slot empties it.
    showModalOverWindow (
        overlay,
        [] (CorvaneBrowseEditor& editor, juce::Component& shown, int) {
            if (editor.helpOverlay.get() == &shown)
                editor.helpOverlay.reset();
        },
        &content);
    placeHelpOverlay();
}

void CorvaneBrowseEditor::closeHelpOverlay()
{
    if (helpOverlay != nullptr && helpOverlay->isCurrentlyModal (false))
        helpOverlay->exitModalState (0);
}

void CorvaneBrowseEditor::placeHelpOverlay()
{
    if (helpOverlay == nullptr)
        return;
    const auto areas = getHelpAreas();
    helpOverlay->setBounds (content.getLocalBounds());
    helpOverlay->setAnchors (areas.headerArea, areas.leftArea, areas.browserArea, areas.drawerArea, areas.collectionsHeaderY);
    helpOverlay->toFront (false);
}
