/*
 * Runs two kinds of folder probes on the pool and brings their answers to the message thread: one
 * check over a list of roots, and probes of single network folders with a reconnect check after a
 * failure. An accepted probe has a token that its job and its time-out both carry; whichever comes
 * first settles the probe and the later one is ignored. Jobs share ownership of the state, so a
 * job stuck on the disk may outlive its owner, and the destroyed flag then keeps it from
 * reporting.
 */
#include "ui/folders/probes/RootPresenceCheck.h"

#include <juce_events/juce_events.h>

//==============================================================================
struct RootPresenceCheck::State
{
    // Held by the state, so a job still waiting on the disk keeps its lister alive after the owner
    // is gone.
    std::shared_ptr<ChildFolderLister> lister;
    ResultHandler onResult;
    int timeoutMs = 10000;
    juce::int64 token = 0;
    bool pending = false;
    // Atomic because pool threads read it while the owner's destructor may be writing it; the jobs
    // do not touch token or pending.
    std::atomic<bool> destroyed { false };

    void deliver (juce::int64 resultToken, const std::vector<PresenceEntry>& entries)
    {
        if (destroyed || resultToken != token)
            return;
        // Cleared before the handler runs, so the handler may start the next check itself.
        pending = false;
        if (onResult)
            onResult (entries);
    }

    void timeOut (juce::int64 checkToken)
    {
        if (destroyed || ! pending || token != checkToken)
            return;
        // Moves the token on so that a late answer is dropped: check 1 times out, the token
        // becomes 2, the late answer still carries 1, and the next check gets 3. The handler is
        // not called, so a time-out says nothing about which roots are present.
        token = checkToken + 1;
        pending = false;
        juce::Logger::writeToLog ("Root presence check timed out, retrying on the next folder refresh");
    }
};

RootPresenceCheck::RootPresenceCheck (std::shared_ptr<FolderProbePool> probePool,
                                      std::shared_ptr<ChildFolderLister> lister,
                                      ResultHandler onResult,
                                      int timeoutMs)
    : pool (std::move (probePool)), state (std::make_shared<State>())
{
    jassert (pool != nullptr && lister != nullptr);
    state->lister = std::move (lister);
    state->onResult = std::move (onResult);
    state->timeoutMs = timeoutMs;
}

RootPresenceCheck::~RootPresenceCheck()
{
    state->destroyed = true;
}

bool RootPresenceCheck::isPending() const noexcept
{
    return state->pending;
}

// One job tests the roots in turn and delivers them together, so a slow root holds back the
// answers of the others. The timer starts when the job is queued, so waiting for a free pool
// thread counts against the time-out.
ProbeStart RootPresenceCheck::start (const std::vector<PresenceEntry>& roots, const PathPredicate& hasNetworkProbeInFlight)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (state->pending)
        return ProbeStart::alreadyPending;

    std::vector<PresenceEntry> candidates;
    // Roots without a positive id or a path are left out, and so are those the predicate reports
    // as being probed, which spares a second query on the same folder.
    for (const auto& root : roots)
        if (root.folderId > 0 && root.path.isNotEmpty() && ! (hasNetworkProbeInFlight && hasNetworkProbeInFlight (root.path)))
            candidates.push_back (root);
    if (candidates.empty())
        return ProbeStart::nothingToCheck;

    const auto checkToken = state->token + 1;
    const bool added = pool->tryAddJob ([s = state, checkToken, candidates]() mutable
                                               {
                                                   for (auto& entry : candidates)
                                                   {
                                                       // Tested before each disk query, so once the owner
                                                       // is gone the job ends after the query now running.
                                                       if (s->destroyed)
                                                           return;
                                                       entry.present = s->lister->isExistingDirectory (entry.path);
                                                   }
                                                   if (s->destroyed)
                                                       return;
                                                   juce::MessageManager::callAsync ([s, checkToken, entries = std::move (candidates)]
                                                                                    { s->deliver (checkToken, entries); });
                                               });
    if (! added)
    {
        juce::Logger::writeToLog ("Root presence check dropped (job cap reached)");
        return ProbeStart::droppedAtJobCap;
    }

    // Set only after the pool took the job, so a refusal leaves nothing to undo. The answer cannot
    // come in between: it is delivered on the message thread, which is still busy here.
    state->pending = true;
    state->token = checkToken;
    delayedCalls.callAfter (state->timeoutMs, [s = state, checkToken] { s->timeOut (checkToken); });
    return ProbeStart::started;
}

//==============================================================================
struct NetworkFolderProbe::State
{
    std::shared_ptr<ChildFolderLister> lister;
    ResultHandler onResult;
    int timeoutMs = 10000;
    int reconnectDelayMs = 5000;
    // Holds one token per path being probed; a path without an entry is not in flight.
    std::map<juce::String, juce::int64> tokens;
    juce::int64 sequence = 0;
    int reconnectsScheduled = 0;
    std::atomic<bool> destroyed { false };
    std::function<void (const juce::String&, juce::int64)> scheduleReconnect;

    void deliver (const juce::String& path, juce::int64 folderId, juce::int64 token, bool online, bool isReconnectCheck)
    {
        if (destroyed)
            return;
        const auto it = tokens.find (path);
        if (it == tokens.end() || it->second != token)
            return;
        // Erased before the handler runs, so the path is free to be probed again from there.
        tokens.erase (it);

        const bool wantsReconnect = onResult && onResult (path, folderId, online, isReconnectCheck);
        // A failure leads to one more check at most: the reconnect check arrives with
        // isReconnectCheck set and schedules no further one. The handler's return value decides,
        // so without a handler there is no reconnect.
        if (! online && ! isReconnectCheck && wantsReconnect && scheduleReconnect)
        {
            ++reconnectsScheduled;
            scheduleReconnect (path, folderId);
        }
    }
};

NetworkFolderProbe::NetworkFolderProbe (std::shared_ptr<FolderProbePool> probePool,
                                        std::shared_ptr<ChildFolderLister> lister,
                                        ResultHandler onResult,
                                        int timeoutMs,
                                        int reconnectDelayMs)
    : pool (std::move (probePool)), state (std::make_shared<State>())
{
    state->lister = std::move (lister);
    state->onResult = std::move (onResult);
    state->timeoutMs = timeoutMs;
    state->reconnectDelayMs = reconnectDelayMs;

    // Called only by a delivery while this probe exists (deliver tests the
    // destroyed flag); the check it schedules goes with the probe.
    state->scheduleReconnect = [this] (const juce::String& path, juce::int64 folderId)
    {
        delayedCalls.callAfter (state->reconnectDelayMs, [this, path, folderId] { start (path, folderId, true); });
    };
}

NetworkFolderProbe::~NetworkFolderProbe()
{
    state->destroyed = true;
}

bool NetworkFolderProbe::isProbeInFlight (const juce::String& path) const
{
    return state->tokens.count (path) > 0;
}

// Counts the reconnect checks scheduled so far, including those that have already run.
int NetworkFolderProbe::getNumReconnectsScheduled() const noexcept
{
    return state->reconnectsScheduled;
}

ProbeStart NetworkFolderProbe::start (const juce::String& path, juce::int64 folderId, bool isReconnectCheck)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (isProbeInFlight (path))
        return ProbeStart::alreadyPending;

    // One sequence serves all paths, so a path probed again gets a new token: if "/mnt/a" times
    // out with 5 and is probed again with 6, the late answer carrying 5 is dropped.
    const auto token = state->sequence + 1;
    const bool added = pool->tryAddJob ([s = state, path, folderId, token, isReconnectCheck]
                                               {
                                                   if (s->destroyed)
                                                       return;
                                                   const bool online = networkFolderAccessCheck (*s->lister, path);
                                                   if (s->destroyed)
                                                       return;
                                                   juce::MessageManager::callAsync ([s, path, folderId, token, online, isReconnectCheck]
                                                                                    { s->deliver (path, folderId, token, online, isReconnectCheck); });
                                               });
    if (! added)
    {
        juce::Logger::writeToLog ("Network folder probe dropped (job cap reached): " + path);
        return ProbeStart::droppedAtJobCap;
    }

    state->sequence = token;
    state->tokens[path] = token;
    delayedCalls.callAfter (state->timeoutMs, [s = state, path, folderId, token, isReconnectCheck]
                            {
                                const auto it = s->tokens.find (path);
                                if (it == s->tokens.end() || it->second != token)
                                    return;
                                juce::Logger::writeToLog ("Network folder probe timed out (assuming offline): " + path);
                                // Unlike in the root check, a time-out is reported here, as
                                // offline, through the same delivery as a real answer, so it can
                                // also lead to a reconnect check.
                                s->deliver (path, folderId, token, false, isReconnectCheck);
                            });
    return ProbeStart::started;
}
