/*
 * Drives the real About card inside a plain component window and checks its layout, colours,
 * links, update check and ways of closing. Opened supplies the card's settings and records what it
 * tries to open, while Window launches the card, follows it through a SafePointer and cleans it
 * up. A local HTTP server plays the update service, and tests pump the message loop because clicks
 * and modal deletion are asynchronous. The Opened object must outlive the card, so it is declared
 * before the Window.
 */
#include "ui/about/AboutOverlay.h"

#include "foundation/StaticConstants.h"

#include "support/LocalHttpServer.h"
#include "support/MessagePump.h"
#include "support/PumpUntil.h"

#include <gtest/gtest.h>

#include <memory>

namespace AboutOverlayTest
{
using corvane::test::LocalHttpServer;
using corvane::test::pumpUntil;
using Overlay = juce::Component::SafePointer<AboutOverlay>;

// What the card opened, in order; "manual" for the manual.
struct Opened
{
    juce::StringArray targets;

    // The returned callbacks capture this, so the Opened must stay in place for as long as the
    // card can call them.
    AboutOverlay::Seams seams (const juce::String& versionFileUrl)
    {
        AboutOverlay::Seams s;
        s.versionFileUrl = versionFileUrl;
        s.changelogUrl = "https://updates.test/downloads/changelog.txt";
        s.websiteUrl = "https://maker.test/";
        s.websiteName = "maker.test";
        s.buildTime = "2026-11-27 08:27:44";
        // Records the address instead of starting a browser, and reports success to the card.
        s.open = [this] (const juce::String& url)
        {
            targets.add (url);
            return true;
        };
        s.openManual = [this] { targets.add ("manual"); };
        return s;
    }
};

// A window with a child to launch from: the card must cover the window, not
// the child. The destructor ends a card the test left open and lets the modal
// manager delete it.
struct Window
{
    explicit Window (int width = 1000, int height = 700)
    {
        top.setSize (width, height);
        top.addAndMakeVisible (inner);
        // Far smaller than the window, so a card that covered only its launching component would
        // fail the bounds checks.
        inner.setBounds (10, 10, 100, 100);
    }

    ~Window()
    {
        // The card may already be gone, closed by the test or by the user action under test; the
        // SafePointer is null then.
        if (overlay != nullptr)
            overlay->exitModalState (0);
        // Deletion arrives through the message loop. It has to happen here, while top and inner
        // still exist, because members are destroyed only after this body.
        pumpUntil ([this] { return overlay == nullptr; }, 5000);
    }

    AboutOverlay& open (AboutOverlay::Seams seams, const juce::String& version = "V2.2.6-abc123")
    {
        auto card = std::make_unique<AboutOverlay> (version, std::move (seams));
        // The pointer is taken before the move, since launch takes over ownership. The returned
        // reference is valid only until the card closes; afterwards ask overlay, which turns null.
        overlay = card.get();
        AboutOverlay::launch (std::move (card), &inner);
        return *overlay;
    }

    juce::Component top, inner;
    Overlay overlay;
};

// A click where the user would put the pointer: the button found there.
void clickAt (juce::Component& overlay, juce::Component& target)
{
    // The hit test runs in the overlay's coordinates, so the target's centre is converted first.
    // This catches a button that exists but is covered, which calling it directly would not.
    const auto centre = overlay.getLocalPoint (&target, target.getLocalBounds().getCentre());
    auto* button = dynamic_cast<juce::Button*> (overlay.getComponentAt (centre));
    // Also stops a null button from being used below. In a helper the assertion leaves only
    // clickAt, not the calling test.
    ASSERT_EQ (button, &target) << "another component lies over the button";
    button->triggerClick();
    // triggerClick merely posts the click, so its effect shows only after the messages are
    // delivered.
    corvane::test::deliverPendingMessages();
}

bool waitForAnswer (AboutOverlay& card)
{
    // The check button is disabled while a request runs, so enabled again means the answer is
    // shown. Call it after clickAt, which has already delivered the click; before that the button
    // is still enabled and this would return at once.
    return pumpUntil ([&card] { return card.getCheckButton().isEnabled(); }, 15000);
}

juce::Colour pixelAt (juce::Component& c, juce::Point<int> p)
{
    // Starts fully transparent, so the alpha read back is what the card itself painted. Child
    // components are painted too.
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
    return image.getPixelAt (p.x, p.y);
}

TEST (AboutOverlay, fillsTheWindowAndLaysItsRowsOutFromTheTopOfTheCard)
{
    Opened opened;
    Window window;
    // Nothing in this test presses the check button, so the closed port is never contacted.
    auto& card = window.open (opened.seams (LocalHttpServer::closedPortUrl ("/downloads/version.json")));

    EXPECT_EQ (card.getParentComponent(), &window.top);
    EXPECT_EQ (card.getBounds(), window.top.getLocalBounds());
    EXPECT_TRUE (card.isCurrentlyModal());
    EXPECT_TRUE (card.isAlwaysOnTop());
    // Centred in 1000 x 700: (1000 - 480) / 2 = 260 and (700 - 456) / 2 = 122.
    EXPECT_EQ (card.getCardBounds(), juce::Rectangle<int> (260, 122, 480, 456));

    struct Row
    {
        const char* name;
        juce::Component& component;
        juce::Rectangle<int> bounds;
    };
    // Rows keep 24 pixels from the card's edges: 260 + 24 = 284 on the left, and 480 - 48 = 432
    // wide. Check and OK end at 716, which is 740 - 24. The status text starts 16 pixels further
    // in to leave room for the dot.
    const Row rows[] = {
        { "title", card.getTitleLabel(), { 284, 146, 432, 30 } },
        { "subtitle", card.getSubtitleLabel(), { 284, 176, 432, 24 } },
        { "version", card.getVersionLabel(), { 284, 212, 432, 22 } },
        { "built", card.getBuiltLabel(), { 284, 234, 432, 20 } },
        { "copyright", card.getCopyrightLabel(), { 284, 262, 432, 20 } },
        { "contact", card.getContactLink(), { 284, 288, 432, 22 } },
        { "manual", card.getManualLink(), { 284, 314, 432, 22 } },
        { "credits", card.getCreditsLabel(), { 284, 344, 432, 70 } },
        { "check", card.getCheckButton(), { 586, 432, 130, 28 } },
        { "status", card.getStatusLabel(), { 300, 432, 286, 28 } },
        { "ok", card.getOkButton(), { 626, 522, 90, 32 } },
    };
    for (const auto& r : rows)
    {
        EXPECT_EQ (r.component.getBounds(), r.bounds) << r.name;
        EXPECT_TRUE (r.component.isVisible()) << r.name;
    }
    EXPECT_EQ (card.getUpdateRowBounds(), juce::Rectangle<int> (284, 420, 432, 42));
    EXPECT_FALSE (card.getChangelogLink().isVisible());

    EXPECT_EQ (card.getTitleLabel().getText(), "Corvane");
    EXPECT_EQ (card.getVersionLabel().getText(), "Version V2.2.6-abc123");
    EXPECT_EQ (card.getBuiltLabel().getText(), "Built: 2026-11-27 08:27:44");
    EXPECT_EQ (card.getContactLink().getButtonText(), "Contact or download updates: maker.test");
    EXPECT_TRUE (card.getStatusLabel().getText().isEmpty());
    EXPECT_EQ (card.getCheckButton().getButtonText(), "Check for Updates");

    // Dimmed window, the card's face, the logo's orange ring (its left edge
    // in the 160 x 80 box at the card's top right) and the grey idle dot.
    ASSERT_TRUE (card.hasLogo());
    // A point outside the card. Alpha 0xcc is 204 of 255, so the window shines through at about 20
    // percent.
    const auto dim = pixelAt (card, { 100, 100 });
    EXPECT_EQ (dim.getAlpha(), 0xcc);
    EXPECT_LT (dim.getBrightness(), 0.05f);
    // Inside the card but within its 24 pixel margin, where no row can cover the face.
    EXPECT_EQ (pixelAt (card, { 270, 560 }), juce::Colour (0xff2a2a2a));
    const auto ring = pixelAt (card, { 740 - 140 + 8, 122 + 10 + 40 });
    EXPECT_GT (ring.getRed(), 0xe0);
    EXPECT_NEAR ((int) ring.getGreen(), 0x8c, 0x20);
    EXPECT_LT (ring.getBlue(), 0x30);
    EXPECT_EQ (pixelAt (card, { 288, 446 }), juce::Colour (0xff5a5a5a));
}

TEST (AboutOverlay, followsTheSizeOfTheWindowItCovers)
{
    // Resized or maximised while the card is open: it still covers the whole
    // window, the card stays centred.
    Opened opened;
    Window window;
    auto& card = window.open (opened.seams (LocalHttpServer::closedPortUrl ("/v")));
    for (const auto size : { juce::Point<int> (1400, 900), juce::Point<int> (800, 600) })
    {
        window.top.setSize (size.x, size.y);
        EXPECT_EQ (card.getBounds(), window.top.getLocalBounds());
        EXPECT_EQ (card.getCardBounds().getCentre(), window.top.getLocalBounds().getCentre());
        // The OK button must move with the card, so its children are laid out again on each resize
        // and not only once at launch.
        EXPECT_EQ (card.getOkButton().getRight(), card.getCardBounds().getRight() - 24);
    }
}

TEST (AboutOverlay, theUpdateRowShowsEachAnswerOfTheService)
{
    struct Case
    {
        const char* name;
        bool closedPort;
        LocalHttpServer::Reply reply;
        juce::String status;
        juce::uint32 colour;
        juce::String button;
        int style;
        bool changelog;
    };
    // The rows assume 2.2.6 is running, so the first one has to move on when the program reaches
    // 2.2.7. In the prefixed row 2.3.0 would be newer, but with its leading v it is not taken as
    // an update.
    const Case cases[] = {
        { "newer", false, { 200, R"({"version":"2.2.7"})" }, "Version 2.2.7 available!", 0xff3d85c6, "Download",
          StyledButton::primary, true },
        { "prefixed", false, { 200, R"({"version":"v2.3.0"})" }, "You are up to date", 0xff4caf50, "Check for Updates",
          StyledButton::secondary, false },
        { "running", false, { 200, R"({"version":"2.2.6"})" }, "You are up to date", 0xff4caf50, "Check for Updates",
          StyledButton::secondary, false },
        { "empty", false, { 200, "" }, "Empty response from update server", 0xffe06060, "Retry", StyledButton::secondary,
          false },
        { "not json", false, { 200, "<html>" }, "Invalid response from update server", 0xffe06060, "Retry",
          StyledButton::secondary, false },
        { "closed port", true, {}, "Could not connect to update server", 0xffe06060, "Retry", StyledButton::secondary,
          false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LocalHttpServer server;
        server.setDefaultReply (c.reply);
        Opened opened;
        Window window;
        const auto url = c.closedPort ? LocalHttpServer::closedPortUrl ("/downloads/version.json")
                                      : server.url ("/downloads/version.json");
        auto& card = window.open (opened.seams (url));
        // Gives anything the card posted while opening a chance to run before the request list is
        // checked.
        corvane::test::deliverPendingMessages();
        EXPECT_TRUE (server.requests().empty()) << "opening the card must not ask the service";

        clickAt (card, card.getCheckButton());
        ASSERT_TRUE (waitForAnswer (card));
        if (! c.closedPort)
        {
            // Exactly one: a failed answer must not be retried without the user asking.
            EXPECT_EQ (server.requests().size(), 1u);
        }

        EXPECT_EQ (card.getStatusLabel().getText(), c.status);
        EXPECT_EQ (card.getStatusColour(), juce::Colour (c.colour));
        EXPECT_EQ (card.getStatusLabel().findColour (juce::Label::textColourId), juce::Colour (c.colour));
        EXPECT_EQ (card.getCheckButton().getButtonText(), c.button);
        EXPECT_EQ (card.getCheckButton().getStyle(), c.style);
        EXPECT_EQ (card.getChangelogLink().isVisible(), c.changelog);
        // The link takes its room from the status text: 206 + 72 + a gap of 8 = 286, so the check
        // button never moves.
        EXPECT_EQ (card.getStatusLabel().getWidth(), c.changelog ? 206 : 286);
        if (c.changelog)
        {
            EXPECT_EQ (card.getChangelogLink().getBounds(), juce::Rectangle<int> (506, 432, 72, 28));
        }
        EXPECT_EQ (pixelAt (card, { 288, 446 }), juce::Colour (c.colour)) << "the dot shows the answer";
        EXPECT_TRUE (opened.targets.isEmpty());
    }
}

TEST (AboutOverlay, retryAsksAgainAndDownloadOpensThisPlatformsPageAndKeepsTheRow)
{
    LocalHttpServer server;
    // Replies are used up in order: the empty one leads to Retry, the second to Download. "3.0"
    // has only two parts and still counts as newer than 2.2.6.
    server.addReply ({ 200, "" });
    server.addReply ({ 200, R"({"version":"3.0"})" });
    Opened opened;
    auto seams = opened.seams (server.url ("/downloads/version.json"));
    seams.downloadUrl = {};   // the build's own page
    Window window;
    auto& card = window.open (std::move (seams));

    clickAt (card, card.getCheckButton());
    ASSERT_TRUE (waitForAnswer (card));
    ASSERT_EQ (card.getCheckButton().getButtonText(), "Retry");

    clickAt (card, card.getCheckButton());
    ASSERT_TRUE (waitForAnswer (card));
    EXPECT_EQ (server.requests().size(), 2u);
    ASSERT_EQ (card.getStatusLabel().getText(), "Version 3.0 available!");

    // The same button as before, but it now opens a page instead of sending a request. The click
    // order fixes the order of the targets below.
    clickAt (card, card.getCheckButton());
    clickAt (card, card.getChangelogLink());
    clickAt (card, card.getContactLink());
    clickAt (card, card.getManualLink());
    ASSERT_EQ (opened.targets.size(), 4);
    EXPECT_EQ (opened.targets[0], juce::String (downloadPageUrl)) << "the same page as the update notice's";
    EXPECT_TRUE (opened.targets[0].startsWith ("https://")) << opened.targets[0];
    EXPECT_FALSE (opened.targets[0].endsWithIgnoreCase (".exe")) << "the Windows installer is no download for this build";
    EXPECT_EQ (opened.targets[1], "https://updates.test/downloads/changelog.txt");
    EXPECT_EQ (opened.targets[2], "https://maker.test/");
    EXPECT_EQ (opened.targets[3], "manual");

    // "Download" only opens the page: no new check, the row stays.
    corvane::test::deliverPendingMessages();
    EXPECT_EQ (server.requests().size(), 2u);
    EXPECT_EQ (card.getCheckButton().getButtonText(), "Download");
    EXPECT_TRUE (card.getChangelogLink().isVisible());
    EXPECT_TRUE (card.getCheckButton().isEnabled());
}

TEST (AboutOverlay, closingWhileACheckRunsHangsUpAndDeletesTheCard)
{
    // The answer comes after every wait below, the check's limits later
    // still: a card that waited for the answer would be deleted only once it
    // had been delivered, one that gives the request up hangs up on the
    // server at once.
    LocalHttpServer server;
    // The third value is the delay in milliseconds, 20 seconds here.
    server.setDefaultReply ({ 200, R"({"version":"9.0"})", 20000 });
    Opened opened;
    auto seams = opened.seams (server.url ("/downloads/version.json"));
    seams.updateLimits = { 60000, 60000 };
    Window window;
    auto& card = window.open (std::move (seams));

    clickAt (card, card.getCheckButton());
    // The request must have reached the server before Escape is pressed, or there would be no
    // connection to hang up.
    ASSERT_TRUE (server.waitForRequests (1, 5000));
    EXPECT_EQ (card.getStatusLabel().getText(), "Checking for updates...");
    EXPECT_FALSE (card.getCheckButton().isEnabled()) << "a second check cannot be started meanwhile";
    EXPECT_FALSE (card.getChangelogLink().isVisible());
    // The dot has the same grey as when idle; a colour appears only with an answer.
    EXPECT_EQ (card.getStatusColour(), juce::Colour (0xff5a5a5a));

    // True means the key was used up by the card. The card is still alive at this point and goes
    // when messages are pumped.
    EXPECT_TRUE (card.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (pumpUntil ([&window] { return window.overlay == nullptr; }, 10000));
    EXPECT_TRUE (server.waitForAbandonedReplies (1, 10000)) << "the card waited for the answer instead of hanging up";
    EXPECT_EQ (window.top.getNumChildComponents(), 1) << "only the inner child is left";
    // A leftover modal entry would block input and leak into the tests that follow.
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

TEST (AboutOverlay, okAndPlainEscapeDismissItOtherKeysAreLeftAlone)
{
    struct Case
    {
        const char* name;
        juce::KeyPress key;
        bool dismisses;
    };
    const Case cases[] = {
        { "escape", juce::KeyPress (juce::KeyPress::escapeKey), true },
        { "shift escape", juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0), false },
        { "ctrl escape", juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier, 0), false },
        { "alt escape", juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::altModifier, 0), false },
        { "return", juce::KeyPress (juce::KeyPress::returnKey), false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Opened opened;
        Window window;
        auto& card = window.open (opened.seams (LocalHttpServer::closedPortUrl ("/v")));
        EXPECT_EQ (card.keyPressed (c.key), c.dismisses);
        corvane::test::deliverPendingMessages();
        // The result of keyPressed and the card's fate must agree. Cards left open by the other
        // keys are closed by the Window destructor at the end of the round.
        EXPECT_EQ (window.overlay == nullptr, c.dismisses);
    }

    Opened opened;
    Window window;
    auto& card = window.open (opened.seams (LocalHttpServer::closedPortUrl ("/v")));
    clickAt (card, card.getOkButton());
    EXPECT_TRUE (pumpUntil ([&window] { return window.overlay == nullptr; }, 5000));
}

TEST (AboutOverlay, goesWithTheWindowItCovers)
{
    Opened opened;
    // Declared outside the inner scope so that it can still be asked after the window is gone.
    Overlay overlay;
    {
        Window window;
        window.open (opened.seams (LocalHttpServer::closedPortUrl ("/v")));
        overlay = window.overlay;
        // With this pointer null the Window destructor neither ends the card nor pumps messages,
        // so only the destruction of the covered window can delete it.
        window.overlay = nullptr;   // the window's own clean-up must not end it
        ASSERT_NE (overlay, nullptr);
    }
    // At once: after a program's last window no message may be delivered.
    EXPECT_EQ (overlay, nullptr) << "nobody else could ever delete the orphaned card";
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

TEST (AboutOverlay, withoutAParentItIsAWindowOfTheCardsSize)
{
    Opened opened;
    auto owned = std::make_unique<AboutOverlay> ("V2.2.6-abc123", opened.seams (LocalHttpServer::closedPortUrl ("/v")));
    Overlay overlay (owned.get());
    AboutOverlay::launch (std::move (owned), nullptr);

    ASSERT_NE (overlay, nullptr);
    EXPECT_TRUE (overlay->isOnDesktop());
    EXPECT_EQ (overlay->getWidth(), 480);
    EXPECT_EQ (overlay->getHeight(), 456);
    // Without a window to dim, the card fills the whole component. The OK button keeps its place
    // within it: 626 - 260 = 366 and 522 - 122 = 400.
    EXPECT_EQ (overlay->getCardBounds(), overlay->getLocalBounds());
    EXPECT_EQ (overlay->getOkButton().getBounds(), juce::Rectangle<int> (366, 400, 90, 32));
    EXPECT_TRUE (overlay->isCurrentlyModal());

    // There is no Window helper to clean up here, so the test ends the modal state itself and
    // waits for the deletion.
    overlay->exitModalState (0);
    EXPECT_TRUE (pumpUntil ([&overlay] { return overlay == nullptr; }, 5000));
}
} // namespace AboutOverlayTest
