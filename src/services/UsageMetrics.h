#pragma once

// Usage counts: how often each kind of user action happens, a few facts about
// the environment and how often each MCP tool is used, sent now and then to
// the maker's usage service while the user allows it.
//
// UsageMetrics is an activity sink. Once its session has started it is
// registered with the activity hub and counts every recorded event in memory
// under the key "<Category>|<event.name>" (detail and parameters play no
// part). onEvent does no file work and takes only the counts lock, so it is
// safe on any recording thread.
//
// Consent ("usageConsent" in "settings.json"): only "granted" counts and
// sends. While it is "unset" or "denied" nothing is counted except the
// environment facts ("System|env.*"), which are remembered (at most 32) and
// counted, with one session, when the user grants consent: what was done
// before the user agreed is never sent. "denied" also empties the counts file,
// and so does a grant after any other consent (what the file holds then was
// not agreed to). Every merge into the file re-reads the stored consent under
// the file locks and drops its counts unless it is "granted": another process
// may have withdrawn it since this one read it.
//
// The counts file "usage_counts.json" in the data root is shared by every
// process (Radudes and CorvaneMCP). Every read-modify-write of it and of
// "usage_install.json" holds fileLock (this process) and then the named lock
// "CorvaneUsageAnalyticsLock" (all processes). Counts move from memory into
// the file at shutdown, at a grant, at a payload preview and, for MCP use, at
// once. claimAndSend (session start and every grant) moves the file's counts
// into a claimed batch that one process sends on its sender thread; a failed
// batch keeps its claim and is sent again, with the same batch id, once the
// claim is stale (its owner ended, or it is ten minutes old). A late result
// never touches a claim that another process took over meanwhile. A build
// without an ingest key counts and previews but never claims or sends.
// Failures are never shown: each writes one "UsageMetrics: " log line.
//
// One instance per process (getInstance); the processor calls the static
// entry points. It leaves the hub and stops its sender in its destructor.

#include "foundation/CorvaneActivity.h"
#include "services/WebRequest.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

class UsageMetrics final : public CorvaneActivity::Sink
{
public:
    /** Reads an environment variable; nullptr when it is not set. */
    using EnvironmentLookup = std::function<const char* (const char*)>;

    /** Where batches go and what the counts depend on outside the process. */
    struct Seams
    {
        juce::String url;                                  // the usage service
        juce::String key;                                  // its ingest key; empty: nothing is sent
        std::function<juce::int64()> nowMs;                // wall clock, ms since 1970
        std::function<bool (juce::uint32 pid)> isProcessAlive;
        EnvironmentLookup environment;                     // the locale variables
    };

    /** The build's service and key, the real clock, process table and environment. */
    static Seams buildSeams();

    UsageMetrics();
    explicit UsageMetrics (Seams seams);
    ~UsageMetrics() override;

    UsageMetrics (const UsageMetrics&) = delete;
    UsageMetrics& operator= (const UsageMetrics&) = delete;

    //==============================================================================
    // The process-wide instance and the entry points the processor, the
    // settings and the setup pages call.

    /** The process-wide instance, created on first use. */
    static UsageMetrics& getInstance();

    /** initSession of the instance, at most once per process. */
    static void initSessionOnce (const juce::String& appVersion, const juce::String& os,
                                 const juce::String& dawWrapper, const juce::String& host);
    /** shutdown of the instance; every processor destructor calls it. */
    static void shutdownStatic();
    static void setConsentStatic (const juce::String& value);
    /** Once the library database is open, with its number of files. */
    static void recordLibrarySizeStatic (int fileCount);
    /** After the processor recorded its "file.play." event: the target text
        ("gm", "receiver", "receiver_none", "direct") and the Receivers. */
    static void recordFirstPlayStatic (const juce::String& target, int receiverCount);
    static bool buildPayloadPreviewStatic (const juce::File& target);

    /** Counts one MCP tool call straight into "usage_counts.json": "mcp.used",
        and "mcp." + toolName when the name is not empty. Only while the
        consent is "granted". Waits at most lockTimeoutMs for the shared lock,
        then logs and counts nothing. Never throws. */
    static void recordMcpUse (const juce::String& toolName);

    //==============================================================================
    /** Starts counting for this process (once; later calls do nothing):
        remembers the session's facts, reads the consent, registers with the
        activity hub, makes sure of the install id, counts the session (while
        counting), records the environment facts and sends what is due. */
    void initSession (const juce::String& appVersion, const juce::String& os, const juce::String& dawWrapper,
                      const juce::String& host);

    /** Records "env.library.unknown" when no library size was reported and
        moves the counts in memory into the file. A running send goes on
        unless the stored consent is "denied". The session stays registered:
        another processor of the process counts on. */
    void shutdown();

    /** "granted", "denied", anything else "unset": stored in "settings.json",
        then applied ("denied" empties the counts file but keeps its last
        send time; "granted" after any other stored consent empties it the
        same way, then counts the kept environment facts and the session and
        sends what is due). */
    void setConsent (const juce::String& value);

    /** Once per process, even while nothing is counted. */
    void recordLibrarySize (int fileCount);
    void recordFirstPlay (const juce::String& target, int receiverCount);

    /** Writes the batch that would be sent next (the claimed one, or one with
        "(assigned at send time)" as its id) to target, after moving the
        counts in memory into the file. False without a session or when a
        file cannot be written. */
    bool buildPayloadPreview (const juce::File& target);

    void onEvent (const CorvaneActivity::Event& event, juce::int64 timeMs) override;
    /** The counts are sent to the usage service. */
    bool mayUpload() const override { return true; }

    /** Waits until a running send has ended and written its result. */
    void waitForSend();

    /** Counts recorded in memory and not yet in the file. */
    std::map<juce::String, int> getPendingCounts() const;

    /** Environment-fact keys remembered while counting was off. */
    std::set<juce::String> getPendingEnvKeys() const;

    //==============================================================================
    // The files and the batch.

    /** The in-memory image of "usage_counts.json". */
    struct CountsState
    {
        juce::int64 periodStart = 0;
        int sessions = 0;
        std::map<juce::String, int> counts;
        juce::int64 lastSendMs = 0;
        bool hasClaim = false;
        juce::int64 claimedAt = 0;
        int attempt = 0;
        int ownerPid = 0;
        juce::String batchId;
        std::map<juce::String, int> events;
        int claimSessions = 0;
        juce::int64 claimPeriodStart = 0;
        juce::int64 claimPeriodEnd = 0;

        void dropClaim();
    };

    /** A missing, unparsable or non-object file reads as the zero state. */
    static CountsState readCountsFile (const juce::File& file);
    /** Indented JSON, keys in their fixed order, "claim" only while claimed;
        the folder is created first. Logs and returns false on failure. */
    static bool writeCountsFile (const juce::File& file, const CountsState& state);

    /** The batch of a claimed state as one line of JSON. */
    static juce::String buildBatchJson (const CountsState& claim, const juce::String& installId,
                                        const juce::String& appVersion, const juce::String& os,
                                        const juce::String& dawWrapper);

    /** "usage_counts.json", "usage_install.json" in the data root. */
    static juce::File countsFileLocation();
    static juce::File installFileLocation();

    /** A random version-4 UUID, dashed and lower case. */
    static juce::String newInstallId();

    //==============================================================================
    // The environment facts.

    /** "0", "1-999", "1k-9999", "10k-99999", "100k-999999" or "1m_plus". */
    static juce::String libraryBucket (int fileCount);
    /** "unknown" below 0, "3plus" above 2, else the number. */
    static juce::String receiverBucket (int receiverCount);
    /** localeLanguageCode in lower case, "unknown" unless it is two or three
        letters a to z. */
    static juce::String osLanguage (const EnvironmentLookup& environment);
    /** The architecture this program was built for: "x86_64", "arm64",
        "x86", "arm", "riscv64" or "unknown". */
    static juce::String binaryArchitecture();

    static constexpr size_t maxPendingEnvKeys = 32;
    /** How long any file operation waits for the shared lock. */
    static constexpr int lockTimeoutMs = 2000;
    static constexpr int mcpLockTimeoutMs = lockTimeoutMs;
    static constexpr int sendConnectTimeoutMs = 10000;
    static constexpr juce::int64 claimStaleAfterMs = 600000;
    static constexpr juce::int64 minSendIntervalMs = 300000;
    static constexpr const char* processLockName = "CorvaneUsageAnalyticsLock";
    static constexpr const char* previewBatchId = "(assigned at send time)";

private:
    void recordFact (const juce::String& name, const juce::String& detail);
    /** Needs fileLock and the named lock. */
    juce::String ensureInstallId();
    /** Adds to the file while the stored consent is "granted"; drops them otherwise. */
    void mergeAndWrite (const std::map<juce::String, int>& counts, int sessionsDelta);
    /** Empties the file's counts, sessions and period (and its claim when
        dropClaim); its last send time stays. False when the lock or the
        write failed. */
    bool purgeCountsFile (bool dropClaim);
    void claimAndSend();
    void sendPendingBatch (std::shared_ptr<std::atomic<bool>> cancelled, std::shared_ptr<WebRequest> request,
                           juce::String batchJson, juce::String batchId, juce::int64 claimedAt, int ownerPid);
    void stopSender();
    /** Needs senderMutex: cancels and aborts a running send, joins it and
        readies a fresh cancel flag. */
    void stopSenderLocked();
    std::map<juce::String, int> takePendingCounts();
    juce::File currentCountsFile() const;
    juce::int64 now() const;

    const Seams seams;

    // Guards pendingCounts and pendingEnvKeys only; never held while waiting
    // for the file locks.
    juce::CriticalSection countsLock;
    std::map<juce::String, int> pendingCounts;
    std::set<juce::String> pendingEnvKeys;

    // Serialises this process's file work; taken before the named lock.
    juce::CriticalSection fileLock;
    juce::File countsFile, installFile;   // set once, when the session starts (guarded by fileLock)

    std::atomic<bool> countingEnabled { false };
    std::atomic<bool> sessionStarted { false };
    std::atomic<bool> libraryBucketRecorded { false };
    std::atomic<bool> firstPlayRecorded { false };
    std::atomic<bool> sessionCounted { false };
    juce::String appVersion, os, dawWrapper;

    // The sender: taken only after the file locks are released.
    std::mutex senderMutex;
    std::shared_ptr<std::atomic<bool>> senderCancelled = std::make_shared<std::atomic<bool>> (false);
    std::shared_ptr<WebRequest> senderRequest;
    std::thread senderThread;
};
