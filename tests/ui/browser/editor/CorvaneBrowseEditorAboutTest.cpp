// The About box in the browser window on a real processor in a temporary
// home: the header's logo and the settings' General tab open it over the
// window, modal, and it goes when dismissed or when the window does.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "master/CorvaneMasterProcessor.h"
#include "master/MasterUpdateCheck.h"
#include "support/LocalHttpServer.h"
#include "support/PumpUntil.h"
#include "support/QuietWindowSeams.h"
#include "support/TestEnvironment.h"
#include "ui/about/AboutOverlay.h"
#include "ui/about/BuildRevision.h"
#include "ui/settings/tabs/general/SettingsGeneralTab.h"
#include "ui/browser/header/WindowHeader.h"
#include "ui/browser/overlays/WindowPrompts.h"

#include <gtest/gtest.h>

namespace CorvaneBrowseEditorAboutTest
{
using corvane::test::deliverPendingMessages;
using corvane::test::pumpUntil;
using Card = juce::Component::SafePointer<AboutOverlay>;

// Opens the About card from its two entry points and checks where it sits, what it blocks and how
// it goes away. The fixture builds a real processor and window, and the tests find the card by
// walking the window's children. They hold it in a SafePointer, which turns null once the card is
// deleted, so deletion can be tested without touching a dead object. Clicks and dismissals finish
// through the message queue, so messages are delivered or pumped before the result is read. The
// key below uses JUCE's command modifier, which is Ctrl on Windows and Linux and Cmd on macOS.
const juce::KeyPress ctrlComma (',', juce::ModifierKeys::commandModifier, 0);

class BrowseAbout : public ::testing::Test
{
protected:
    BrowseAbout()
    {
        // Set before the window exists, so a version check started by the window already uses the
        // closed local port.
        processor->updateCheck().setUpdateVersionFileUrl (
            corvane::test::LocalHttpServer::closedPortUrl ("/downloads/version.json"));
        editor = std::make_unique<CorvaneBrowseEditor> (*processor);
        editor->setSize (1200, 800);
        deliverPendingMessages();
    }

    ~BrowseAbout() override
    {
        // The window holds a reference to the processor and must go first. The wait then keeps a
        // modal component of this test from blocking the next one; it gives up after five seconds
        // without failing.
        editor.reset();
        pumpUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }, 5000);
    }

    /** The About cards among the window's children. */
    std::vector<AboutOverlay*> cards() const
    {
        std::vector<AboutOverlay*> found;
        // Looks at direct children alone, in JUCE's back-to-front order.
        for (auto* child : editor->getChildren())
            if (auto* card = dynamic_cast<AboutOverlay*> (child))
                found.push_back (card);
        return found;
    }

    void click (juce::Button& button)
    {
        // triggerClick posts the click as a message, so the button's handler runs when messages
        // are delivered, not inside this call.
        button.triggerClick();
        deliverPendingMessages();
    }

    // Declared first, so it is in place before the processor is built and outlasts both processor
    // and window.
    corvane::test::ScopedTestHome home;
    // The settings overlay is real: the About box opens above it.
    corvane::test::QuietWindowSeams quiet { [] (CorvaneBrowseEditor::Seams& seams) { seams.prompts.openSettings = nullptr; } };
    std::unique_ptr<CorvaneMasterProcessor> processor = std::make_unique<CorvaneMasterProcessor>();
    std::unique_ptr<CorvaneBrowseEditor> editor;
};

TEST_F (BrowseAbout, TheLogoShowsTheBoxOverTheWindowUntilItIsDismissed)
{
    ASSERT_TRUE (cards().empty());
    click (editor->header().getLogoButton());

    ASSERT_EQ (cards().size(), 1u);
    Card card (cards().front());
    EXPECT_EQ (card->getBounds(), editor->getLocalBounds());
    EXPECT_TRUE (card->isCurrentlyModal());
    EXPECT_TRUE (card->isVisible());
    EXPECT_EQ (card->getVersionLabel().getText(), "Version " + getBuildRevisionText());
    // A false return means the window left the key unused; the null settings overlay on the next
    // line confirms that nothing opened.
    EXPECT_FALSE (editor->keyPressed (ctrlComma)) << "the window's keys wait while the box is open";
    EXPECT_EQ (editor->prompts().getSettingsOverlay(), nullptr);

    // A second click while it is open is blocked by the modal card.
    EXPECT_TRUE (editor->header().getLogoButton().isCurrentlyBlockedByAnotherModalComponent());

    EXPECT_TRUE (card->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    // Deletion comes after the key press has returned, hence the pumping rather than a direct
    // check.
    ASSERT_TRUE (pumpUntil ([&card] { return card == nullptr; }, 5000)) << "the dismissed box deletes itself";
    EXPECT_TRUE (cards().empty());
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    EXPECT_TRUE (editor->keyPressed (ctrlComma)) << "the window's keys work again";
    EXPECT_NE (editor->prompts().getSettingsOverlay(), nullptr);
}

TEST_F (BrowseAbout, TheGeneralTabOpensItAboveTheSettingsWhichStayOpen)
{
    editor->prompts().openSettings();
    auto* settings = editor->prompts().getSettingsOverlay();
    ASSERT_NE (settings, nullptr);
    auto* general = dynamic_cast<SettingsGeneralTab*> (settings->getBody().getTab (settingsTabGeneral));
    ASSERT_NE (general, nullptr);

    click (general->getAboutButton());
    ASSERT_EQ (cards().size(), 1u);
    Card card (cards().front());
    EXPECT_TRUE (card->isCurrentlyModal (true)) << "the box is the front modal component, above the settings";
    // A higher child index is nearer the front, so the card is drawn over the settings.
    EXPECT_GT (editor->getIndexOfChildComponent (card), editor->getIndexOfChildComponent (settings));

    click (card->getOkButton());
    ASSERT_TRUE (pumpUntil ([&card] { return card == nullptr; }, 5000));
    ASSERT_EQ (editor->prompts().getSettingsOverlay(), settings);
    // With the card gone, the same settings overlay is the foremost modal component again.
    EXPECT_TRUE (settings->isCurrentlyModal (true));
}

TEST_F (BrowseAbout, ClosingTheWindowTakesTheOpenBoxWithIt)
{
    click (editor->header().getLogoButton());
    ASSERT_EQ (cards().size(), 1u);
    Card card (cards().front());

    editor.reset();
    // Checked without pumping: the card has to be deleted by the time the window's destructor
    // returns.
    EXPECT_EQ (card, nullptr);
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}
} // namespace CorvaneBrowseEditorAboutTest
