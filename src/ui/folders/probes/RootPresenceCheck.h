#pragma once

// Background tests of whether every watched root is still an existing
// directory, and on-demand reachability probes of one network root.
//
// Both run their disk work on the FolderProbePool and answer on the message
// thread through a callback; a check that has not answered after the time-out
// (10000 ms) is given up, and its late result is ignored by token. Only one
// presence check runs at a time; one network probe per path. The owner's
// destruction drops its delayed calls (time-outs, reconnect checks) and makes
// every pending result a no-op.
// Message thread only, except the job bodies.

#include "ui/folders/probes/ChildFolderLister.h"
#include "ui/folders/probes/FolderProbePool.h"
#include "ui/widgets/helpers/DelayedCalls.h"

#include <map>
#include <memory>
#include <vector>

struct PresenceEntry
{
    juce::int64 folderId = 0;
    juce::String path;
    bool present = false;
};

enum class ProbeStart
{
    started,
    alreadyPending,
    nothingToCheck,
    droppedAtJobCap
};

class RootPresenceCheck
{
public:
    using ResultHandler = std::function<void (const std::vector<PresenceEntry>&)>;
    using PathPredicate = std::function<bool (const juce::String&)>;

    RootPresenceCheck (std::shared_ptr<FolderProbePool> pool,
                       std::shared_ptr<ChildFolderLister> lister,
                       ResultHandler onResult,
                       int timeoutMs = 10000);
    ~RootPresenceCheck();

    /** Tests the roots with an id above 0 and a path for which
        hasNetworkProbeInFlight answers false. */
    ProbeStart start (const std::vector<PresenceEntry>& roots, const PathPredicate& hasNetworkProbeInFlight = {});

    bool isPending() const noexcept;

private:
    // Jobs and posted results hold the state, never the pool: a job that held
    // the last reference to the pool would destroy it on its own thread.
    struct State;
    std::shared_ptr<FolderProbePool> pool;
    std::shared_ptr<State> state;
    DelayedCalls delayedCalls;
};

class NetworkFolderProbe
{
public:
    /** path, folder id, online, reconnect check. Returns true when an
        unreachable root should get one reconnect check 5000 ms later. */
    using ResultHandler = std::function<bool (const juce::String&, juce::int64, bool, bool)>;

    NetworkFolderProbe (std::shared_ptr<FolderProbePool> pool,
                        std::shared_ptr<ChildFolderLister> lister,
                        ResultHandler onResult,
                        int timeoutMs = 10000,
                        int reconnectDelayMs = 5000);
    ~NetworkFolderProbe();

    ProbeStart start (const juce::String& path, juce::int64 folderId, bool isReconnectCheck);

    bool isProbeInFlight (const juce::String& path) const;

    /** Reconnect checks scheduled so far, for the log of a flapping share. */
    int getNumReconnectsScheduled() const noexcept;

private:
    struct State;
    std::shared_ptr<FolderProbePool> pool;
    std::shared_ptr<State> state;
    DelayedCalls delayedCalls;
};
