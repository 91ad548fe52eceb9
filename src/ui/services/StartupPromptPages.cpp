/*
 * Runs a chain of pages through a modal pager. A begin call stores the state and opens the pager,
 * button actions record answers and move the index, and the modal result then either ends the
 * chain or starts the import, after which a new pager carries on with the same state. A non-empty
 * state marks a running chain, and holdsLock tells whether this object owns the process-wide
 * claim; endChain clears both.
 */
#include "ui/services/StartupPromptPages.h"

#include "foundation/CorvaneSettings.h"
#include "foundation/userdata/BrowseSettings.h"

#include <juce_events/juce_events.h>

StartupPromptPages::StartupPromptPages (SetupPagerHost& p, StartupPromptActions& a,
                                        std::shared_ptr<std::atomic<bool>> destroyed, juce::File folder)
    : pager (p), actions (a), editorDestroyed (std::move (destroyed)), settingsFolder (std::move (folder))
{
}

StartupPromptPages::~StartupPromptPages()
{
    // Pending callbacks hold their own reference to this flag, so they can still read it after the
    // object is gone and then do nothing.
    alive->store (false);
    releaseStartupPromptLock();
}

bool StartupPromptPages::isStartupPromptLockTaken() noexcept
{
    return StartupPromptQueue::areStartupPromptsClaimed();
}

bool StartupPromptPages::editorExists() const
{
    return alive->load() && ! (editorDestroyed != nullptr && editorDestroyed->load());
}

void StartupPromptPages::post (std::function<void()> step)
{
    // Captures the shared flags rather than this, and tests them when the step runs, not when it
    // is posted.
    juce::MessageManager::callAsync ([step = std::move (step), self = alive, destroyed = editorDestroyed]
    {
        if (self->load() && ! (destroyed != nullptr && destroyed->load()))
            step();
    });
}

bool StartupPromptPages::begin (std::vector<int> pages)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (pages.empty() || state.has_value())
        return false;
    // Several plug-in instances share one process: only one of them asks.
    if (! StartupPromptQueue::tryClaimStartupPrompts())
        return false;
    return beginClaimed (std::move (pages));
}

bool StartupPromptPages::beginClaimed (std::vector<int> pages)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (pages.empty() || state.has_value())
    {
        // A second chain in the same window never owned the flag of the first.
        if (! holdsLock)
            StartupPromptQueue::releaseStartupPrompts();
        return false;
    }

    holdsLock = true;
    StartupPromptState s;
    // Sized before pages is moved from on the next line.
    s.done.assign (pages.size(), false);
    s.pages = std::move (pages);
    state = std::move (s);
    showSetupPager();
    // True means the chain was accepted; showSetupPager may already have ended it, for instance
    // when no pager could be created.
    return true;
}

void StartupPromptPages::releaseStartupPromptLock()
{
    // Makes a second release harmless: after endChain, the destructor must not clear a claim that
    // another window has taken since.
    if (! holdsLock)
        return;
    StartupPromptQueue::releaseStartupPrompts();
    holdsLock = false;
}

void StartupPromptPages::endChain()
{
    state.reset();
    releaseStartupPromptLock();
    // Posted, so the check runs after the pager callback that ended the chain has returned.
    post ([this] { actions.checkLowDiskSpace(); });
}

void StartupPromptPages::markOfferShown()
{
    juce::Logger::writeToLog ("legacy import offer: prompting (exists=1 completed=0 declined=0)");
    BrowseSettings::setLegacyImportPromptShown (CorvaneSettings (settingsFolder));
}

void StartupPromptPages::showSetupPager()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (pager.hasPager())
        return;

    if (! editorExists() || ! state.has_value() || ! state->hasCurrentPage())
    {
        endChain();
        return;
    }

    const auto self = alive;
    if (! pager.createPager (*state, [this, self] (int action) { if (self->load()) onSetupPagerAction (action); }))
    {
        endChain();
        return;
    }

    // Cleared before the modal state starts, since onSetupPagerClosed ignores results while it is
    // set. The failure branch sets it again before deleting the pager, so a late close cannot end
    // the chain twice.
    setupPagerClosed = false;
    const bool modal = pager.enterPagerModal ([this, self] (int result) { if (self->load()) onSetupPagerClosed (result); });
    if (! modal)
    {
        setupPagerClosed = true;
        pager.deletePager();
        endChain();
        return;
    }
    // Recorded only once the pager is modal, so an offer that never appeared does not count as
    // shown.
    if (state->currentKind() == StartupPromptState::legacyImport)
        markOfferShown();
}

void StartupPromptPages::onSetupPagerAction (int action)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (! state.has_value() || ! pager.hasPager() || ! state->hasCurrentPage())
        return;

    auto& s = *state;
    if (action == back)
    {
        // Goes to the nearest earlier page without an answer. The overview is never marked done
        // here, so it stays reachable, while an answered offer or consent is skipped.
        for (int i = s.currentPage - 1; i >= 0; --i)
        {
            if (! s.done[(size_t) i])
            {
                s.currentPage = i;
                pager.showCurrentPage();
                return;
            }
        }
        return;
    }

    const CorvaneSettings settings (settingsFolder);
    const int kind = s.currentKind();
    bool importChosen = false;
    if (kind == StartupPromptState::pluginOverview)
    {
        BrowseSettings::setV1PluginNoticeShown (settings);
    }
    else if (kind == StartupPromptState::legacyImport)
    {
        importChosen = action == confirm;
        juce::Logger::writeToLog (juce::String ("legacy import: user chose ") + (importChosen ? "Import" : "Later"));
        // Only skip stores the refusal.
        if (action == skip)
            BrowseSettings::setLegacyImportDeclined (settings);
        s.done[(size_t) s.currentPage] = true;
    }
    else if (kind == StartupPromptState::usageConsent)
    {
        // Every action that gets here other than confirm counts as a refusal.
        actions.setUsageConsent (action == confirm ? "granted" : "denied");
        s.done[(size_t) s.currentPage] = true;
    }

    if (s.done[(size_t) s.currentPage] || kind == StartupPromptState::pluginOverview)
    {
        int next = s.currentPage + 1;
        while (next < (int) s.pages.size() && s.done[(size_t) next])
            ++next;
        // Equals pages.size() when no open page is left.
        s.currentPage = next;
    }

    if (importChosen)
    {
        // Comes first even if no page remains; continueStartupPages then ends the chain after the
        // import.
        pager.endPagerModal (importChosenResult);
    }
    else if (s.hasCurrentPage())
    {
        pager.showCurrentPage();
        if (s.currentKind() == StartupPromptState::legacyImport)
            markOfferShown();
    }
    else
    {
        pager.endPagerModal (pagesDoneResult);
    }
}

void StartupPromptPages::onSetupPagerClosed (int result)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (! editorExists() || setupPagerClosed)
        return;

    // Set before the deletion, so a close reported during it is ignored.
    setupPagerClosed = true;
    pager.deletePager();
    if (result == importChosenResult)
    {
        // The prompt state stays, its index already past the offer; the
        // remaining pages come back in a new pager after the import.
        const auto self = alive;
        const auto destroyed = editorDestroyed;
        // The claim is kept during the import, so no other window can start its pages meanwhile.
        // The continuation is posted, which lets the import's closing code finish before a new
        // pager opens.
        actions.startFirstRunImport ([this, self, destroyed]
        {
            if (self->load() && ! (destroyed != nullptr && destroyed->load()))
                post ([this] { continueStartupPages(); });
        });
        return;
    }
    endChain();
}

void StartupPromptPages::continueStartupPages()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (state.has_value() && state->hasCurrentPage())
        showSetupPager();
    else
        endChain();
}
