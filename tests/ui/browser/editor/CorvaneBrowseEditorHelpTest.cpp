// The help chip and the help overlay in the browser window on a real
// processor in a temporary home: the chip opens one modal overlay over the
// content with the window's areas, later layouts hand it the new areas,
// Escape closes it, and its DAW setup button closes it before the DAW setup
// opens; hooks that arrive after the window went do nothing.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "foundation/CorvaneLog.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/LibraryTestSupport.h"
#include "master/MasterUpdateCheck.h"
#include "support/LocalHttpServer.h"
#include "support/QuietWindowSeams.h"
#include "support/TestEnvironment.h"
#include "ui/widgets/WidgetTestSupport.h"
#include "ui/browser/header/WindowHeader.h"
#include "ui/browser/overlays/WindowPrompts.h"
#include "ui/browser/sidebar/folders/BrowseSidebar.h"
#include "ui/header/HelpOverlay.h"
#include "ui/inspector/output/DawSetupState.h"

#include <gtest/gtest.h>

namespace CorvaneBrowseEditorHelpTest
{
using corvane::test::master::deliverPendingMessages;
using corvane::test::master::pumpUntil;

// Opens the help overlay through the header's chip and compares what it was given with the
// window's current help areas. The window's prompts report the open overlay, or null when there is
// none, while a replaced seam counts requests for the DAW setup. Clicks and closing travel as
// messages, so tests deliver or pump before they look at the result.
class BrowseHelpOverlay : public ::testing::Test
{
protected:
    BrowseHelpOverlay()
    {
        CorvaneLog::ensureLogger();
        processor = corvane::test::master::makeSettledLibraryProcessor();
        // Points the update check at a closed local port before the window exists, so it gets no
        // answer from a server.
        processor->updateCheck().setUpdateVersionFileUrl (corvane::test::LocalHttpServer::closedPortUrl ("/downloads/version.json"));
        editor = std::make_unique<CorvaneBrowseEditor> (*processor);
        editor->setSize (1200, 800);
        deliverPendingMessages();
    }

    ~BrowseHelpOverlay() override
    {
        // The processor is still alive while the messages left by the closed window are delivered,
        // since it is a member and goes after this body.
        editor.reset();
        deliverPendingMessages();
    }

    HelpOverlay& openByChip()
    {
        editor->header().getHelpChip().triggerClick();
        deliverPendingMessages();
        auto* overlay = editor->prompts().getHelpOverlay();
        EXPECT_NE (overlay, nullptr);
        return *overlay;
    }

    // Counts the overlays among the chip's siblings, so it also finds a stray one that the prompts
    // no longer report.
    int overlaysShown() const
    {
        int count = 0;
        for (auto* child : editor->header().getHelpChip().getParentComponent()->getChildren())
            count += dynamic_cast<HelpOverlay*> (child) != nullptr ? 1 : 0;
        return count;
    }

    // The areas are passed in fresh by the caller after each layout change. Four of them are
    // rectangles; the collections header is a single y position.
    static void expectAnchorsOf (const HelpOverlay& overlay, const CorvaneBrowseEditor::HelpAreas& areas)
    {
        EXPECT_EQ (overlay.getTopBarArea(), areas.headerArea);
        EXPECT_EQ (overlay.getLibraryArea(), areas.leftArea);
        EXPECT_EQ (overlay.getBrowseArea(), areas.browserArea);
        EXPECT_EQ (overlay.getToolsArea(), areas.drawerArea);
        EXPECT_EQ (overlay.getCollectionsY(), areas.collectionsHeaderY);
    }

    corvane::test::ScopedTestHome home;
    // The DAW setup is only recorded: which overlay, if any, was open then.
    corvane::test::QuietWindowSeams quiet { [this] (CorvaneBrowseEditor::Seams& seams) {
        // Installed by a member declared before the editor, so the seam is in place when the
        // window is built. It may run with no window, hence the null check on editor.
        seams.header.dawSetupPanel = [this] (const DawSetupState&) {
            ++dawSetupsShown;
            overlayWhenDawSetupOpened = editor != nullptr ? editor->prompts().getHelpOverlay() : nullptr;
        };
    } };
    std::unique_ptr<CorvaneMasterProcessor> processor;
    std::unique_ptr<CorvaneBrowseEditor> editor;
    int dawSetupsShown = 0;
    // Starts as null, which is also the value expected after a correct close, so it only proves
    // something together with dawSetupsShown.
    HelpOverlay* overlayWhenDawSetupOpened = nullptr;
};

TEST_F (BrowseHelpOverlay, TheChipOpensOneModalOverlayThatFollowsTheLayoutAndEscapeCloses)
{
    auto& chip = editor->header().getHelpChip();
    EXPECT_TRUE (chip.isVisible());
    EXPECT_EQ (chip.getBounds(), editor->header().getHelpChipArea());
    EXPECT_TRUE (editor->getHeaderArea().contains (chip.getBounds()));
    EXPECT_EQ (chip.getTooltip(), "Help");
    ASSERT_EQ (editor->prompts().getHelpOverlay(), nullptr);

    auto& overlay = openByChip();
    // triggerClick does not go through the mouse, so the modal overlay does not block it. This
    // click and the direct call below must both keep the first overlay.
    chip.triggerClick();
    deliverPendingMessages();
    editor->prompts().showHelpOverlay();
    EXPECT_EQ (editor->prompts().getHelpOverlay(), &overlay);
    EXPECT_EQ (overlaysShown(), 1);
    // With false, the overlay may stand anywhere in the stack of modal components, not just in
    // front.
    EXPECT_TRUE (overlay.isCurrentlyModal (false));
    EXPECT_EQ (overlay.getBounds(), juce::Rectangle<int> (0, 0, editor->getLogicalWidth(), editor->getLogicalHeight()));
    expectAnchorsOf (overlay, editor->getHelpAreas());
    EXPECT_GT (overlay.getLibraryArea().getWidth(), 100);
    EXPECT_FALSE (editor->openSettingsIfNoModal()) << "the window's keys wait while the overlay is modal";

    // A later layout (the sidebar collapsed) moves the outlines with it.
    const auto libraryBefore = overlay.getLibraryArea();
    editor->sidebar().setLeftCollapsed (true);
    // No messages are delivered in between, so the layout itself has to hand over the new areas.
    EXPECT_NE (overlay.getLibraryArea(), libraryBefore);
    expectAnchorsOf (overlay, editor->getHelpAreas());

    // At a larger UI scale the overlay still covers the whole window.
    editor->setUiScale (1.5f);
    const auto covered = editor->getLocalArea (&overlay, overlay.getLocalBounds());
    // One pixel of slack allows for rounding between scaled and logical sizes: at 1.5, a width of
    // 1000 cut to 666 units maps back to 999.
    EXPECT_GE (covered.getWidth(), editor->getWidth() - 1);
    EXPECT_GE (covered.getHeight(), editor->getHeight() - 1);
    expectAnchorsOf (overlay, editor->getHelpAreas());

    // Called directly, so the test needs no keyboard focus. The overlay closes later, which is why
    // the next line pumps.
    EXPECT_TRUE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    ASSERT_TRUE (pumpUntil ([&] { return editor->prompts().getHelpOverlay() == nullptr; }, 5000));
    EXPECT_EQ (overlaysShown(), 0);
    EXPECT_EQ (dawSetupsShown, 0);

    // Closed, it opens again.
    auto& again = openByChip();
    // A mouse press on the overlay is the second way to close it.
    again.mouseDown (widget_test::mouseAt (again, { 20.0f, 200.0f }));
    ASSERT_TRUE (pumpUntil ([&] { return editor->prompts().getHelpOverlay() == nullptr; }, 5000));
}

TEST_F (BrowseHelpOverlay, TheCollectionsNotesSitOnTheCollectionsHeaderWhileItIsOnScreen)
{
    auto& overlay = openByChip();
    const auto& header = editor->sidebar().getCollectionsHeader();
    struct Step
    {
        const char* name;
        std::function<void()> change;
        bool headerShown;
    };
    // The steps build on each other in the same window: the folders are shut while the collections
    // are still shut from the step before. Changing the order changes what is tested.
    const Step steps[] {
        { "both sections open", [] {}, true },
        { "collections shut", [this] { editor->sidebar().toggleSectionCollapsed (true); }, true },
        { "folders shut", [this] { editor->sidebar().toggleSectionCollapsed (false); }, true },
        { "sidebar collapsed", [this] { editor->sidebar().setLeftCollapsed (true); }, false },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        step.change();
        ASSERT_EQ (header.isVisible(), step.headerShown);
        if (step.headerShown)
        {
            // The notes aim at the middle of the header: one at y 300 with a height of 30 gives
            // 315.
            EXPECT_EQ (overlay.getCollectionsY(), header.getBounds().getCentreY());
            EXPECT_GT (overlay.getCollectionsY(), overlay.getTopBarArea().getBottom());
        }
        else
        {
            // A y of -1 stands for a collections header that is not on screen.
            EXPECT_EQ (overlay.getCollectionsY(), -1);
        }
    }
    EXPECT_FALSE (editor->sidebar().areCollectionsCollapsed()) << "shutting the folders reopened the collections";
}

TEST_F (BrowseHelpOverlay, TheDawSetupButtonClosesTheOverlayBeforeTheDawSetupOpens)
{
    auto& overlay = openByChip();
    overlay.getDawSetupButton().triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return dawSetupsShown > 0; }, 5000));
    // Delivers what is still queued after the first request, so that a second one would show in
    // the count.
    deliverPendingMessages();
    EXPECT_EQ (dawSetupsShown, 1);
    // The seam noted the overlay at the moment it ran, so null here, with a count of 1, shows that
    // the overlay had already closed.
    EXPECT_EQ (overlayWhenDawSetupOpened, nullptr);
    EXPECT_EQ (editor->prompts().getHelpOverlay(), nullptr);
}

TEST_F (BrowseHelpOverlay, HooksThatArriveAfterTheWindowWentDoNothing)
{
    auto& overlay = openByChip();
    // Both hooks are copied because the overlay reference must not be used once the window has
    // been reset.
    const auto close = overlay.onClose;
    const auto openDawSetup = overlay.onOpenDawSetup;
    editor.reset();
    deliverPendingMessages();

    // The copies now outlive the window, so each has to notice that it is gone instead of reaching
    // into it. The delivery below also runs anything they post.
    close();
    openDawSetup();
    deliverPendingMessages();
    EXPECT_EQ (dawSetupsShown, 0);
}
} // namespace CorvaneBrowseEditorHelpTest
