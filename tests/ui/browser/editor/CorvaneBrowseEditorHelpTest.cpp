// The help chip and the help overlay in the browser window on a real
// processor in a temporary home: the chip opens one modal overlay over the
// content with the window's areas, later layouts hand it the new areas,
// Escape closes it, and its DAW setup button closes it before the DAW setup
// opens; hooks that arrive after the window went do nothing.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "foundation/CorvaneLog.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/LibraryTestSupport.h"
#include "support/TestEnvironment.h"
#include "ui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace CorvaneBrowseEditorHelpTest
{
using corvane::test::master::deliverPendingMessages;
using corvane::test::master::pumpUntil;

class BrowseHelpOverlay : public ::testing::Test
{
protected:
    BrowseHelpOverlay()
    {
        CorvaneLog::ensureLogger();
        seams.checkLowDiskSpace = [] (CorvaneBrowseEditor&) {};
        seams.legacyConnectorInstalled = [] { return false; };
        seams.legacyImportCandidate = [] { return false; };
        seams.dawSetupPanel = [this] (const DawSetupState&) {
            ++dawSetupsShown;
            overlayWhenDawSetupOpened = editor != nullptr ? editor->getHelpOverlay() : nullptr;
        };
        CorvaneBrowseEditor::setSeamsForNewEditors (seams);
        processor = corvane::test::master::makeSettledLibraryProcessor();
        editor = std::make_unique<CorvaneBrowseEditor> (*processor);
        editor->setSize (1200, 800);
        deliverPendingMessages();
    }

    ~BrowseHelpOverlay() override
    {
        editor.reset();
        CorvaneBrowseEditor::setSeamsForNewEditors ({});
        deliverPendingMessages();
    }

    HelpOverlay& openByChip()
    {
        editor->getHelpChip().triggerClick();
        deliverPendingMessages();
        auto* overlay = editor->getHelpOverlay();
        EXPECT_NE (overlay, nullptr);
        return *overlay;
    }

    int overlaysShown() const
    {
        int count = 0;
        for (auto* child : editor->getHelpChip().getParentComponent()->getChildren())
            count += dynamic_cast<HelpOverlay*> (child) != nullptr ? 1 : 0;
        return count;
    }

    static void expectAnchorsOf (const HelpOverlay& overlay, const CorvaneBrowseEditor::HelpAreas& areas)
    {
        EXPECT_EQ (overlay.getTopBarArea(), areas.headerArea);
        EXPECT_EQ (overlay.getLibraryArea(), areas.leftArea);
        EXPECT_EQ (overlay.getBrowseArea(), areas.browserArea);
        EXPECT_EQ (overlay.getToolsArea(), areas.drawerArea);
        EXPECT_EQ (overlay.getCollectionsY(), areas.sectionDividerY);
    }

    corvane::test::ScopedTestHome home;
    CorvaneBrowseEditor::Seams seams;
    std::unique_ptr<CorvaneMasterProcessor> processor;
    std::unique_ptr<CorvaneBrowseEditor> editor;
    int dawSetupsShown = 0;
    HelpOverlay* overlayWhenDawSetupOpened = nullptr;
};

TEST_F (BrowseHelpOverlay, TheChipOpensOneModalOverlayThatFollowsTheLayoutAndEscapeCloses)
{
    auto& chip = editor->getHelpChip();
    EXPECT_TRUE (chip.isVisible());
    EXPECT_EQ (chip.getBounds(), editor->getHelpChipArea());
    EXPECT_TRUE (editor->getHeaderArea().contains (chip.getBounds()));
    EXPECT_EQ (chip.getTooltip(), "Help");
    ASSERT_EQ (editor->getHelpOverlay(), nullptr);

    auto& overlay = openByChip();
    chip.triggerClick();
    deliverPendingMessages();
    editor->showHelpOverlay();
    EXPECT_EQ (editor->getHelpOverlay(), &overlay);
    EXPECT_EQ (overlaysShown(), 1);
    EXPECT_TRUE (overlay.isCurrentlyModal (false));
    EXPECT_EQ (overlay.getBounds(), juce::Rectangle<int> (0, 0, editor->getLogicalWidth(), editor->getLogicalHeight()));
    expectAnchorsOf (overlay, editor->getHelpAreas());
    EXPECT_GT (overlay.getLibraryArea().getWidth(), 100);
    EXPECT_FALSE (editor->openSettingsIfNoModal()) << "the window's keys wait while the overlay is modal";

    // A later layout (the sidebar collapsed) moves the outlines with it.
    const auto libraryBefore = overlay.getLibraryArea();
    editor->setLeftCollapsed (true);
    EXPECT_NE (overlay.getLibraryArea(), libraryBefore);
    expectAnchorsOf (overlay, editor->getHelpAreas());

    // At a larger UI scale the overlay still covers the whole window.
    editor->setUiScale (1.5f);
    const auto covered = editor->getLocalArea (&overlay, overlay.getLocalBounds());
    EXPECT_GE (covered.getWidth(), editor->getWidth() - 1);
    EXPECT_GE (covered.getHeight(), editor->getHeight() - 1);
    expectAnchorsOf (overlay, editor->getHelpAreas());

    EXPECT_TRUE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    ASSERT_TRUE (pumpUntil ([&] { return editor->getHelpOverlay() == nullptr; }, 5000));
    EXPECT_EQ (overlaysShown(), 0);
    EXPECT_EQ (dawSetupsShown, 0);

    // Closed, it opens again.
    auto& again = openByChip();
    again.mouseDown (widget_test::mouseAt (again, { 20.0f, 200.0f }));
    ASSERT_TRUE (pumpUntil ([&] { return editor->getHelpOverlay() == nullptr; }, 5000));
}

TEST_F (BrowseHelpOverlay, TheDawSetupButtonClosesTheOverlayBeforeTheDawSetupOpens)
{
    auto& overlay = openByChip();
    overlay.getDawSetupButton().triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return dawSetupsShown > 0; }, 5000));
    deliverPendingMessages();
    EXPECT_EQ (dawSetupsShown, 1);
    EXPECT_EQ (overlayWhenDawSetupOpened, nullptr);
    EXPECT_EQ (editor->getHelpOverlay(), nullptr);
}

TEST_F (BrowseHelpOverlay, HooksThatArriveAfterTheWindowWentDoNothing)
{
    auto& overlay = openByChip();
    const auto close = overlay.onClose;
    const auto openDawSetup = overlay.onOpenDawSetup;
    editor.reset();
    deliverPendingMessages();

    close();
    openDawSetup();
    deliverPendingMessages();
    EXPECT_EQ (dawSetupsShown, 0);
}
} // namespace CorvaneBrowseEditorHelpTest
