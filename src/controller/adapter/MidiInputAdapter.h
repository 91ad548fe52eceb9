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
// the debounce and the rate limits, and a fixed ring for the hand-off, so a
// trigger allocates nothing (monitor text is built only while the monitor
// is on).

#include "controller/leds/PadGridSnapshot.h"
#include "controller/port/MidiDevicePort.h"
#include "controller/presets/ControllerMapping.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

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

    explicit MidiInputAdapter (Clock clock = {});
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

    // Fires the actions waiting for the message thread (it runs by itself
    // after a trigger; a test may call it to deliver at once).
    void dispatchPendingActions();

private:
    static constexpr int numControllers = 128;
    static constexpr int numChannelSlots = 17;  // 1..16; 0 unused
    static constexpr int64_t never = std::numeric_limits<int64_t>::min();

    // Both need `lock` held.
    const Mapping* findMapping (const MappingKey& key) const;
    bool passesDebounce (const MappingKey& key, int64_t now);

    void handleControlChange (int cc, int value, int channel);
    void trigger (const MappingKey& key);
    static void fireAction (const Mapping& mapping, const Targets& targets, const std::atomic<bool>& destroyed);
    void handleAsyncUpdate() override;

    Clock clock;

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

    JUCE_DECLARE_NON_COPYABLE (MidiInputAdapter)
};
} // namespace corvane::controller
