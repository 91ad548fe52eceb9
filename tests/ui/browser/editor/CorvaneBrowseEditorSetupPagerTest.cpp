// The setup pagers in the browser window on a real processor in a temporary
// home: a fresh data root asks for the usage consent in the window's own
// pager and the answer is stored; the General settings' "Which plugin is
// which" opens the plug-in overview alone for the DAW it runs in; a window
// closed with both pagers open leaves nothing modal and gives the start-up
// flag back.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "foundation/CorvaneSettings.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "foundation/userdata/BrowseSettings.h"
#include "support/LogCapture.h"
#include "support/SettledProcessor.h"
#include "support/TestEnvironment.h"
#include "ui/settings/tabs/general/SettingsGeneralTab.h"
#include "ui/setup/SetupPageContent.h"
#include "master/CorvaneMasterProcessor.h"
#include "ui/browser/overlays/WindowPrompts.h"
#include "ui/inspector/output/OutputChoice.h"
#include "ui/services/StartupPromptQueue.h"
#include "ui/services/StartupPromptState.h"
#include "ui/setup/SetupPagerOverlay.h"

#include <gtest/gtest.h>

namespace CorvaneBrowseEditorSetupPagerTest
{
using corvane::test::deliverPendingMessages;
using corvane::test::pumpUntil;
using Kind = StartupPromptState::PageKind;

// Runs a window that is really on the desktop, so clicks and keys go through its peer. By default
// the seams report no older plug-in and nothing to import, which leaves the usage consent as the
// one start-up question, and they replace the disk space check with a counter that the tests use
// as a sign that the start-up prompts are through.
class BrowseSetupPager : public ::testing::Test
{
protected:
    BrowseSetupPager()
    {
        seams.prompts.checkLowDiskSpace = [this] { ++diskChecks; };
        seams.prompts.legacyConnectorInstalled = [] { return false; };
        seams.prompts.legacyImportCandidate = [] { return false; };
        // Applies to editors made from now on, so it has to come before openWindow.
        CorvaneBrowseEditor::setSeamsForNewEditors (seams);
        processor = corvane::test::makeSettledWindowProcessor (startupLog);
    }

    // The seams capture this fixture. They are cleared, and messages still queued are delivered,
    // while the members exist, so no later window or late message calls into a destroyed fixture.
    ~BrowseSetupPager() override
    {
        if (editor != nullptr)
            closeWindow();
        CorvaneBrowseEditor::setSeamsForNewEditors ({});
        deliverPendingMessages();
    }

    // A test that changes the seams calls this before openWindow, since the constructor has
    // already handed over the earlier values.
    void useSeams() { CorvaneBrowseEditor::setSeamsForNewEditors (seams); }

    void openWindow()
    {
        editor = std::make_unique<CorvaneBrowseEditor> (*processor);
        // This gives the window its native peer, without which click and the key press in the
        // overview test would have nothing to send events to.
        editor->addToDesktop (0);
        editor->setSize (1000, 700);
        editor->setVisible (true);
    }

    void closeWindow()
    {
        editor->removeFromDesktop();
        editor.reset();
        // Deleting a window with open pagers posts the end of their modal state. Delivering it
        // here keeps it out of the next window.
        deliverPendingMessages();
    }

    /** A click through the window's peer, as the mouse would give it. */
    void click (juce::Component& target)
    {
        auto* peer = editor->getPeer();
        ASSERT_NE (peer, nullptr);
        const auto at = peer->getComponent().getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat();
        // Three events make a click: a move with no button, the press and the release. They go to
        // the peer and not to the button, so a component lying over the target would receive them
        // instead.
        for (const bool held : { false, true, false })
        {
            // One second between events keeps the times rising and stops two clicks from being
            // joined into a double click.
            time += 1000;
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at,
                                    held ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys(),
                                    juce::MouseInputSource::defaultPressure,
                                    juce::MouseInputSource::defaultOrientation, time);
        }
    }

    SetupPagerOverlay* firstRunPager() const { return editor->prompts().getWindowSetupPager()->getFirstRunPager(); }
    SetupPagerOverlay* overviewPager() const { return editor->prompts().getWindowSetupPager()->getOverviewPager(); }
    // Reads through a new settings object each time, so the answer is the stored one and not a
    // value the test kept.
    static juce::String consent() { return BrowseSettings::getUsageConsent (CorvaneSettings()); }
    static int modalCount() { return juce::ModalComponentManager::getInstance()->getNumModalComponents(); }

    corvane::test::ScopedTestHome home;
    corvane::test::ScopedLogCapture startupLog;
    CorvaneBrowseEditor::Seams seams;
    std::unique_ptr<CorvaneMasterProcessor> processor;
    std::unique_ptr<CorvaneBrowseEditor> editor;
    int diskChecks = 0;
    juce::int64 time = juce::Time::currentTimeMillis();
};

TEST_F (BrowseSetupPager, AFreshDataRootAsksForConsentAndEachAnswerIsStored)
{
    struct Case
    {
        const char* answer;
        bool primary;   // "Allow"; else "Not now"
    };
    for (const auto& c : { Case { "denied", false }, Case { "granted", true } })
    {
        SCOPED_TRACE (c.answer);
        // Saves an empty settings object, so the consent is "unset" again. The second round needs
        // this, because the first one stored "denied".
        CorvaneSettings().save (juce::var (new juce::DynamicObject()));
        diskChecks = 0;
        openWindow();
        ASSERT_TRUE (pumpUntil ([this] { return firstRunPager() != nullptr; }, 10000));
        auto& pager = *firstRunPager();
        EXPECT_EQ (pager.getParentComponent(), editor.get());
        EXPECT_EQ (pager.getBounds(), editor->getLocalBounds());
        EXPECT_TRUE (pager.isCurrentlyModal (true));
        ASSERT_NE (pager.getContent(), nullptr);
        EXPECT_EQ (pager.getContent()->getKind(), Kind::usageConsent);
        // Consent is the only page due here, so the pager shows no steps.
        EXPECT_FALSE (pager.hasSteps());
        EXPECT_TRUE (editor->prompts().ownsStartupPrompts());
        EXPECT_EQ (consent(), "unset");

        // The button is picked by the case: the primary one must store "granted", the middle one
        // "denied".
        click (c.primary ? pager.getPrimaryButton() : pager.getMiddleButton());
        ASSERT_TRUE (pumpUntil ([this] { return firstRunPager() == nullptr; }, 5000));
        EXPECT_EQ (consent(), c.answer);
        EXPECT_EQ (modalCount(), 0);
        EXPECT_FALSE (editor->prompts().ownsStartupPrompts());
        // The disk check comes only after the pager has been answered, and once for each window.
        EXPECT_TRUE (pumpUntil ([this] { return diskChecks == 1; }, 5000));
        closeWindow();
    }

    // Answered: the next window asks nothing.
    openWindow();
    // The counter was 1 after the last round and was not reset, so 2 means this window has got
    // past its start-up prompts. Only then does a missing pager show that none was asked for.
    ASSERT_TRUE (pumpUntil ([this] { return diskChecks == 2; }, 10000));
    EXPECT_EQ (firstRunPager(), nullptr);
    EXPECT_EQ (consent(), "granted");
}

TEST_F (BrowseSetupPager, WhichPluginIsWhichOpensTheOverviewAloneForTheHostDaw)
{
    CorvaneSettings settings;
    // Loads, changes and saves the whole object, so the other stored keys are kept.
    auto stored = settings.load();
    stored.getDynamicObject()->setProperty ("usageConsent", "granted");
    stored.getDynamicObject()->setProperty ("v1PluginNoticeShown", true);
    settings.save (stored);
    // An older connector is reported as installed, but its notice is stored as shown and the
    // consent is given, so no first-run pager may appear.
    seams.prompts.legacyConnectorInstalled = [] { return true; };
    seams.hostText = [] { return juce::String ("Apple Logic Pro"); };
    useSeams();
    openWindow();
    ASSERT_TRUE (pumpUntil ([this] { return diskChecks == 1; }, 10000));
    ASSERT_EQ (firstRunPager(), nullptr);

    editor->prompts().openSettings();
    auto* overlay = editor->prompts().getSettingsOverlay();
    ASSERT_NE (overlay, nullptr);
    auto* general = dynamic_cast<SettingsGeneralTab*> (overlay->getBody().getTab (settingsTabGeneral));
    ASSERT_NE (general, nullptr);
    ASSERT_NE (general->getPluginOverviewButton(), nullptr);
    general->getPluginOverviewButton()->triggerClick();
    // The button has to do two things, opening the overview and closing the settings. Waiting for
    // both avoids looking at a state halfway between them.
    ASSERT_TRUE (pumpUntil ([this] { return overviewPager() != nullptr && editor->prompts().getSettingsOverlay() == nullptr; }, 5000));

    auto& pager = *overviewPager();
    EXPECT_TRUE (pager.isCurrentlyModal (true));
    EXPECT_EQ (pager.getBounds(), editor->getLocalBounds());
    EXPECT_EQ (pager.getCardBounds().getWidth(), 600);
    EXPECT_EQ (pager.getPrimaryButton().getButtonText(), "Close");
    // The host text "Apple Logic Pro" must be recognised as "Logic", and column 1 selected for it.
    EXPECT_EQ (pager.getContent()->getHost().name, "Logic");
    EXPECT_EQ (pager.getContent()->getSelectedColumn(), 1);

    // Escape means nothing here; a second request keeps the one open.
    editor->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
    editor->prompts().showSetupWizardAsync();
    // The request is asynchronous. Its message has to be delivered before the pointer is compared,
    // or a second pager could still be on its way.
    deliverPendingMessages();
    ASSERT_EQ (overviewPager(), &pager);

    click (pager.getPrimaryButton());
    ASSERT_TRUE (pumpUntil ([this] { return overviewPager() == nullptr; }, 5000));
    EXPECT_EQ (modalCount(), 0);
}

TEST_F (BrowseSetupPager, AWindowClosedWithBothPagersOpenLeavesNothingBehind)
{
    openWindow();
    ASSERT_TRUE (pumpUntil ([this] { return firstRunPager() != nullptr; }, 10000));
    editor->prompts().showSetupWizardAsync();
    ASSERT_TRUE (pumpUntil ([this] { return overviewPager() != nullptr; }, 5000));
    // Both pagers are modal at once, the overview having been opened over the unanswered consent
    // page.
    EXPECT_EQ (modalCount(), 2);
    ASSERT_TRUE (StartupPromptQueue::areStartupPromptsClaimed());

    closeWindow();
    EXPECT_TRUE (pumpUntil ([] { return modalCount() == 0; }, 5000));
    // The claim is not held by the window object alone: if it stayed set after the close, later
    // windows could not ask their start-up questions.
    EXPECT_FALSE (StartupPromptQueue::areStartupPromptsClaimed());
    EXPECT_EQ (consent(), "unset") << "closing is no answer";
}
} // namespace CorvaneBrowseEditorSetupPagerTest
