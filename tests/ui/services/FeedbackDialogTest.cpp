#include "ui/services/FeedbackDialog.h"

#include "foundation/CorvaneSettings.h"
#include "support/LocalHttpServer.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace FeedbackDialogTest
{
using corvane::test::LocalHttpServer;

bool pumpUntil (const std::function<bool()>& done, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    while (! done())
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return false;
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }
    return true;
}

std::unique_ptr<FeedbackSender> senderFor (const juce::String& url)
{
    return std::make_unique<FeedbackSender> (
        FeedbackSender::Endpoint { url, juce::String::repeatedString ("0f", 32), juce::File ("/nonexistent/a.log"),
                                   juce::File ("/nonexistent/b.log") });
}

void setTooltips (bool enabled)
{
    CorvaneSettings settings;
    auto root = settings.load();
    root.getDynamicObject()->setProperty ("tooltipsEnabled", enabled);
    settings.save (root);
}

// The modal manager calls a deleted dialog's callback later, from the message
// loop of whatever test runs then: the callback writes only while its fixture
// lives.
struct LaunchedDialog
{
    juce::Component window;
    juce::Component::SafePointer<FeedbackDialog> dialog;
    // A dialog deleted while open reports its result later, from the message
    // loop, when this fixture may be gone: the callback keeps its own share of
    // the result rather than pointing into the fixture.
    std::shared_ptr<std::optional<int>> outcome = std::make_shared<std::optional<int>>();
    std::optional<int>& result = *outcome;

    explicit LaunchedDialog (std::unique_ptr<FeedbackSender> sender)
    {
        window.setSize (900, 700);
        dialog = FeedbackDialog::launch (&window, "v2.2.6", "Linux", "Standalone", std::move (sender));
        juce::ModalComponentManager::getInstance()->attachCallback (
            dialog, juce::ModalCallbackFunction::create ([kept = outcome] (int r) { *kept = r; }));
    }

    LaunchedDialog (const LaunchedDialog&) = delete;
    LaunchedDialog& operator= (const LaunchedDialog&) = delete;

    ~LaunchedDialog()
    {
        if (dialog != nullptr)
            delete dialog.getComponent();
    }
};

TEST (FeedbackDialog, countsCharactersAndEnablesSendOnlyForAMessageThatIsNotBlank)
{
    struct Case
    {
        const char* text;
        const char* counter;
        bool sendEnabled;
    };
    const Case cases[] = { { "", "0 / 4000", false }, { "   \n ", "5 / 4000", false }, { "Hello there", "11 / 4000", true },
                           { "  x  ", "5 / 4000", true } };

    FeedbackDialog dialog ("v2.2.6", "Linux", "Standalone", senderFor (LocalHttpServer::closedPortUrl ("/f")));
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        dialog.getMessageEditor().setText (c.text, true);
        // The field reports changes through the message loop.
        pumpUntil ([&dialog, &c] { return dialog.getCounterLabel().getText() == c.counter; }, 2000);
        EXPECT_EQ (dialog.getCounterLabel().getText(), c.counter);
        EXPECT_EQ (dialog.getSendButton().isEnabled(), c.sendEnabled);
    }
}

TEST (FeedbackDialog, laysTheFormOutInTheCentredColumn)
{
    FeedbackDialog dialog ("v2.2.6", "Linux", "Standalone", senderFor (LocalHttpServer::closedPortUrl ("/f")));
    EXPECT_EQ (dialog.getBounds(), juce::Rectangle<int> (0, 0, 520, 488));
    EXPECT_EQ (dialog.getMessageEditor().getBounds(), juce::Rectangle<int> (20, 105, 480, 150));
    EXPECT_EQ (dialog.getReplyEditor().getBounds(), juce::Rectangle<int> (20, 290, 480, 30));
    EXPECT_EQ (dialog.getSendLogToggle().getBounds(), juce::Rectangle<int> (458, 336, 42, 24));

    // The button row ends at the column's right edge, Send rightmost.
    const auto send = dialog.getSendButton().getBounds();
    const auto copy = dialog.getCopyButton().getBounds();
    const auto cancel = dialog.getCancelButton().getBounds();
    EXPECT_EQ (send.getRight(), 500);
    EXPECT_EQ (send.getY(), 438);
    EXPECT_EQ (copy.getRight(), send.getX() - 8);
    EXPECT_EQ (cancel.getRight(), copy.getX() - 8);
    EXPECT_GE (send.getWidth(), 96);
    EXPECT_EQ (dialog.getStatusLabel().getBounds().getX(), 20);
    EXPECT_EQ (dialog.getStatusLabel().getWidth(), 472 - (500 - cancel.getX()));

    // Over a larger window the card stays centred.
    dialog.setSize (900, 700);
    EXPECT_EQ (dialog.getMessageEditor().getBounds(), juce::Rectangle<int> (210, 211, 480, 150));
}

TEST (FeedbackDialog, refusesTextBeyondItsLimitsAndShowsTooltipsOnlyWhenEnabled)
{
    FeedbackDialog dialog ("v2.2.6", "Linux", "Standalone", senderFor (LocalHttpServer::closedPortUrl ("/f")));
    dialog.getMessageEditor().insertTextAtCaret (juce::String::repeatedString ("m", 4100));
    dialog.getReplyEditor().insertTextAtCaret (juce::String::repeatedString ("r", 250));
    EXPECT_EQ (dialog.getMessageEditor().getText().length(), 4000);
    EXPECT_EQ (dialog.getReplyEditor().getText().length(), 200);
    EXPECT_TRUE (dialog.hasTooltipWindow());

    setTooltips (false);
    FeedbackDialog quiet ("v2.2.6", "Linux", "Standalone", senderFor (LocalHttpServer::closedPortUrl ("/f")));
    EXPECT_FALSE (quiet.hasTooltipWindow());
    setTooltips (true);
}

TEST (FeedbackDialog, aFailedSendOffersCopyTextAndLetsTheUserTryAgain)
{
    LocalHttpServer server;
    server.setDefaultReply ({ 500 });
    LaunchedDialog launched (senderFor (server.url ("/corvane/feedback")));
    auto& dialog = *launched.dialog;

    dialog.getMessageEditor().setText ("  It crashed  ", true);
    dialog.getReplyEditor().setText (" me@example.invalid ", true);
    dialog.getSendButton().onClick();

    EXPECT_TRUE (dialog.isSending());
    EXPECT_FALSE (dialog.getMessageEditor().isEnabled());
    EXPECT_FALSE (dialog.getCancelButton().isEnabled());
    EXPECT_EQ (dialog.getStatusLabel().getText(), "Sending...");
    // Escape while sending is used but closes nothing.
    EXPECT_TRUE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));

    ASSERT_TRUE (pumpUntil ([&dialog] { return ! dialog.isSending(); }, 10000));
    EXPECT_FALSE (launched.result.has_value());
    EXPECT_EQ (dialog.getStatusLabel().getText(), "Could not send. No connection?");
    EXPECT_TRUE (dialog.getCopyButton().isVisible());
    EXPECT_TRUE (dialog.getSendButton().isEnabled());
    EXPECT_TRUE (dialog.getMessageEditor().isEnabled());
    EXPECT_EQ (dialog.getCopyButton().getRight(), dialog.getSendButton().getX() - 8);

    const auto requests = server.requests();
    ASSERT_EQ (requests.size(), 1u);
    const auto body = juce::JSON::parse (requests[0].body.toString());
    EXPECT_EQ (body["message"].toString(), "It crashed");
    EXPECT_EQ (body["replyEmail"].toString(), "me@example.invalid");

    EXPECT_EQ (dialog.getCopyText(), "  It crashed  \n\nReply address (optional): me@example.invalid");
    dialog.getReplyEditor().setText ("   ", true);
    EXPECT_EQ (dialog.getCopyText(), "  It crashed  ");
}

TEST (FeedbackDialog, aSuccessfulSendThanksTheUserAndClosesWithResultOneAfterAPause)
{
    LocalHttpServer server;
    {
        // The pause is kept by the test: until it runs the call the dialog
        // asked for, nothing may close the dialog, however long that takes.
        std::vector<std::pair<int, std::function<void()>>> pauses;
        LaunchedDialog launched (senderFor (server.url ("/corvane/feedback")));
        launched.dialog->setDelayedCall ([&pauses] (int delayMs, std::function<void()> call) {
            pauses.emplace_back (delayMs, std::move (call));
        });
        launched.dialog->getMessageEditor().setText ("Lovely", true);
        launched.dialog->getSendButton().onClick();

        ASSERT_TRUE (pumpUntil ([&launched] {
            return launched.dialog == nullptr || launched.dialog->getStatusLabel().getText().startsWith ("Thanks");
        }, 10000));
        ASSERT_NE (launched.dialog, nullptr);
        EXPECT_EQ (launched.dialog->getStatusLabel().getText(), "Thanks, your message arrived.");
        EXPECT_TRUE (launched.dialog->isSending());
        EXPECT_TRUE (launched.dialog->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));

        corvane::test::deliverPendingMessages();
        ASSERT_NE (launched.dialog, nullptr);
        EXPECT_TRUE (launched.dialog->isCurrentlyModal (false)) << "closed before its pause was over";
        EXPECT_FALSE (launched.result.has_value()) << "closed before its pause was over";
        ASSERT_EQ (pauses.size(), 1u);
        EXPECT_EQ (pauses[0].first, 1500) << "the thank-you is shown for a second and a half";

        pauses[0].second();
        ASSERT_TRUE (pumpUntil ([&launched] { return launched.result.has_value(); }, 5000));
        EXPECT_EQ (*launched.result, 1);
        EXPECT_TRUE (pumpUntil ([&launched] { return launched.dialog == nullptr; }, 2000));
    }

    // The dialog's own timer ends the pause when no test keeps it.
    LaunchedDialog launched (senderFor (server.url ("/corvane/feedback")));
    launched.dialog->getMessageEditor().setText ("Lovely", true);
    launched.dialog->getSendButton().onClick();
    ASSERT_TRUE (pumpUntil ([&launched] { return launched.result.has_value(); }, 30000));
    EXPECT_EQ (*launched.result, 1);
    EXPECT_TRUE (pumpUntil ([&launched] { return launched.dialog == nullptr; }, 2000));
}

TEST (FeedbackDialog, aDialogDeletedWhileOpenReportsZeroAfterItsOwnerIsGone)
{
    // The fixture deletes a dialog still open when a test ends; the modal
    // manager reports that close only when the next messages are delivered,
    // which is in the following test when several run in one process.
    std::shared_ptr<std::optional<int>> outcome;
    {
        LaunchedDialog launched (senderFor (LocalHttpServer::closedPortUrl ("/f")));
        outcome = launched.outcome;
        ASSERT_NE (launched.dialog, nullptr);
        EXPECT_TRUE (launched.dialog->isCurrentlyModal (false));
    }
    EXPECT_FALSE (outcome->has_value()) << "reported before the message loop ran";
    ASSERT_TRUE (pumpUntil ([&outcome] { return outcome->has_value(); }, 2000));
    EXPECT_EQ (**outcome, 0);
}

TEST (FeedbackDialog, closingDuringASendAbortsItAndEscapeOrCancelCloseWithZero)
{
    LocalHttpServer server;
    // The answer would take ten minutes: a dialog that waited for it could
    // not close, one that aborts the send hangs up on the server.
    server.setDefaultReply ({ 200, "", 600000 });
    {
        LaunchedDialog launched (senderFor (server.url ("/corvane/feedback")));
        launched.dialog->getMessageEditor().setText ("Slow", true);
        launched.dialog->getSendButton().onClick();
        ASSERT_TRUE (server.waitForRequests (1, 5000));
        delete launched.dialog.getComponent();
        EXPECT_TRUE (server.waitForAbandonedReplies (1, 10000));
    }

    for (const bool useEscape : { true, false })
    {
        LaunchedDialog launched (senderFor (LocalHttpServer::closedPortUrl ("/f")));
        if (useEscape)
            EXPECT_TRUE (launched.dialog->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
        else
            launched.dialog->getCancelButton().onClick();
        ASSERT_TRUE (pumpUntil ([&launched] { return launched.result.has_value(); }, 2000));
        EXPECT_EQ (*launched.result, 0);
    }
}

TEST (FeedbackDialog, followsAndGoesWithTheWindowItCovers)
{
    auto window = std::make_unique<juce::Component>();
    window->setSize (900, 700);
    juce::Component::SafePointer<FeedbackDialog> dialog (
        FeedbackDialog::launch (window.get(), "v2.2.6", "Linux", "Standalone", senderFor (LocalHttpServer::closedPortUrl ("/f"))));
    ASSERT_NE (dialog, nullptr);
    window->setSize (1200, 800);
    EXPECT_EQ (dialog->getBounds(), window->getLocalBounds()) << "a resized window is still covered";

    // The window goes while the dialog is open (a plug-in window closed, the
    // program quit): the modal manager then gives the dialog up undeleted.

    window.reset();
    // At once: after a program's last window no message may be delivered.
    EXPECT_EQ (dialog, nullptr) << "nobody else could ever delete the orphaned dialog";
    if (dialog != nullptr)
        delete dialog.getComponent();
}
} // namespace FeedbackDialogTest
