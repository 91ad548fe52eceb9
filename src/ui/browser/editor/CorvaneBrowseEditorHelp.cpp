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
    content.addAndMakeVisible (overlay);
    placeHelpOverlay();
    overlay.toFront (true);
    overlay.grabKeyboardFocus();

    const juce::Component::SafePointer<CorvaneBrowseEditor> safe (this);
    overlay.onClose = [safe, flag = destroyedFlag] {
        if (flag->load() || safe == nullptr)
            return;
        safe->closeHelpOverlay();
    };
    // The DAW setup's call-out opens once the overlay has let go of the
    // keyboard and the mouse.
    overlay.onOpenDawSetup = [safe, flag = destroyedFlag] {
        if (flag->load() || safe == nullptr)
            return;
        safe->closeHelpOverlay();
        postToEditorIfAlive (*safe, flag, [] (CorvaneBrowseEditor& editor) { editor.showDawSetupPanel(); });
    };

    overlay.enterModalState (
        true,
        juce::ModalCallbackFunction::create (
            [safe, flag = destroyedFlag, shown = juce::Component::SafePointer<juce::Component> (&overlay)] (int) {
                if (flag->load() || safe == nullptr)
                    return;
                if (shown != nullptr && safe->helpOverlay.get() == shown.getComponent())
                    safe->helpOverlay.reset();
            }),
        false);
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
    helpOverlay->setAnchors (areas.headerArea, areas.leftArea, areas.browserArea, areas.drawerArea, areas.sectionDividerY);
    helpOverlay->toFront (false);
}
