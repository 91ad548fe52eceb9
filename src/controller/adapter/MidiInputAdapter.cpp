#include "controller/adapter/MidiInputAdapter.h"

#include "controller/adapter/OwnershipWorker.h"
#include "controller/leds/PadLedOutput.h"
#include "foundation/CorvaneLog.h"

namespace corvane::controller
{
namespace
{
// How often a direction trigger may fire its action: a fast knob turn picks
// at most five random files a second, toggles play at most once in 700 ms
// and transposes at most once in 60 ms. 0 = every movement message.
int64_t directionRateLimitMs (int32_t action)
{
    switch (action)
    {
        case Mapping::RandomFile: return 200;
        case Mapping::PlayStop: return 700;
        case Mapping::OctaveDown:
        case Mapping::OctaveUp:
        case Mapping::SemitoneDown:
        case Mapping::SemitoneUp: return 60;
        default: return 0;
    }
}

// True while a time stored earlier is less than windowMs ago. A clock set
// back (the wall clock may be) never holds a trigger back.
bool isWithin (int64_t now, int64_t then, int64_t windowMs)
{
    if (then == std::numeric_limits<int64_t>::min())
        return false;
    const auto elapsed = now - then;
    return elapsed >= 0 && elapsed < windowMs;
}

juce::String adapterNoteName (int note)
{
    return juce::MidiMessage::getMidiNoteName (note, true, true, 3);
}

template <typename Grid>
void fillNever (Grid& grid)
{
    for (auto& row : grid)
        row.fill (std::numeric_limits<int64_t>::min());
}
} // namespace

MidiInputAdapter::MidiInputAdapter (Services servicesToUse, Clock clockToUse)
    : services (std::move (servicesToUse)),
      clock (clockToUse ? std::move (clockToUse) : Clock ([] { return juce::Time::currentTimeMillis(); })),
      presets (services.dataRoot)
{
    jassert (services.port != nullptr);
    fillNever (noteTriggerTimes);
    fillNever (buttonTriggerTimes);
    lastActionTimes.fill (never);

    ledOutput = std::make_unique<PadLedOutput> (*services.port);
    ownershipWorker = std::make_unique<OwnershipWorker>();
    deviceTimer.callback = [this] { devicePollTick(); };
    ledTimer.callback = [this] { refreshPadLeds(); };
    if (services.startTimer)
        deviceTimer.startTimer (devicePollIntervalMs);

    CorvaneLog::log ("[MidiAdapter] Created");
}

MidiInputAdapter::~MidiInputAdapter()
{
    deviceTimer.stopTimer();
    ledTimer.stopTimer();
    destroyedFlag->store (true);
    listeners.clear();
    onLearnConflict = nullptr;

    closeLedOutput();
    closeInputs();

    // The final release drops a claim that has not started; joining the
    // worker waits for the job running and that release, each bounded by
    // the registry's own lock time-out.
    postOwnershipRelease();
    ownershipWorker.reset();

    cancelPendingUpdate();
    CorvaneLog::log ("[MidiAdapter] Destroyed");
}

//==============================================================================
void MidiInputAdapter::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
{
    handleMessage (message);
}

MidiDevicePort::InputCallback MidiInputAdapter::inputCallback()
{
    return [this] (const juce::String&, const juce::MidiMessage& message) { handleMessage (message); };
}

void MidiInputAdapter::handleMessage (const juce::MidiMessage& message)
{
    if (monitorEnabled.load())
    {
        auto text = monitorText (message);
        if (text.isNotEmpty())
        {
            const auto now = clock();
            const juce::SpinLock::ScopedLockType held (lock);
            monitorLog.push_back ({ now, std::move (text) });
            while (monitorLog.size() > monitorCapacity)
                monitorLog.pop_front();
        }
    }

    const auto channel = message.getChannel();
    if (channel < 1 || channel > 16)
        return;

    if (message.isController())
    {
        const auto cc = message.getControllerNumber();
        const auto value = message.getControllerValue();
        if (cc >= 0 && cc < numControllers && value >= 0 && value <= 127)
            handleControlChange (cc, value, channel);
    }
    else if (message.isNoteOn (false))
    {
        const auto note = message.getNoteNumber();
        if (note >= 0 && note <= 127)
            trigger ({ MappingKey::Note, note, channel, MappingKey::None });
    }
}

void MidiInputAdapter::handleControlChange (int cc, int value, int channel)
{
    const MappingKey buttonKey { MappingKey::CcButton, cc, channel, MappingKey::None };
    const MappingKey upKey { MappingKey::CcDirection, cc, channel, MappingKey::Up };
    const MappingKey downKey { MappingKey::CcDirection, cc, channel, MappingKey::Down };
    bool press = false;
    int32_t direction = MappingKey::None;
    bool directionMapped = false;
    {
        const juce::SpinLock::ScopedLockType held (lock);
        auto& state = ccStates[(size_t) cc][(size_t) channel];
        const auto previous = state.lastValue;
        const auto wasSeen = state.seen;
        state.lastValue = value;
        state.seen = true;
        if (value == 0)
            state.zeroSeen = true;
        else if (state.onValue == 0)
            state.onValue = value;
        else if (state.onValue != value)
            state.onValue = -1;

        const auto upMapped = findMapping (upKey) != nullptr;
        const auto downMapped = findMapping (downKey) != nullptr;

        // A controller that has sent 0 and only one other value is a button
        // (learning a button stores its press as a rising direction): it
        // rises on each press from 0 and is never taken for an encoder,
        // whatever it repeats. Encoders never send 0, and a knob leaves this
        // at its second non-zero value.
        const auto buttonLike = state.zeroSeen && state.onValue != -1;

        // Otherwise an encoder repeats its increment; an absolute knob never
        // sends the same value twice, and two different values near the
        // middle mean it is absolute again.
        if (buttonLike)
            state.relative = false;
        else if (wasSeen)
        {
            if (value == previous)
                state.relative = true;
            else if (value >= 32 && value <= 95 && previous >= 32 && previous <= 95)
                state.relative = false;
        }

        if (buttonLike)
        {
            if (wasSeen && previous == 0 && value != 0)
                direction = MappingKey::Up;
        }
        else if (! wasSeen)
        {
            // The first value after start-up only seeds a knob. A first 127
            // on a controller mapped to rise and never to fall is the first
            // press of a learnt button (a knob reading its top rose too).
            if (value == 127 && upMapped && ! downMapped)
                direction = MappingKey::Up;
        }
        else if (state.relative)
        {
            if (value >= 1 && value <= 63)
                direction = MappingKey::Up;
            else if (value >= 65)
                direction = MappingKey::Down;
        }
        else if (value != previous)
        {
            direction = value > previous ? MappingKey::Up : MappingKey::Down;
        }

        // The button mode comes from the table: a controller mapped as a
        // button presses on every value going up from 0 and on its first
        // non-zero value after start-up. A repeated non-zero value is a
        // button that sends no release, unless the same controller is also
        // mapped as a direction and steps as an encoder: then it is the
        // encoder's increment and presses nothing.
        const auto steppingEncoder = state.relative && (upMapped || downMapped);
        if (findMapping (buttonKey) != nullptr)
            press = value != 0 && (! wasSeen || previous == 0 || (previous == value && ! steppingEncoder));

        directionMapped = (direction == MappingKey::Up && upMapped) || (direction == MappingKey::Down && downMapped);
    }

    // While a learn waits, a movement is learnt as a direction (a button
    // going down is an upward movement) and nothing else fires.
    if (learnArmed.load())
    {
        if (direction != MappingKey::None)
            trigger ({ MappingKey::CcDirection, cc, channel, direction });
        return;
    }

    if (press)
        trigger (buttonKey);
    if (directionMapped)
        trigger ({ MappingKey::CcDirection, cc, channel, direction });
}

void MidiInputAdapter::trigger (const MappingKey& key)
{
    const auto now = clock();
    bool captured = false;
    {
        const juce::SpinLock::ScopedLockType held (lock);
        if (! passesDebounce (key, now))
            return;

        // Exactly one trigger takes an armed learn, however many arrive at
        // once; it fires nothing. The capture carries the generation of the
        // arming it took, so a cancel or a new start that comes before the
        // capture runs makes it stale.
        if (learnArmed.exchange (false))
        {
            capture = { true, key, learnTarget, learnTargetGeneration };
            captured = true;
        }
    }
    if (captured)
    {
        triggerAsyncUpdate();
        return;
    }

    bool fired = false;
    {
        const juce::SpinLock::ScopedLockType held (lock);
        const auto* mapping = findMapping (key);
        if (mapping == nullptr)
            return;

        if (key.kind == MappingKey::CcDirection && mapping->action >= 0 && mapping->action < Mapping::numActions)
        {
            const auto limit = directionRateLimitMs (mapping->action);
            auto& last = lastActionTimes[(size_t) mapping->action];
            if (limit > 0 && isWithin (now, last, limit))
                return;
            last = now;
        }

        if (pendingCount < pendingCapacity)
        {
            pending[pendingCount++] = *mapping;
            fired = true;
        }
        else
        {
            ++droppedCount;
        }
    }

    if (fired)
        triggerAsyncUpdate();
}

bool MidiInputAdapter::passesDebounce (const MappingKey& key, int64_t now)
{
    if (key.kind == MappingKey::CcDirection)
        return true;

    auto& times = key.kind == MappingKey::Note ? noteTriggerTimes : buttonTriggerTimes;
    auto& last = times[(size_t) key.noteOrCc][(size_t) key.channel];
    if (isWithin (now, last, noteDebounceMs))
        return false;  // the stored time is not renewed
    last = now;
    return true;
}

const Mapping* MidiInputAdapter::findMapping (const MappingKey& key) const
{
    auto found = mappings.find (key);
    if (found == mappings.end() && key.channel != 0)
    {
        auto anyChannel = key;
        anyChannel.channel = 0;
        found = mappings.find (anyChannel);
    }
    return found != mappings.end() ? &found->second : nullptr;
}

//==============================================================================
void MidiInputAdapter::handleAsyncUpdate()
{
    dispatchPendingActions();
}

void MidiInputAdapter::dispatchPendingActions()
{
    // An action may end the adapter's owner, and the adapter with it: from
    // then on only locals are touched, and this copy says when to stop.
    const auto flag = destroyedFlag;

    std::array<Mapping, pendingCapacity> batch;
    size_t count = 0;
    size_t dropped = 0;
    Capture captured;
    {
        const juce::SpinLock::ScopedLockType held (lock);
        captured = capture;
        capture.waiting = false;
        count = pendingCount;
        std::copy (pending.begin(), pending.begin() + (std::ptrdiff_t) count, batch.begin());
        pendingCount = 0;
        dropped = droppedCount;
        droppedCount = 0;
    }

    if (flag->load())
        return;

    if (captured.waiting)
    {
        captureLearnedTrigger (captured.key, captured.target, captured.generation);
        if (flag->load())
            return;
    }

    if (dropped > 0)
        CorvaneLog::log ("[MidiAdapter] Dropped " + juce::String ((juce::int64) dropped)
                         + " controller actions while the message thread was busy");

    // The targets are copied for the same reason: a target that ends the
    // adapter must not free the function it is running, nor the next one.
    const auto t = targets;
    for (size_t i = 0; i < count && ! flag->load(); ++i)
        fireAction (batch[i], t, *flag);
}

void MidiInputAdapter::fireAction (const Mapping& m, const Targets& t, const std::atomic<bool>& destroyed)
{
    CorvaneLog::log ("[MidiCtrl] action fired type=" + juce::String (m.action) + " row=" + juce::String (m.row)
                     + " col=" + juce::String (m.col));

    // Each call first checks that the one before did not end the adapter.
    auto live = [&destroyed] (const auto& target) { return target && ! destroyed.load(); };
    switch (m.action)
    {
        case Mapping::Cell:
            if (live (t.playStackCell)) t.playStackCell (m.row, m.col);
            if (live (t.onMidiControllerStackTrigger)) t.onMidiControllerStackTrigger (m.row, m.col);
            break;
        case Mapping::Column:
            if (live (t.playStackColumn)) t.playStackColumn (m.col);
            if (live (t.onMidiControllerStackTrigger)) t.onMidiControllerStackTrigger (-1, m.col);
            break;
        case Mapping::RowMute:
        case Mapping::RowSolo:
        {
            if (m.row < 0 || m.row >= PadGridSnapshot::size || ! live (t.getStackGridSnapshot))
                break;
            const auto row = t.getStackGridSnapshot().rows[(size_t) m.row];
            if (m.action == Mapping::RowMute && live (t.setStackRowMuted))
                t.setStackRowMuted (m.row, ! row.muted);
            if (m.action == Mapping::RowSolo && live (t.setStackRowSoloed))
                t.setStackRowSoloed (m.row, ! row.soloed);
            break;
        }
        case Mapping::ColFill:
            if (live (t.onMidiControllerColumnFill)) t.onMidiControllerColumnFill (m.col);
            break;
        case Mapping::Stop:
            if (live (t.stopStack)) t.stopStack();
            break;
        case Mapping::PrevFile:
        case Mapping::NextFile:
        case Mapping::RandomFile:
        case Mapping::PlayStop:
        case Mapping::OctaveDown:
        case Mapping::OctaveUp:
        case Mapping::SemitoneDown:
        case Mapping::SemitoneUp:
            if (live (t.onMidiControllerAction)) t.onMidiControllerAction (m.action);
            break;
        default:
            break;
    }
}

//==============================================================================
void MidiInputAdapter::setMappings (const MappingTable& table)
{
    MappingTable copy (table);
    const juce::SpinLock::ScopedLockType held (lock);
    mappings.swap (copy);
    // The old table is freed when copy goes, after the lock is released.
}

MappingTable MidiInputAdapter::getMappings() const
{
    const juce::SpinLock::ScopedLockType held (lock);
    return mappings;
}

std::vector<MidiInputAdapter::MonitorEntry> MidiInputAdapter::getMonitorEntries() const
{
    const juce::SpinLock::ScopedLockType held (lock);
    return { monitorLog.begin(), monitorLog.end() };
}

juce::String MidiInputAdapter::keyLabel (const MappingKey& key)
{
    juce::String text;
    if (key.kind == MappingKey::Note)
    {
        if (key.noteOrCc < 0 || key.noteOrCc > 127)
            return {};
        text = adapterNoteName (key.noteOrCc);
    }
    else
    {
        text = "CC" + juce::String (key.noteOrCc);
        if (key.kind == MappingKey::CcDirection)
        {
            // A rising value reads "left".
            if (key.direction == MappingKey::Up)
                text << " left";
            else if (key.direction == MappingKey::Down)
                text << " right";
        }
    }

    if (key.channel != 0)
        text << " ch" << key.channel;
    return text;
}

juce::String MidiInputAdapter::getMappingLabel (int32_t action, int32_t row, int32_t col) const
{
    const Mapping target { action, row, col };
    MappingKey found {};
    bool any = false;
    {
        const juce::SpinLock::ScopedLockType held (lock);
        for (const auto& [key, mapping] : mappings)
            if (mapping == target)
            {
                found = key;
                any = true;
                break;
            }
    }
    return any ? keyLabel (found) : juce::String();
}

juce::String MidiInputAdapter::monitorText (const juce::MidiMessage& message)
{
    const auto* data = message.getRawData();
    if (message.getRawDataSize() < 1 || data[0] < 0x80 || data[0] >= 0xf0)
        return {};

    const auto ch = juce::String (message.getChannel());
    if (message.isNoteOn (false))
        return "NoteOn  Ch" + ch + "  " + adapterNoteName (message.getNoteNumber())
               + "  vel=" + juce::String ((int) message.getVelocity());
    if (message.isNoteOff (true))
        return "NoteOff Ch" + ch + "  " + adapterNoteName (message.getNoteNumber());
    if (message.isController())
        return "CC      Ch" + ch + "  #" + juce::String (message.getControllerNumber())
               + "  val=" + juce::String (message.getControllerValue());
    if (message.isProgramChange())
        return "PC      Ch" + ch + "  #" + juce::String (message.getProgramChangeNumber());
    if (message.isPitchWheel())
        return "Pitch   Ch" + ch + "  " + juce::String (message.getPitchWheelValue());
    return {};
}
} // namespace corvane::controller

