// The pagers over a window, clicked through the window's peer: the
// first-run pages walked by StartupPromptPages and what each answer writes
// (settings in a temporary folder), Back over answered pages, the import that
// interrupts the pages, Escape, the window's size, and the overview alone.

#include "ui/setup/SetupPageContent.h"
#include "ui/setup/WindowSetupPager.h"

#include "foundation/CorvaneSettings.h"
#include "support/MessagePump.h"
#include "support/PumpUntil.h"

#include <gtest/gtest.h>

namespace WindowSetupPagerTest
{
using corvane::test::deliverPendingMessages;
using corvane::test::pumpUntil;
using Kind = StartupPromptState::PageKind;

/** A window on the desktop that the pagers cover. */
struct Window
{
    juce::Component root;
    juce::int64 time = juce::Time::currentTimeMillis();

    Window()
    {
        root.setBounds (0, 0, 1200, 900);
        root.addToDesktop (0);
        root.setVisible (true);
    }
    ~Window() { root.removeFromDesktop(); }

    void send (juce::Point<int> at, bool held)
    {
        time += 1000;   // never a double click
        root.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at.toFloat(),
                                          held ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys(),
                                          juce::MouseInputSource::defaultPressure,
                                          juce::MouseInputSource::defaultOrientation, time);
    }

    void click (juce::Component& target)
    {
        const auto at = root.getLocalPoint (&target, target.getLocalBounds().getCentre());
        send (at, false);
        send (at, true);
        send (at, false);
    }

    bool press (const juce::KeyPress& key) { return root.getPeer()->handleKeyPress (key); }

    /** Gives the window the X focus; other test programs on the same display
        may hold it a moment, so it asks until the focus arrives. */
    bool takeFocus()
    {
        return pumpUntil ([this] {
            root.getPeer()->grabFocus();
            return root.getPeer()->isFocused();
        }, 5000);
    }
};

struct Actions final : StartupPromptActions
{
    juce::StringArray consents;
    std::vector<std::function<void()>> imports;
    int diskChecks = 0;
    void startFirstRunImport (std::function<void()> onDone) override { imports.push_back (std::move (onDone)); }
    void setUsageConsent (const juce::String& consent) override { consents.add (consent); }
    void checkLowDiskSpace() override { ++diskChecks; }
};

struct FirstRun : ::testing::Test
{
    juce::File folder = juce::File::createTempFile ("setup-pager");
    Window window;
    std::shared_ptr<std::atomic<bool>> destroyed = std::make_shared<std::atomic<bool>> (false);
    std::unique_ptr<WindowSetupPager> host;
    Actions actions;
    std::unique_ptr<StartupPromptPages> pages;

    void SetUp() override
    {
        ASSERT_TRUE (folder.createDirectory());
        host = std::make_unique<WindowSetupPager> (window.root, destroyed);
        pages = std::make_unique<StartupPromptPages> (*host, actions, destroyed, folder);
    }
    void TearDown() override
    {
        pages.reset();
        host.reset();
        deliverPendingMessages();
        folder.deleteRecursively();
    }

    SetupPagerOverlay& pager()
    {
        auto* p = host->getFirstRunPager();
        if (p == nullptr)
            throw std::runtime_error ("no pager");
        return *p;
    }
    Kind shownKind() { return pager().getContent()->getKind(); }
    bool flag (const char* key) const { return (bool) CorvaneSettings (folder).load()[key]; }
    /** The modal end reaches the pages once the modal manager runs. */
    bool pagerGone() { return pumpUntil ([this] { return host->getFirstRunPager() == nullptr; }, 5000); }

    /** Whether the primary button holds the keyboard, once the window has
        the focus (back). Another test's window on the shared display may
        take the X focus at any moment, between the window's grab and the
        button's too; each try gives the window the focus back as the window
        system reports it (without pumping: the events that would give it
        back can wait unseen in Xlib's queue). Only the pager can hand the
        focus to its button here: JUCE itself gives it to nothing while the
        pager blocks the window. */
    bool primaryHoldsTheFocus()
    {
        auto& button = pager().getPrimaryButton();
        for (int attempt = 0; attempt < 20 && ! button.hasKeyboardFocus (false); ++attempt)
            window.root.getPeer()->handleFocusGain();
        return button.hasKeyboardFocus (false);
    }
};

TEST_F (FirstRun, threePagesAnsweredInTurnWriteTheirAnswers)
{
    ASSERT_TRUE (pages->begin ({ Kind::pluginOverview, Kind::legacyImport, Kind::usageConsent }));
    auto& p = pager();
    EXPECT_EQ (p.getParentComponent(), &window.root);
    EXPECT_EQ (p.getBounds(), window.root.getLocalBounds());
    EXPECT_TRUE (p.isCurrentlyModal (true));
    EXPECT_EQ (p.getStepText(), "Step 1 of 3");
    EXPECT_EQ (p.getCardBounds(), juce::Rectangle<int> (300, 203, 600, 494));
    EXPECT_EQ (p.getLeftButton().getButtonText(), "Skip this");

    window.click (p.getPrimaryButton());   // Continue
    EXPECT_TRUE (flag ("v1PluginNoticeShown"));
    EXPECT_EQ (shownKind(), Kind::legacyImport);
    EXPECT_EQ (p.getStepText(), "Step 2 of 3");
    EXPECT_EQ (p.getCardBounds().getWidth(), 400);
    EXPECT_TRUE (flag ("legacyImportPromptShown"));

    window.click (p.getMiddleButton());   // Later
    EXPECT_TRUE (flag ("legacyImportDeclined"));
    EXPECT_EQ (shownKind(), Kind::usageConsent);
    EXPECT_EQ (p.getStepText(), "Step 3 of 3");

    // Back passes over the answered offer to the overview, and forward again.
    ASSERT_TRUE (p.getLeftButton().isVisible());
    window.click (p.getLeftButton());
    EXPECT_EQ (shownKind(), Kind::pluginOverview);
    EXPECT_EQ (p.getStepText(), "Step 1 of 3");
    window.click (p.getLeftButton());   // Skip this
    EXPECT_EQ (shownKind(), Kind::usageConsent);

    window.click (p.getPrimaryButton());   // Allow
    EXPECT_EQ (actions.consents, juce::StringArray { "granted" });
    ASSERT_TRUE (pagerGone());
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    EXPECT_TRUE (pumpUntil ([this] { return actions.diskChecks == 1; }, 5000));
    EXPECT_FALSE (StartupPromptPages::isStartupPromptLockTaken());
}

TEST_F (FirstRun, notNowDeniesAndReturnConfirmsThePageOnScreen)
{
    ASSERT_TRUE (window.takeFocus());
    ASSERT_TRUE (pages->begin ({ Kind::legacyImport, Kind::usageConsent }));
    auto& p = pager();
    EXPECT_FALSE (p.getLeftButton().isVisible()) << "nothing before the first page";
    EXPECT_EQ (p.getMiddleButton().getButtonText(), "Later");

    // The primary button holds the keyboard.
    EXPECT_TRUE (primaryHoldsTheFocus());

    // Escape means nothing here.
    window.press (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (host->getFirstRunPager(), &p);
    EXPECT_EQ (shownKind(), Kind::legacyImport);

    window.click (p.getMiddleButton());   // Later
    ASSERT_EQ (shownKind(), Kind::usageConsent);
    EXPECT_FALSE (p.getLeftButton().isVisible()) << "the only page before is answered";
    window.click (p.getMiddleButton());   // Not now
    EXPECT_EQ (actions.consents, juce::StringArray { "denied" });
    EXPECT_TRUE (pagerGone());
}

TEST_F (FirstRun, aWindowGivenTheFocusBackWhileThePagerBlocksItGivesItToThePrimaryButton)
{
    // The pager opens while no component of its window can take the keyboard
    // (the window is hidden here; a window manager that refuses to move the
    // focus does the same).
    window.root.setVisible (false);
    ASSERT_TRUE (pages->begin ({ Kind::legacyImport, Kind::usageConsent }));
    auto& p = pager();
    window.root.setVisible (true);
    ASSERT_FALSE (p.getPrimaryButton().hasKeyboardFocus (false));

    // The focus comes back to the window: with no part of it focused before
    // and the pager blocking it, JUCE gives the focus to nothing unless the
    // pager takes it.
    EXPECT_TRUE (primaryHoldsTheFocus());
}

TEST_F (FirstRun, returnAfterAPageChangeConfirmsTheNewPage)
{
    ASSERT_TRUE (pages->begin ({ Kind::pluginOverview, Kind::usageConsent }));
    window.click (pager().getPrimaryButton());   // Continue
    ASSERT_EQ (shownKind(), Kind::usageConsent);
    window.press (juce::KeyPress (juce::KeyPress::returnKey));
    deliverPendingMessages();
    EXPECT_EQ (actions.consents, juce::StringArray { "granted" });
    EXPECT_TRUE (pagerGone());
}

TEST_F (FirstRun, importClosesThePagerAndTheRemainingPagesComeBackAfterIt)
{
    ASSERT_TRUE (pages->begin ({ Kind::legacyImport, Kind::usageConsent }));
    window.click (pager().getPrimaryButton());   // Import
    ASSERT_TRUE (pagerGone());
    ASSERT_EQ (actions.imports.size(), 1u);
    EXPECT_FALSE (flag ("legacyImportDeclined"));
    EXPECT_TRUE (actions.consents.isEmpty());

    actions.imports[0]();
    ASSERT_TRUE (pumpUntil ([this] { return host->getFirstRunPager() != nullptr; }, 5000));
    auto& p = pager();
    EXPECT_EQ (shownKind(), Kind::usageConsent);
    EXPECT_EQ (p.getStepText(), "Step 2 of 2");
    EXPECT_FALSE (p.getLeftButton().isVisible());
    EXPECT_TRUE (p.isCurrentlyModal (true));
    window.click (p.getPrimaryButton());
    EXPECT_EQ (actions.consents, juce::StringArray { "granted" });
}

TEST_F (FirstRun, thePagerBlocksTheWindowAndFollowsItsSize)
{
    juce::TextButton below ("below");
    int belowClicks = 0;
    below.onClick = [&belowClicks] { ++belowClicks; };
    window.root.addAndMakeVisible (below);
    below.setBounds (10, 10, 100, 30);

    ASSERT_TRUE (pages->begin ({ Kind::usageConsent }));
    window.click (below);
    EXPECT_EQ (belowClicks, 0);
    EXPECT_FALSE (pager().hasSteps());
    EXPECT_TRUE (pager().getStepText().isEmpty());

    window.root.setSize (900, 700);
    EXPECT_EQ (pager().getBounds(), juce::Rectangle<int> (0, 0, 900, 700));
    EXPECT_EQ (pager().getCardBounds(), juce::Rectangle<int> (250, 225, 400, 250));
}

TEST_F (FirstRun, aWindowGoneWithItsPagerOpenEndsItQuietly)
{
    ASSERT_TRUE (pages->begin ({ Kind::usageConsent }));
    juce::Component::SafePointer<SetupPagerOverlay> p (&pager());
    host.reset();
    EXPECT_EQ (p, nullptr);
    deliverPendingMessages();
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    EXPECT_TRUE (actions.consents.isEmpty());
    pages.reset();
    EXPECT_FALSE (StartupPromptPages::isStartupPromptLockTaken());
}

TEST (WindowSetupPager, theOverviewAloneOpensOnceAndAnyAnswerClosesIt)
{
    Window window;
    auto destroyed = std::make_shared<std::atomic<bool>> (false);
    WindowSetupPager host (window.root, destroyed,
                           [] { return HostInfo { "Logic", HostCategory::NeedsReceiver }; });

    host.showPluginOverviewAsync();
    host.showPluginOverviewAsync();
    EXPECT_EQ (host.getOverviewPager(), nullptr) << "the request is posted";
    ASSERT_TRUE (pumpUntil ([&host] { return host.getOverviewPager() != nullptr; }, 5000));
    deliverPendingMessages();
    auto* p = host.getOverviewPager();
    EXPECT_EQ (window.root.getNumChildComponents(), 1) << "one overview for two requests";
    EXPECT_TRUE (p->isCurrentlyModal (true));
    EXPECT_EQ (p->getBounds(), window.root.getLocalBounds());
    EXPECT_EQ (p->getCardBounds(), juce::Rectangle<int> (300, 219, 600, 462));
    EXPECT_EQ (p->getPrimaryButton().getButtonText(), "Close");
    EXPECT_FALSE (p->getLeftButton().isVisible());
    EXPECT_EQ (p->getContent()->getSelectedColumn(), 1) << "the host reaches the page";
    EXPECT_FALSE (host.hasPager()) << "the first-run pager is another";

    window.press (juce::KeyPress (juce::KeyPress::escapeKey));
    deliverPendingMessages();
    ASSERT_EQ (host.getOverviewPager(), p);

    window.click (p->getPrimaryButton());
    ASSERT_TRUE (pumpUntil ([&host] { return host.getOverviewPager() == nullptr; }, 5000));
    EXPECT_EQ (window.root.getNumChildComponents(), 0);
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);

    // Return answers it too; a request that arrives after the window went is dropped.
    host.showPluginOverviewAsync();
    ASSERT_TRUE (pumpUntil ([&host] { return host.getOverviewPager() != nullptr; }, 5000));
    window.press (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (pumpUntil ([&host] { return host.getOverviewPager() == nullptr; }, 5000));

    host.showPluginOverviewAsync();
    destroyed->store (true);
    deliverPendingMessages();
    EXPECT_EQ (host.getOverviewPager(), nullptr);
}
} // namespace WindowSetupPagerTest

// Xlib last: its names (Window, None, Bool) would clash with the code above.
#include <X11/Xlib.h>

namespace WindowSetupPagerTest
{
/** Another program's window on the display, which takes the X focus. */
struct OtherProgram
{
    Display* display = XOpenDisplay (nullptr);
    ::Window window = display != nullptr ? XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 100, 100, 0, 0, 0) : 0;

    ~OtherProgram()
    {
        if (display == nullptr)
            return;
        XDestroyWindow (display, window);
        XCloseDisplay (display);
    }

    /** Maps the window and gives it the focus; other test programs on the
        display may hold it a moment, so this asks a few times. */
    bool takeFocus()
    {
        if (display == nullptr)
            return false;
        XMapWindow (display, window);
        XSync (display, False);
        for (int attempt = 0; attempt < 50; ++attempt)
        {
            XWindowAttributes attributes {};
            if (XGetWindowAttributes (display, window, &attributes) && attributes.map_state == IsViewable)
            {
                XSetInputFocus (display, window, RevertToParent, CurrentTime);
                XSync (display, False);
                ::Window focused = 0;
                int revert = 0;
                XGetInputFocus (display, &focused, &revert);
                if (focused == window)
                    return true;
            }
            juce::Thread::sleep (10);
        }
        return false;
    }
};

TEST_F (FirstRun, aWindowShownOrRaisedWhileAnotherProgramHasTheFocusLeavesItThere)
{
    ASSERT_TRUE (window.takeFocus());
    ASSERT_TRUE (pages->begin ({ Kind::legacyImport, Kind::usageConsent }));
    auto& p = pager();

    // The user goes to another program, and the window hears of the loss.
    OtherProgram other;
    ASSERT_TRUE (other.takeFocus());
    window.root.getPeer()->handleFocusLoss();
    ASSERT_FALSE (p.getPrimaryButton().hasKeyboardFocus (false));

    // The window is mapped again or raised (a workspace switch, say): it
    // comes to the front without the focus and must not take it.
    window.root.getPeer()->handleBroughtToFront();
    EXPECT_FALSE (window.root.getPeer()->isFocused());
    EXPECT_FALSE (p.getPrimaryButton().hasKeyboardFocus (false));
}
} // namespace WindowSetupPagerTest
