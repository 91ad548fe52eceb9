#pragma once

// The loopback command link of a running Radude: a local client that holds
// the discovery file's auth token drives the Radude over TCP on 127.0.0.1.
//
// Design note
// - Life cycle (message thread): construct (opens nothing) -> start (listen
//   on a port the system picks, start the accept thread, publish the
//   discovery file) -> destroy (stop: cancel waiting commands, delete the
//   discovery file, close every connection, join every thread).
// - Wire: each connection carries one request frame and at most one reply
//   frame: "CVK1", the payload length as u32 little-endian, then the JSON
//   payload. Requests are 1..8192 bytes and must be complete 4000 ms after
//   the connection was taken.
// - Threads: the accept thread (this juce::Thread) hands each connection to a
//   connection thread of its own, at most maxConnections at once, so one
//   silent client cannot hide the Radude from discovery. Commands other than
//   generate_variations are posted to the message thread and run there one
//   at a time while their connection thread waits; generate_variations runs
//   on its connection thread, one at a time, with a stop flag that stop()
//   raises.
// - stop never waits on anything unbounded: every socket wait is sliced into
//   200 ms steps that look at `stopping`, every waiting command is woken and
//   cancelled, and the generator is told to stop between variants.
// - The discovery file "loopback-<pid>-<first 8 of ownerToken>.json" in the
//   owner-only runtime folder holds pid, ownerToken, authToken, port, wrapper
//   and schemaVersion 2; it is written once, exclusively, forced to disk and
//   renamed into place.

#include "remote/RemoteAuditionResult.h"

#include "platform/LoopbackSocket.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

class LoopbackCommandServer final : public juce::Thread
{
public:
    struct GroovePatch
    {
        std::optional<bool> enabled;
        std::optional<int> swing, timing, velocity, random, quantize;
        bool isEmpty() const { return ! (enabled || swing || timing || velocity || random || quantize); }
    };

    struct KeyShiftPatch
    {
        std::optional<bool> enabled;
        std::optional<juce::String> algorithm;
        std::optional<int> targetRoot;
        std::optional<juce::String> scaleType, foreignNotesMode, transposeScaleMode;
        bool isEmpty() const
        {
            return ! (enabled || algorithm || targetRoot || scaleType || foreignNotesMode || transposeScaleMode);
        }
    };

    struct StackLoadPlacement
    {
        enum class Kind
        {
            cell = 0,
            row = 1,
            automatic = 2
        };
        Kind kind = Kind::automatic;
        int row = 0;
        int col = 0;
    };

    struct GenerateRequest
    {
        juce::File seedPath;
        juce::String algorithmId;
        juce::File outDir;
        juce::int64 rngSeed = 0;
        std::optional<int> count;
        std::optional<double> temperature;
        // Raised when the server stops; a generator looks at it between
        // variants and returns early, so stopping never waits for a whole run.
        std::shared_ptr<const std::atomic<bool>> stopRequested;
    };

    struct GeneratedVariant
    {
        juce::String path;
        juce::String label;
        int index = 0;
        juce::int64 rngSeed = 0;
        bool success = false;
        bool isNoop = false;
        juce::String error;
    };

    struct GenerateResult
    {
        juce::String status;
        juce::String algorithmVersion;
        juce::String error;
        std::vector<GeneratedVariant> variants;
    };

    /** The command functions the processor installs; an empty one makes its
        command fail with a fixed text. All but generateVariations run on the
        message thread. */
    struct Dispatchers
    {
        std::function<RemoteAuditionResult (const juce::File&)> play;
        std::function<RemoteAuditionResult (const juce::String&)> setOutput;
        std::function<RemoteAuditionResult()> getState;
        std::function<RemoteAuditionResult (int note, int channel, int velocity, bool noteOn)> midiTrigger;
        std::function<RemoteAuditionResult (const juce::String& scope, int row, int col)> stackLaunch;
        std::function<RemoteAuditionResult (const juce::String& scope, int row, int col)> stackClear;
        std::function<RemoteAuditionResult (const juce::File&, int tempo, const juce::String& key, StackLoadPlacement)>
            stackLoad;
        std::function<RemoteAuditionResult (const juce::String& uuid)> setReceiver;
        std::function<RemoteAuditionResult (const GroovePatch&)> setGroove;
        std::function<RemoteAuditionResult (const KeyShiftPatch&)> setKeyShift;
        std::function<RemoteAuditionResult()> auditionStop;
        std::function<RemoteAuditionResult (double pos)> auditionSeek;
        std::function<RemoteAuditionResult (bool enabled, std::optional<int> anchorRow)> stackChordFit;
        std::function<GenerateResult (const GenerateRequest&)> generateVariations;
    };

    struct PendingState
    {
        std::mutex mutex;
        std::condition_variable condition;
        bool done = false;
        bool cancelled = false;
        RemoteAuditionResult result;
    };

    static constexpr int maxRequestBytes = 8192;
    static constexpr int requestDeadlineMs = 4000;
    static constexpr int replyWriteLimitMs = 4000;
    static constexpr int maxConnections = 4;
    static constexpr juce::int64 maxReqId = 9007199254740991LL;
    /** How long a command whose answer is not ready yet (play, get_state,
        set_output, set_receiver) is asked again before its "not ready" text
        goes out; well inside CorvaneMCP's wait for a reply. */
    static constexpr int notReadyHoldMs = 3500;
    static constexpr int notReadyPollMs = 20;

    /** Stores its arguments; opens nothing. Message thread. */
    LoopbackCommandServer (juce::int64 pid, juce::String ownerToken, juce::String authToken, juce::String wrapper,
                           juce::File runtimeFolder, Dispatchers dispatchers);

    /** Stops the server (see stop). Message thread. */
    ~LoopbackCommandServer() override;

    /** Binds, starts the accept thread and publishes the discovery file; true
        when all three succeeded. Called once, on the message thread. */
    bool start();

    /** The time a connection has to deliver its request (requestDeadlineMs
        unless changed); set before start. Tests lengthen it past anything
        they could wait out, to tell a server that serves connections side by
        side from one that drops them in turn. */
    void setRequestDeadlineMs (int ms) noexcept { requestDeadline = ms; }

    /** The millisecond clock that a connection's deadlines (its request's and
        its reply's) are measured on: juce::Time::getMillisecondCounterHiRes
        unless changed; set before start. Tests hold it still and move it on
        themselves, to see a connection kept just short of its deadline and
        dropped at it without waiting out seconds on a machine whose speed
        they do not control. */
    void setClock (std::function<double()> clockMs) { clock = std::move (clockMs); }

    int getPort() const noexcept { return port.load(); }
    bool isListening() const noexcept { return listening.load(); }
    juce::File getDiscoveryFile() const { return discoveryFile; }

    /** "Corvane Loopback <pid>-<first 8 of ownerToken>". */
    static juce::String makeLoopbackThreadName (juce::int64 pid, const juce::String& ownerToken);

    /** The reply to one request payload, or nothing when none is to be sent
        (a command cancelled by stop). Connection threads call it; tests may
        call it directly. */
    std::optional<juce::String> replyToPayload (const juce::MemoryBlock& payload);

    void run() override;

private:
    using Socket = corvane::platform::LoopbackSocket;

    struct Connection
    {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };

    void serveConnection (Socket& client);
    void handleRequest (Socket& client);
    bool readExact (Socket& client, void* buffer, int count, double deadlineMs);
    bool sendFrame (Socket& client, const juce::String& json);
    bool writeDiscoveryFile();
    void wakeListener();
    void stop();
    void joinConnections (bool finishedOnly);

    RemoteAuditionResult dispatchAndWait (std::function<RemoteAuditionResult()> closure);
    /** dispatchAndWait, asked again while the answer is not ready yet, for
        at most notReadyHoldMs on the server's clock. */
    RemoteAuditionResult dispatchUntilReady (const std::function<RemoteAuditionResult()>& closure);
    juce::String runCommand (const juce::String& cmd, const juce::var& request, juce::int64 reqId);
    juce::String runGenerate (const juce::var& request, juce::int64 reqId);

    int requestDeadline = requestDeadlineMs;
    std::function<double()> clock = [] { return juce::Time::getMillisecondCounterHiRes(); };
    const juce::int64 pid;
    const juce::String ownerToken;
    const juce::String authToken;
    const juce::String wrapper;
    const juce::File runtimeFolder;
    const Dispatchers dispatchers;

    Socket listener;
    std::atomic<int> port { 0 };
    juce::File discoveryFile;
    bool published = false;
    std::atomic<bool> listening { false };
    std::atomic<bool> stopping { false };
    bool stopped = false;
    std::shared_ptr<std::atomic<bool>> shutdownFlag;

    std::mutex pendingMutex;
    std::set<std::shared_ptr<PendingState>> currentPending;

    std::mutex clientMutex;
    std::set<Socket*> currentClients;

    std::mutex connectionsMutex;
    std::condition_variable connectionsChanged;
    std::vector<Connection> connections;
    int activeConnections = 0;

    // generate_variations held the whole server before connections got
    // threads of their own; it still runs one at a time.
    std::mutex generateMutex;

    JUCE_DECLARE_NON_COPYABLE (LoopbackCommandServer)
};
