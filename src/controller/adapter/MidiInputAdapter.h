#pragma once

// MidiInputAdapter: turns a hardware controller's notes and control changes
// into Radude actions. Incoming messages are matched against the mapping
// table on the MIDI input thread; the actions that fire are handed to the
// message thread, where they call the stack operations and the browser
// callbacks the owner fills in `targets`.
//
// Threads: handleIncomingMidiMessage / handleMessage run on any MIDI input
// thread (several inputs may deliver at once); everything else runs on the
// message thread. `lock` guards the table and the trigger state; it is held
// only for table work, never while logging, posting or calling out.
//
// The MIDI thread does bounded work: fixed arrays for the controller states,
// the debounce and the rate limits, and a fixed ring for the hand-off, so the
// matching allocates nothing (monitor text is built only while the monitor
// is on). The first action of a burst posts one message to the message
// thread, and JUCE's Linux message queue may allocate for it.
//
// Beyond the table the adapter keeps the controller configuration (device,
// preset, input switch, presets remembered per device) in a ControllerConfig
// and saves it through ControllerPresets; it opens the inputs and the pad
// light output through a MidiDevicePort, and learns triggers by example.
// Only one process per user listens to controllers: the owner claim may wait
// on the registry's lock, so it runs on the adapter's own worker thread and
// its answer comes back to the message thread.

#include "controller/leds/PadGridSnapshot.h"
#include "controller/port/MidiDevicePort.h"
#include "controller/presets/ControllerConfig.h"
#include "controller/presets/ControllerMapping.h"
#include "controller/presets/ControllerPresets.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

class PadLedOutput;

namespace corvane::controller
{
class MidiInputAdapter final : public juce::MidiInputCallback, private juce::AsyncUpdater
{
public:
    using MappingKey = corvane::controller::MappingKey;
    using Mapping = corvane::controller::Mapping;

    struct CcState
    {
        int32_t lastValue = 0;
        bool seen = false;
        bool relative = false;  // taken to be a relative encoder
        bool zeroSeen = false;  // has sent 0 since start-up
        int32_t onValue = 0;    // its one non-zero value so far; 0 none yet, -1 several
    };

    struct MonitorEntry
    {
        int64_t timeMs = 0;
        juce::String text;
    };

    // What fired actions act on. Filled by the owner on the message thread;
    // any member may be empty, and its action then does nothing.
    struct Targets
    {
        std::function<void (int row, int col)> playStackCell;
        std::function<void (int col)> playStackColumn;
        std::function<void()> stopStack;
        std::function<void (int row, bool muted)> setStackRowMuted;
        std::function<void (int row, bool soloed)> setStackRowSoloed;
        std::function<PadGridSnapshot()> getStackGridSnapshot;

        // Filled by the editor while it exists.
        std::function<void (int32_t action)> onMidiControllerAction;
        std::function<void (int col)> onMidiControllerColumnFill;
        std::function<void (int row, int col)> onMidiControllerStackTrigger;
    };

    // Milliseconds; wall-clock by default. Called on the MIDI input thread.
    using Clock = std::function<int64_t()>;

    static constexpr size_t monitorCapacity = 50;
    static constexpr int64_t noteDebounceMs = 50;
    // Fired actions waiting for the message thread; more are dropped (and
    // counted in the log) rather than blocking the MIDI thread.
    static constexpr size_t pendingCapacity = 256;

    // What the adapter needs of the process that owns it. All optional
    // except port; empty functions mean "no registry" (claims refused) and
    // "service ready".
    //
    // claimInputOwnership and releaseInputOwnership run on the adapter's
    // worker thread, also during the adapter's destructor (which waits for
    // the last release): they must be safe to call off the message thread,
    // and what they use must stay valid until the destructor has returned.
    // So the registry behind them is created on the message thread before
    // the adapter is made, and the adapter is destroyed before the registry
    // is closed. The other functions run on the message thread.
    struct Services
    {
        MidiDevicePort* port = nullptr;               // devices and the LED output; must outlive the adapter
        juce::File dataRoot;                          // "midi_mappings.json", "midi_presets"; empty = nothing written
        std::function<bool()> claimInputOwnership;    // registry claim with the instance token; may block (worker thread)
        std::function<void()> releaseInputOwnership;  // may block likewise (worker thread)
        std::function<bool()> isMidiServiceReady;     // MidiBootstrap::isReady
        std::function<void()> ensureMidiService;      // MidiBootstrap::ensure
        bool startTimer = true;                       // tests poll by hand
    };

    // What getLearnState reports; the target stays after the learn ended.
    struct LearnState
    {
        bool learnMode = false;
        bool armed = false;
        int32_t action = 0;
        int32_t row = -1;
        int32_t col = -1;
    };

    static constexpr int devicePollIntervalMs = 2000;
    static constexpr int ledRefreshIntervalMs = 33;

    explicit MidiInputAdapter (Services services, Clock clock = {});
    ~MidiInputAdapter() override;

    Targets targets;

    // Set by the controller popup: record incoming messages as text.
    std::atomic<bool> monitorEnabled { false };
    // True from the start of destruction; copied by whatever may outlive the
    // adapter.
    const std::shared_ptr<std::atomic<bool>> destroyedFlag = std::make_shared<std::atomic<bool>> (false);

    // juce::MidiInputCallback; source is not used (all inputs are alike).
    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;
    // The same path for a MidiDevicePort input and for messages without a
    // device.
    void handleMessage (const juce::MidiMessage& message);
    // A callback for MidiDevicePort::enableInput that feeds handleMessage.
    // The adapter must outlive the enabled input.
    MidiDevicePort::InputCallback inputCallback();

    // The table, replaced or copied under the lock.
    void setMappings (const MappingTable& table);
    MappingTable getMappings() const;

    // The recorded messages, oldest first.
    std::vector<MonitorEntry> getMonitorEntries() const;

    // The text a trigger is shown as: "C3", "CC21 left ch1", "D#2 ch10";
    // empty for a note outside 0..127.
    static juce::String keyLabel (const MappingKey& key);
    // The label of the first key (in table order) mapped to that target;
    // empty when none is.
    juce::String getMappingLabel (int32_t action, int32_t row, int32_t col) const;
    // "Cell" ... "SemitoneUp" (logs and activity events); empty otherwise.
    static juce::String actionName (int32_t action) { return corvane::controller::actionName (action); }
    // The monitor line of a message, or empty for a message the monitor
    // does not show.
    static juce::String monitorText (const juce::MidiMessage& message);

    // Fires the actions waiting for the message thread, and runs a learn
    // capture (it runs by itself after a trigger; a test may call it to
    // deliver at once).
    void dispatchPendingActions();

    //==========================================================================
    // Learn. `learnMode` is the views' mode; `learnArmed` means one target
    // waits for its trigger; every start, cancel and switch of the mode to off
    // raises `learnGeneration`, so a capture of an earlier arming does nothing.
    std::atomic<bool> learnMode { false };
    std::atomic<bool> learnArmed { false };
    std::atomic<int64_t> learnGeneration { 0 };

    void startLearn (int32_t action, int32_t row, int32_t col);
    void cancelLearn();
    LearnState getLearnState() const;
    void setLearnMode (bool on);
    // Erases every entry whose target equals (action, row, col).
    void removeMappingsFor (int32_t action, int32_t row, int32_t col);
    // One entry per owner: adding again replaces its callbacks. Either may
    // be empty.
    void addListener (const void* owner, std::function<void()> onLearnStateChanged,
                      std::function<void()> onLearnModeChanged);
    void removeListener (const void* owner);
    void notifyLearnStateChanged();
    void notifyLearnModeChanged();

    // Asked before a learnt trigger replaces other mappings: (newKey,
    // newTarget, conflictKey, conflictMapping, resolve). resolve (true)
    // stores the learnt trigger; it may be called later or at once.
    std::function<void (const MappingKey&, const Mapping&, const MappingKey&, const Mapping&,
                        std::function<void (bool)>)>
        onLearnConflict;

    //==========================================================================
    // Configuration and presets. The table is installed under the lock after
    // each operation; the LED output is opened or closed after loading,
    // resetting and selecting.
    bool isInputDisabled() const;
    juce::String getDeviceIdentifier() const;
    juce::String getDeviceName() const;
    juce::String getPreset() const;  // "generic", "apc_mini_mk2", ... or "user:<name>"
    juce::String getBasedOn() const;
    bool areMappingsDirty() const;
    void loadMappings();
    bool saveMappings();
    // Empty identifier = all devices. Waits for the MIDI service when it is
    // not ready yet; the device timer applies the choice.
    void selectInputDevice (const juce::String& identifier);
    void resetToPreset (const juce::String& id);
    bool selectUserPreset (const juce::String& name);
    bool createUserPreset (const juce::String& name);
    bool copyToUserPreset (const juce::String& name);
    bool renameUserPresetFile (const juce::String& oldName, const juce::String& newName);
    void renameDevicePresetRefs (const juce::String& oldName, const juce::String& newName);
    void forgetDevicePresetRefs (const juce::String& name);
    juce::StringArray listUserPresetNames() const;
    juce::File userPresetFile (const juce::String& name) const;
    juce::File getMidiPresetsFolder() const;  // created when missing
    static bool isReservedPresetName (const juce::String& name);
    static juce::String sanitizePresetName (const juce::String& typed);

    //==========================================================================
    // Devices and LEDs
    std::vector<MidiDevicePort::Device> listInputDevices() const;  // the popup's device list
    // Claims controller input on the worker; the answer opens or closes the
    // inputs and the LED output on the message thread.
    void pollDevices();
    void disableInput();
    void closeInputs();
    bool wantsApcLeds() const;
    void openLedOutput (const juce::String& nameFragment);
    void closeLedOutput();
    bool isLedOutputOpen() const;
    // Sends the pad lights that changed; free when nothing did. The adapter's
    // own timer calls it while the LED output is open.
    void refreshPadLeds();
    static int padColourForRow (int row);

    // What the device timer runs every devicePollIntervalMs: applies a
    // device choice that waited for the MIDI service, or else polls.
    // Message thread. The program leaves it to the timer; tests made with
    // startTimer off tick by hand.
    void devicePollTick();

    // For tests only, whose thread is the message thread: blocks until the
    // worker has run the claims and releases posted so far (up to ten
    // seconds), then applies the last claim's answer as its posted call
    // would. The program never calls it: its message thread must not wait
    // for the registry. False, with nothing applied, when the wait ran out.
    bool waitForOwnershipWorkForTesting();

private:
    static constexpr int numControllers = 128;
    static constexpr int numChannelSlots = 17;  // 1..16; 0 unused
    static constexpr int64_t never = std::numeric_limits<int64_t>::min();

    // Both need `lock` held.
    const Mapping* findMapping (const MappingKey& key) const;
    bool passesDebounce (const MappingKey& key, int64_t now);

    // Both need `lock` held.
    MappingKey resolveStoredKey (const MappingKey& key) const;
    std::vector<MappingKey> collectLearnConflicts (const MappingKey& key, const Mapping& target) const;

    void handleControlChange (int cc, int value, int channel);
    void trigger (const MappingKey& key);
    void captureLearnedTrigger (const MappingKey& key, const Mapping& target, int64_t generation);
    void finishLearn (const MappingKey& key, const Mapping& target, int64_t generation,
                      const std::vector<MappingKey>& conflicts);
    static void fireAction (const Mapping& mapping, const Targets& targets, const std::atomic<bool>& destroyed);
    void handleAsyncUpdate() override;

    // The configuration's table goes to the lock-guarded one, and back.
    void installConfigTable();
    void copyTableToConfig();
    void updateLedOutput();
    void updateLedTimer();
    void postOwnershipClaim();
    void takeOwnershipAnswer();
    void applyOwnershipAnswer (bool owner);
    void postOwnershipRelease();
    void openInput (const MidiDevicePort::Device& device);
    void closeInput (const juce::String& identifier);

    class CallbackTimer final : public juce::Timer
    {
    public:
        std::function<void()> callback;
        void timerCallback() override
        {
            if (callback)
                callback();
        }
    };

    class OwnershipWorker;

    Services services;
    Clock clock;
    ControllerPresets presets;
    ControllerConfig config;
    bool pendingSelect = false;
    juce::String pendingDeviceIdentifier;
    juce::StringArray openInputs;
    bool ownsInput = false;  // the last claim's answer
    // Raised by every claim posted and every release: an answer is applied
    // only while its claim is the latest thing sent to the registry.
    uint64_t claimSequence = 0;

    // Written by the worker, taken on the message thread.
    struct ClaimAnswer
    {
        std::mutex mutex;
        bool pending = false;  // a claim is queued or running
        bool ready = false;    // an answer waits to be applied
        bool owner = false;
        uint64_t sequence = 0;
    };
    const std::shared_ptr<ClaimAnswer> claimAnswer = std::make_shared<ClaimAnswer>();
    std::unique_ptr<PadLedOutput> ledOutput;

    struct Listener
    {
        const void* owner = nullptr;
        std::function<void()> onLearnStateChanged;
        std::function<void()> onLearnModeChanged;
    };
    std::vector<Listener> listeners;

    // Under `lock`: the armed learn's target and the generation of its
    // arming (learnArmed is set under it too), and the one capture waiting
    // for the message thread (a newer arming makes an older capture stale,
    // so one slot is enough).
    Mapping learnTarget { Mapping::Cell, -1, -1 };
    int64_t learnTargetGeneration = 0;
    struct Capture
    {
        bool waiting = false;
        MappingKey key;
        Mapping target;
        int64_t generation = 0;
    };
    Capture capture;

    MappingTable mappings;
    std::deque<MonitorEntry> monitorLog;
    std::array<std::array<CcState, numChannelSlots>, numControllers> ccStates {};
    // Last passing time of each note and controller-button trigger, by
    // number and channel (the key always carries the message's channel).
    std::array<std::array<int64_t, numChannelSlots>, 128> noteTriggerTimes {};
    std::array<std::array<int64_t, numChannelSlots>, numControllers> buttonTriggerTimes {};
    // Last time each rate-limited action fired from a direction trigger.
    std::array<int64_t, Mapping::numActions> lastActionTimes {};

    std::array<Mapping, pendingCapacity> pending {};
    size_t pendingCount = 0;
    size_t droppedCount = 0;

    mutable juce::SpinLock lock;

    CallbackTimer deviceTimer;
    CallbackTimer ledTimer;
    std::unique_ptr<OwnershipWorker> ownershipWorker;

    JUCE_DECLARE_NON_COPYABLE (MidiInputAdapter)
};
} // namespace corvane::controller
