/*
 * Opens the prompt overlay over components that are not on the desktop and checks its layout, what
 * it copies and how it ends. The overlay is modal and is normally deleted by a later message, so
 * the tests hold it through a SafePointer and pump messages until that turns null. The clipboard
 * and the delayed call are replaced by recorders where copying is tested, which keeps the real
 * clipboard out and lets a test run the pause's end by hand. The last test is the exception to the
 * pumping: when the covered window is destroyed, the overlay has to be gone at once.
 */
#include "ui/settings/mcp/McpPromptOverlay.h"
#include "ui/settings/mcp/McpSetupPrompts.h"

#include "support/PumpUntil.h"

#include <gtest/gtest.h>

namespace McpPromptOverlayTest
{
using Overlay = juce::Component::SafePointer<McpPromptOverlay>;

// Ends a modal overlay the test left open and lets the modal manager delete it.
struct Closer
{
    Overlay overlay;
    // Also works when the test has already closed the overlay: the null pointer skips the first
    // step and the pump's condition holds at once. A Closer is declared after its window, so it
    // runs first and the overlay ends while the window still exists.
    ~Closer()
    {
        if (overlay != nullptr)
            overlay->exitModalState (0);
        corvane::test::pumpUntil ([this] { return overlay == nullptr; }, 5000);
    }
};

TEST (McpPromptOverlay, theIdeasListSitsLeftOfThePreviewOnAWideCardAndAboveItOnANarrowOne)
{
    struct Case
    {
        int width, height;
        bool listBeside;
    };
    // The width decides the arrangement: the 1000 pixel window puts the list beside the preview,
    // the 500 pixel one puts it above.
    for (const auto& c : { Case { 1000, 700, true }, Case { 500, 600, false } })
    {
        juce::Component window, inner;
        window.setSize (c.width, c.height);
        window.addAndMakeVisible (inner);
        // The overlay is requested from this small child, so the bounds checked below show that it
        // climbed to the top-level component instead of covering the child.
        inner.setBounds (10, 10, 100, 100);
        Closer closer { McpPromptOverlay::showPromptIdeas (&inner) };
        auto& overlay = *closer.overlay;

        EXPECT_EQ (overlay.getParentComponent(), &window) << "the overlay covers the top-level component";
        EXPECT_EQ (overlay.getBounds(), window.getLocalBounds());
        ASSERT_TRUE (overlay.isListMode());
        ASSERT_NE (overlay.getIdeasList(), nullptr);
        EXPECT_EQ (overlay.getIdeasList()->getSelectedRow(), 0);
        EXPECT_EQ (overlay.getPromptEditor().getText(), McpSetupPrompts::promptIdeaList()[0].prompt);

        // The card keeps a margin of 18 at the sides and 16 at the top and bottom. All positions
        // below are measured from this inner area, whatever size the card takes.
        const auto content = overlay.getCardBounds().reduced (18, 16);
        const auto list = overlay.getIdeasList()->getBounds();
        const auto editor = overlay.getPromptEditor().getBounds();
        // Side by side, a list starting at x ends at x + 240 and the editor starts at x + 250,
        // taking the rest of the width. Stacked, the list has the full width and the editor
        // follows 8 below it.
        if (c.listBeside)
        {
            EXPECT_EQ (list.getWidth(), 240);
            EXPECT_EQ (list.getX(), content.getX());
            EXPECT_EQ (editor.getX(), list.getRight() + 10);
            EXPECT_EQ (editor.getY(), list.getY());
            EXPECT_EQ (editor.getRight(), content.getRight());
        }
        else
        {
            EXPECT_EQ (list.getWidth(), content.getWidth());
            EXPECT_LE (list.getHeight(), 150);
            EXPECT_EQ (editor.getY(), list.getBottom() + 8);
        }

        // The buttons hang from the bottom right corner: the copy button in the corner, the close
        // button 8 to its left, and the editor ending 10 above them.
        const auto& copy = overlay.getCopyButton();
        const auto& close = overlay.getCloseButton();
        EXPECT_EQ (copy.getRight(), content.getRight());
        EXPECT_EQ (copy.getBottom(), content.getBottom());
        EXPECT_EQ (copy.getHeight(), 34);
        EXPECT_GE (copy.getWidth(), 120);
        EXPECT_EQ (close.getRight() + 8, copy.getX());
        EXPECT_GE (close.getWidth(), 80);
        EXPECT_EQ (editor.getBottom() + 10, copy.getY());
    }
}

TEST (McpPromptOverlay, copyTakesTheSelectedIdeaAndItsLabelReturnsOnceThePauseIsOver)
{
    juce::Component window;
    window.setSize (900, 700);
    Closer closer { McpPromptOverlay::showPromptIdeas (&window) };
    auto& overlay = *closer.overlay;
    juce::StringArray copied;
    // Holds the delayed calls with their times instead of running them, so the test decides when
    // the pause is over.
    std::vector<std::pair<int, std::function<void()>>> pending;
    overlay.setClipboardWriter ([&copied] (const juce::String& text) { copied.add (text); });
    overlay.setDelayedCall ([&pending] (int ms, std::function<void()> call) { pending.emplace_back (ms, std::move (call)); });

    overlay.getIdeasList()->selectRow (3);
    EXPECT_EQ (overlay.getPromptEditor().getText(), McpSetupPrompts::promptIdeaList()[3].prompt);
    // Makes the editor differ from the selected idea; with equal texts the test could not tell
    // which of the two was copied.
    overlay.getPromptEditor().setText ("something else", false);
    overlay.getCopyButton().triggerClick();
    // triggerClick only posts the click as a message, so nothing is copied until messages are
    // pumped.
    corvane::test::pumpUntil ([&] { return ! copied.isEmpty(); }, 5000);
    EXPECT_EQ (copied, juce::StringArray (McpSetupPrompts::promptIdeaList()[3].prompt)) << "the idea, not the editor's text";
    EXPECT_EQ (overlay.getCopyButton().getButtonText(), "Copied");
    ASSERT_EQ (pending.size(), 1u);
    EXPECT_EQ (pending[0].first, 1500);
    pending[0].second();
    EXPECT_EQ (overlay.getCopyButton().getButtonText(), "Copy selected");

    // No selection: nothing to copy, and the button says so by being off.
    overlay.getIdeasList()->deselectAllRows();
    EXPECT_FALSE (overlay.getCopyButton().isEnabled());
    // Called directly, because a disabled button would not pass a click on. The method itself has
    // to refuse when no row is selected.
    overlay.copySelectedPromptIdea();
    EXPECT_EQ (copied.size(), 1);

    // The label's return after the overlay has gone does nothing.
    overlay.getIdeasList()->selectRow (0);
    overlay.copySelectedPromptIdea();
    // The first call is still in the list, so the second copy makes two and its callback is the
    // one at index 1.
    ASSERT_EQ (pending.size(), 2u);
    overlay.exitModalState (0);
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return closer.overlay == nullptr; }));
    // The list outlives the overlay, so this callback runs with its target already deleted and
    // must notice that itself.
    pending[1].second();
}

TEST (McpPromptOverlay, aSetupPromptIsShownWholeAndCopiedAsItIs)
{
    juce::Component window;
    window.setSize (800, 600);
    const auto prompt = McpSetupPrompts::buildSetupPrompt (McpSetupPrompts::cursor, "/opt/corvane/CorvaneMCP", {});
    Closer closer { McpPromptOverlay::showSetupPrompt (&window, "Cursor", prompt) };
    auto& overlay = *closer.overlay;
    juce::String copied;
    overlay.setClipboardWriter ([&copied] (const juce::String& text) { copied = text; });
    overlay.setDelayedCall ([] (int, std::function<void()>) {});

    EXPECT_FALSE (overlay.isListMode());
    EXPECT_EQ (overlay.getIdeasList(), nullptr);
    EXPECT_EQ (overlay.getTitleLabel().getText(), "Cursor");
    EXPECT_EQ (overlay.getHintLabel().getText(), "Copy this, then paste it into a new conversation.");
    EXPECT_EQ (overlay.getPromptEditor().getText(), prompt);
    EXPECT_TRUE (overlay.getPromptEditor().isReadOnly());
    EXPECT_EQ (overlay.getPromptEditor().getBounds().getX(), overlay.getCardBounds().getX() + 18);
    // Without a list there is no selection to ask for; in this mode the same method copies the
    // whole prompt.
    overlay.copySelectedPromptIdea();
    EXPECT_EQ (copied, prompt);
}

TEST (McpPromptOverlay, escapeWithoutModifiersCloseAndParentLossEndTheOverlay)
{
    juce::Component window;
    window.setSize (800, 600);
    {
        Closer closer { McpPromptOverlay::showPromptIdeas (&window) };
        // With a modifier held, Escape is reported as not handled and the overlay stays modal;
        // only the plain key dismisses it.
        for (const auto mods : { juce::ModifierKeys::ctrlModifier, juce::ModifierKeys::shiftModifier, juce::ModifierKeys::altModifier })
        {
            EXPECT_FALSE (closer.overlay->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, mods, 0))) << mods;
            EXPECT_TRUE (closer.overlay->isCurrentlyModal());
        }
        EXPECT_TRUE (closer.overlay->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
        EXPECT_TRUE (corvane::test::pumpUntil ([&] { return closer.overlay == nullptr; })) << "deleted once dismissed";
    }
    {
        Closer closer { McpPromptOverlay::showPromptIdeas (&window) };
        closer.overlay->getCloseButton().triggerClick();
        EXPECT_TRUE (corvane::test::pumpUntil ([&] { return closer.overlay == nullptr; }));
    }
    {
        Closer closer { McpPromptOverlay::showPromptIdeas (&window) };
        // removeChildComponent merely detaches the overlay and deletes nothing, so the overlay has
        // to end its own modal state when it loses its parent.
        window.removeChildComponent (closer.overlay.getComponent());
        EXPECT_TRUE (corvane::test::pumpUntil ([&] { return closer.overlay == nullptr; }));
    }
}

TEST (McpPromptOverlay, goesWithTheWindowItCovers)
{
    // The window goes while the overlay is open (the settings' window
    // closed, the program quit): the modal manager then gives the overlay up
    // undeleted.
    for (const bool ideas : { true, false })
    {
        SCOPED_TRACE (ideas ? "ideas" : "setup prompt");
        auto window = std::make_unique<juce::Component>();
        window->setSize (800, 600);
        // A plain SafePointer is used here instead of a Closer, because a Closer would pump
        // messages and the overlay must go without any.
        Overlay overlay (ideas ? McpPromptOverlay::showPromptIdeas (window.get())
                               : McpPromptOverlay::showSetupPrompt (window.get(), "Cursor", "a prompt"));
        ASSERT_NE (overlay, nullptr);

        window.reset();
        // At once: after a program's last window no message may be delivered.
        EXPECT_EQ (overlay, nullptr) << "nobody else could ever delete the orphaned overlay";
        // Reached only after the expectation above has failed; it keeps the leftover overlay from
        // reaching later tests.
        if (overlay != nullptr)
            delete overlay.getComponent();
    }
}
} // namespace McpPromptOverlayTest
