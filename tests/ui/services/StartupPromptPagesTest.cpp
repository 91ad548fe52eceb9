// The first-run pages: their order, what each answer writes, the import that
// interrupts them, the process-wide lock, and a pager that cannot be shown.

#include "ui/services/StartupPromptPages.h"

#include "foundation/CorvaneSettings.h"
#include "support/LogCapture.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

namespace StartupPromptPagesTest
{
using corvane::test::deliverPendingMessages;
using corvane::test::ScopedLogCapture;
using Kind = StartupPromptState::PageKind;

// Stands in for the modal pager. Nothing here runs by itself: a test presses a button by calling
// onAction and ends the modal state with finishModal, so it can look at what happened between the
// two.
struct FakePager final : SetupPagerHost
{
    bool exists = false;
    bool canAdd = true;
    bool becomesModal = true;
    // Borrowed from the pages, not copied, so showCurrentPage sees the page the walk has moved to.
    // It is null until createPager succeeds.
    const StartupPromptState* state = nullptr;
    std::function<void (int)> onAction, onClosed;
    std::vector<int> shownKinds;   // the page on screen each time one is shown
    std::vector<int> endedWith;
    int created = 0, deleted = 0;

    bool createPager (const StartupPromptState& s, std::function<void (int)> action) override
    {
        if (! canAdd)
            return false;
        exists = true;
        state = &s;
        onAction = std::move (action);
        ++created;
        shownKinds.push_back (s.currentKind());
        return true;
    }
    bool enterPagerModal (std::function<void (int)> closed) override
    {
        // Kept even when the pager refuses to become modal; the return value alone tells the pages
        // about that.
        onClosed = std::move (closed);
        return becomesModal;
    }
    void showCurrentPage() override { shownKinds.push_back (state->currentKind()); }
    void endPagerModal (int result) override { endedWith.push_back (result); }
    void deletePager() override
    {
        // The callbacks are left in place, so a test can still deliver a second end callback after
        // the pager is gone.
        exists = false;
        ++deleted;
    }
    bool hasPager() const override { return exists; }

    /** The modal manager calls the end callback after the modal state ended. */
    void finishModal()
    {
        ASSERT_FALSE (endedWith.empty());
        onClosed (endedWith.back());
    }
};

struct FakeActions final : StartupPromptActions
{
    // Holds the completion callback of each import started. An import lasts until the test calls
    // its entry, which plays the closing of the import's dialog.
    std::vector<std::function<void()>> imports;
    juce::StringArray consents;
    int diskChecks = 0;
    void startFirstRunImport (std::function<void()> onDone) override { imports.push_back (std::move (onDone)); }
    void setUsageConsent (const juce::String& consent) override { consents.add (consent); }
    void checkLowDiskSpace() override { ++diskChecks; }
};

struct StartupPages : ::testing::Test
{
    juce::File folder = juce::File::createTempFile ("startup-pages");
    FakePager pager;
    FakeActions actions;
    std::shared_ptr<std::atomic<bool>> destroyed = std::make_shared<std::atomic<bool>> (false);
    std::unique_ptr<StartupPromptPages> pages;

    void SetUp() override
    {
        ASSERT_TRUE (folder.createDirectory());
        pages = std::make_unique<StartupPromptPages> (pager, actions, destroyed, folder);
    }
    void TearDown() override
    {
        // The pages go first, while the pager and actions they refer to still exist. Some tests
        // stop in the middle of a chain with the process-wide lock held, and the next test can
        // begin only if destroying the pages frees it.
        pages.reset();
        deliverPendingMessages();
        folder.deleteRecursively();
    }

    // Loads the settings anew on each call. A key that was never written reads as false, so false
    // means "not set" as well as "set to false".
    bool flag (const char* key) const { return (bool) CorvaneSettings (folder).load()[key]; }
    // The lock is asked for the whole process, so this is also false while some other object holds
    // it.
    bool chainEnded() const { return pages->getState() == nullptr && ! StartupPromptPages::isStartupPromptLockTaken(); }
};

TEST_F (StartupPages, theOfferIsLoggedAndMarkedShownWhenItAppears)
{
    ScopedLogCapture log;
    ASSERT_TRUE (pages->begin ({ Kind::legacyImport, Kind::usageConsent }));
    // Just the first page has been shown; the consent page waits for an answer to the offer.
    EXPECT_EQ (pager.shownKinds, std::vector<int> { Kind::legacyImport });
    EXPECT_EQ (log.count ("legacy import offer: prompting (exists=1 completed=0 declined=0)"), 1);
    EXPECT_TRUE (flag ("legacyImportPromptShown"));
    EXPECT_TRUE (pages->holdsStartupPromptLock());
}

TEST_F (StartupPages, laterDeclinesTheOfferAndTheConsentFollows)
{
    ScopedLogCapture log;
    ASSERT_TRUE (pages->begin ({ Kind::legacyImport, Kind::usageConsent }));
    pager.onAction (StartupPromptPages::skip);
    EXPECT_TRUE (log.contains ("legacy import: user chose Later"));
    EXPECT_TRUE (flag ("legacyImportDeclined"));
    EXPECT_EQ (pager.shownKinds, (std::vector<int> { Kind::legacyImport, Kind::usageConsent }));

    // Back on the consent page: the answered offer does not return.
    pager.onAction (StartupPromptPages::back);
    EXPECT_EQ (pager.shownKinds.size(), 2u);

    pager.onAction (StartupPromptPages::confirm);
    EXPECT_EQ (actions.consents, juce::StringArray { "granted" });
    // Answering the last page asks the modal state to end but deletes nothing yet. The pager is
    // deleted when the end callback arrives, which finishModal delivers with the recorded result.
    EXPECT_EQ (pager.endedWith, std::vector<int> { StartupPromptPages::pagesDoneResult });
    pager.finishModal();
    EXPECT_EQ (pager.deleted, 1);
    EXPECT_TRUE (chainEnded());
    EXPECT_EQ (actions.diskChecks, 0);   // posted
    deliverPendingMessages();
    EXPECT_EQ (actions.diskChecks, 1);
}

TEST_F (StartupPages, importClosesThePagerRunsTheImportAndTheConsentReturnsAfterItsDialog)
{
    ScopedLogCapture log;
    ASSERT_TRUE (pages->begin ({ Kind::legacyImport, Kind::usageConsent }));
    pager.onAction (StartupPromptPages::confirm);
    EXPECT_TRUE (log.contains ("legacy import: user chose Import"));
    EXPECT_FALSE (flag ("legacyImportDeclined"));
    // Import ends the pager instead of turning to the next page, and the result tells the end
    // callback to start the import rather than finish the chain.
    EXPECT_EQ (pager.endedWith, std::vector<int> { StartupPromptPages::importChosenResult });

    pager.finishModal();
    pager.finishModal();   // a second end callback is ignored
    EXPECT_EQ (pager.deleted, 1);
    ASSERT_EQ (actions.imports.size(), 1u);
    ASSERT_NE (pages->getState(), nullptr);
    // The walk already stands on the consent page although no pager exists. The lock is kept
    // during the import, so another window can't start its own pages meanwhile.
    EXPECT_EQ (pages->getState()->currentKind(), Kind::usageConsent);
    EXPECT_TRUE (pages->holdsStartupPromptLock());

    actions.imports[0]();   // the import's dialog closed
    // The completion callback just posts the return: the second pager appears once messages are
    // delivered.
    EXPECT_EQ (pager.created, 1);
    deliverPendingMessages();
    EXPECT_EQ (pager.created, 2);
    EXPECT_EQ (pager.shownKinds.back(), Kind::usageConsent);

    pager.onAction (StartupPromptPages::skip);
    // Skip on the consent page is recorded as an answer, "denied", where confirm records
    // "granted".
    EXPECT_EQ (actions.consents, juce::StringArray { "denied" });
    pager.finishModal();
    deliverPendingMessages();
    EXPECT_TRUE (chainEnded());
    EXPECT_EQ (actions.diskChecks, 1);
}

TEST_F (StartupPages, theOldPluginOverviewIsMarkedOnAnyButtonAndBackReturnsToIt)
{
    for (const int action : { StartupPromptPages::skip, StartupPromptPages::confirm })
    {
        SCOPED_TRACE (action);
        // Both rounds use the same folder, so flags from the first would make the check for an
        // unset legacyImportPromptShown fail in the second.
        CorvaneSettings (folder).save (juce::var (new juce::DynamicObject()));
        // The first round ends in the middle of its chain. This assignment destroys its pages,
        // which has to free the lock before begin is called again. The pager is replaced
        // afterwards, so anything their end left in it is not counted in the new round.
        pages = std::make_unique<StartupPromptPages> (pager, actions, destroyed, folder);
        pager = FakePager();
        ASSERT_TRUE (pages->begin ({ Kind::pluginOverview, Kind::legacyImport }));

        pager.onAction (StartupPromptPages::back);   // the first page: nothing
        EXPECT_EQ (pager.shownKinds, std::vector<int> { Kind::pluginOverview });
        // The offer is in the list from the start but is marked as shown only once its page
        // appears.
        EXPECT_FALSE (flag ("legacyImportPromptShown"));

        pager.onAction (action);
        EXPECT_TRUE (flag ("v1PluginNoticeShown"));
        EXPECT_TRUE (flag ("legacyImportPromptShown"));
        EXPECT_EQ (pager.shownKinds.back(), Kind::legacyImport);

        // The overview is never done, so Back from the offer returns to it.
        pager.onAction (StartupPromptPages::back);
        EXPECT_EQ (pager.shownKinds.back(), Kind::pluginOverview);
    }
}

TEST_F (StartupPages, onlyOneWindowOfTheProcessShowsPagesAtATime)
{
    FakePager otherPager;
    FakeActions otherActions;
    // Declared after its pager and actions, so it is destroyed before them. It has its own
    // destroyed flag, so setting the fixture's flag below does not mark this window as closed.
    StartupPromptPages other (otherPager, otherActions, std::make_shared<std::atomic<bool>> (false), folder);

    // An empty list starts no chain and must not leave the lock taken.
    EXPECT_FALSE (pages->begin ({}));
    EXPECT_FALSE (StartupPromptPages::isStartupPromptLockTaken());
    ASSERT_TRUE (pages->begin ({ Kind::usageConsent }));
    EXPECT_FALSE (other.begin ({ Kind::usageConsent }));
    EXPECT_EQ (otherPager.created, 0);

    // The holder's window closes mid-chain: its clean-up frees the lock.
    destroyed->store (true);
    pages.reset();
    EXPECT_FALSE (StartupPromptPages::isStartupPromptLockTaken());
    // The object that was refused above can begin later; the refusal left nothing behind.
    EXPECT_TRUE (other.begin ({ Kind::usageConsent }));
    EXPECT_TRUE (other.holdsStartupPromptLock());
    EXPECT_EQ (otherPager.created, 1);
}

TEST_F (StartupPages, theEditorsClaimAndThePagesShareOneFlag)
{
    // A window that claimed the flag itself keeps every other chain out.
    ASSERT_TRUE (StartupPromptQueue::tryClaimStartupPrompts());
    // begin claims the flag for itself, so it fails while anyone holds it, even the caller.
    // beginClaimed takes over a claim the caller already has.
    EXPECT_FALSE (pages->begin ({ Kind::usageConsent }));
    EXPECT_EQ (pager.created, 0);

    // Handed over, the pages hold it and give it back when the walk ends.
    ASSERT_TRUE (pages->beginClaimed ({ Kind::usageConsent }));
    EXPECT_TRUE (pages->holdsStartupPromptLock());
    pager.onAction (StartupPromptPages::skip);
    pager.finishModal();
    EXPECT_TRUE (chainEnded());
    // Claiming again proves that the walk released the flag. The claim then has to be given back,
    // or chains in later tests would be refused.
    EXPECT_TRUE (StartupPromptQueue::tryClaimStartupPrompts());
    StartupPromptQueue::releaseStartupPrompts();

    // A hand-over with nothing to show gives the claim back at once.
    ASSERT_TRUE (StartupPromptQueue::tryClaimStartupPrompts());
    EXPECT_FALSE (pages->beginClaimed ({}));
    EXPECT_FALSE (StartupPromptQueue::areStartupPromptsClaimed());
}

TEST_F (StartupPages, aPagerThatCannotBeShownEndsTheChainAtOnce)
{
    struct Case
    {
        const char* name;
        bool canAdd, becomesModal;
        int deleted;
    };
    // A pager that could not be added was never created, so there is nothing to delete. One that
    // was added but did not become modal has to be deleted once.
    const Case cases[] = { { "not added", false, true, 0 }, { "not modal", true, false, 1 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        pager = FakePager();
        pager.canAdd = c.canAdd;
        pager.becomesModal = c.becomesModal;
        actions.diskChecks = 0;
        CorvaneSettings (folder).save (juce::var (new juce::DynamicObject()));

        // Returns true although no page stays on screen: the chain took the lock, failed and ended
        // within this call. The disk check that follows a chain is still posted.
        EXPECT_TRUE (pages->begin ({ Kind::legacyImport }));
        EXPECT_FALSE (pager.exists);
        EXPECT_EQ (pager.deleted, c.deleted);
        EXPECT_TRUE (chainEnded());
        // In the "not modal" case the pager was created on the offer page and the flag is still
        // unset, so creating the pager is not enough to mark the offer as shown.
        EXPECT_FALSE (flag ("legacyImportPromptShown"));
        deliverPendingMessages();
        EXPECT_EQ (actions.diskChecks, 1);
    }
}

TEST_F (StartupPages, anImportFinishingAfterTheWindowWentShowsNothing)
{
    ASSERT_TRUE (pages->begin ({ Kind::legacyImport, Kind::usageConsent }));
    pager.onAction (StartupPromptPages::confirm);
    pager.finishModal();
    ASSERT_EQ (actions.imports.size(), 1u);

    destroyed->store (true);
    // With the flag unset, this callback would bring up a second pager for the consent page. Here
    // created stays at 1, and the disk check does not run either.
    actions.imports[0]();
    deliverPendingMessages();
    EXPECT_EQ (pager.created, 1);
    EXPECT_EQ (actions.diskChecks, 0);
}
} // namespace StartupPromptPagesTest
