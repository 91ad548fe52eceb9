// The adapter's input devices and pad lights: the device timer, the poll
// that opens and closes inputs as devices come and go, the controller-owner
// claim (on the adapter's worker, answered on the message thread), switching
// input off, and the LED output with its own refresh timer.

#include "controller/adapter/MidiInputAdapter.h"

#include "controller/adapter/OwnershipWorker.h"
#include "controller/leds/PadLedOutput.h"
#include "controller/port/MidiDeviceMatch.h"
#include "foundation/CorvaneLog.h"

namespace corvane::controller
{
namespace
{
// Passed to the LED output as a name fragment, so it need not be the full port name.
const char* const apcOutputName = "APC mini";
const char* const apcPresetId = "apc_mini_mk2";

bool hasInput (const std::vector<MidiDevicePort::Device>& inputs, const juce::String& identifier)
{
    for (const auto& device : inputs)
        if (device.identifier == identifier)
            return true;
    return false;
}
} // namespace

std::vector<MidiDevicePort::Device> MidiInputAdapter::listInputDevices() const
{
    return services.port->listInputs();
}

// A device choice put off by selectInputDevice goes before the ordinary poll. Nothing is lost by
// skipping the poll on that tick, because selectInputDevice ends by polling itself.
void MidiInputAdapter::devicePollTick()
{
    if (! pendingSelect)
    {
        pollDevices();
        return;
    }

    // Without an isMidiServiceReady callback the service counts as ready. Otherwise pendingSelect
    // stays set and the next tick tries again.
    if (services.isMidiServiceReady && ! services.isMidiServiceReady())
    {
        if (services.ensureMidiService)
            services.ensureMidiService();
        return;
    }

    const auto identifier = pendingDeviceIdentifier;
    // Cleared before the call, since selectInputDevice sets it again if it has to put the choice
    // off once more.
    pendingSelect = false;
    selectInputDevice (identifier);
}

// Opens nothing itself: it only asks for ownership, and the devices are compared and opened in
// applyOwnershipAnswer once the claim is answered.
void MidiInputAdapter::pollDevices()
{
    if (config.inputDisabled)
        return;

    // No device is touched before the MIDI service exists.
    if (services.isMidiServiceReady && ! services.isMidiServiceReady())
    {
        if (services.ensureMidiService)
            services.ensureMidiService();
        return;
    }

    postOwnershipClaim();
}

//==============================================================================
void MidiInputAdapter::postOwnershipClaim()
{
    if (! services.claimInputOwnership)
    {
        applyOwnershipAnswer (false);  // no registry: refused
        return;
    }

    {
        const std::lock_guard<std::mutex> guard (claimAnswer->mutex);
        if (claimAnswer->pending)
            return;  // the claim on its way answers this poll too
        claimAnswer->pending = true;
    }

    // Numbers this claim. postOwnershipRelease moves the counter on as well, which is how an
    // answer overtaken by a release is recognised.
    const auto sequence = ++claimSequence;
    // The worker uses only its captured copies. The adapter pointer is followed on the message
    // thread alone, after the destroyed flag has been checked.
    ownershipWorker->postClaim ([answer = claimAnswer, claim = services.claimInputOwnership, flag = destroyedFlag,
                            adapter = this, sequence] {
        // Runs without the mutex held, so a slow registry does not block a poll that only wants to
        // look at pending.
        const bool owner = claim();
        {
            const std::lock_guard<std::mutex> guard (answer->mutex);
            answer->pending = false;
            answer->ready = true;
            answer->owner = owner;
            answer->sequence = sequence;
        }
        juce::MessageManager::callAsync ([flag, adapter] {
            if (! flag->load())
                adapter->takeOwnershipAnswer();
        });
    });
}

void MidiInputAdapter::takeOwnershipAnswer()
{
    bool owner = false;
    bool stale = false;
    {
        // The lock ends with this block, before the answer is acted on: pollDevices may lock the
        // same mutex again in postOwnershipClaim, and a std::mutex is not recursive.
        const std::lock_guard<std::mutex> guard (claimAnswer->mutex);
        if (! claimAnswer->ready)
            return;
        claimAnswer->ready = false;
        owner = claimAnswer->owner;
        // For example, a claim posted as 5 and followed by a release that moves claimSequence to 6
        // is stale, whatever the registry answered.
        stale = claimAnswer->sequence != claimSequence;
    }

    // A release went to the registry after this claim, so the answer no
    // longer holds; input switched on again since asks anew.
    if (stale)
        pollDevices();
    else
        applyOwnershipAnswer (owner);
}

void MidiInputAdapter::postOwnershipRelease()
{
    // Ownership ends here at once, without waiting for the worker, so the LED output cannot be
    // reopened in the meantime.
    ownsInput = false;
    ++claimSequence;
    if (services.releaseInputOwnership && ownershipWorker->postRelease (services.releaseInputOwnership))
    {
        // The claim that waited was dropped unanswered; the next poll asks
        // again.
        const std::lock_guard<std::mutex> guard (claimAnswer->mutex);
        // Left set, this would make postOwnershipClaim return early on every later poll, as no
        // answer is coming to clear it.
        claimAnswer->pending = false;
    }
}

bool MidiInputAdapter::waitForOwnershipWorkForTesting()
{
    if (! ownershipWorker->waitUntilIdle (std::chrono::seconds (10)))
        return false;
    // Taken directly instead of waiting for the message loop. The queued callback then finds ready
    // already false and does nothing.
    takeOwnershipAnswer();
    return true;
}

// Runs for each answer to a poll, so it compares the wanted state with the open one and leaves
// inputs that already match alone.
void MidiInputAdapter::applyOwnershipAnswer (bool owner)
{
    ownsInput = owner;
    if (config.inputDisabled)
        return;  // switched off while the claim was on its way

    if (! owner)
    {
        // Another live instance listens (or there is no registry).
        if (isLedOutputOpen())
            closeLedOutput();
        if (! openInputs.isEmpty())
        {
            closeInputs();
            CorvaneLog::log ("[MidiAdapter] MIDI input claim lost");
        }
        return;
    }

    const auto inputs = services.port->listInputs();
    // An empty identifier with input enabled means listening to all inputs, not to none.
    if (config.deviceIdentifier.isEmpty())
    {
        // Counts down because closeInput removes the entry, which would shift the ones still to be
        // visited.
        for (int i = openInputs.size(); --i >= 0;)
        {
            const auto identifier = openInputs[i];
            if (hasInput (inputs, identifier))
                continue;
            closeInput (identifier);
            CorvaneLog::log ("[MidiAdapter] Device disconnected: " + identifier);
        }
        for (const auto& device : inputs)
            if (! openInputs.contains (device.identifier))
            {
                openInput (device);
                // An input that failed to open is not in the list, so it is not logged as
                // connected and the next poll tries it again.
                if (openInputs.contains (device.identifier))
                    CorvaneLog::log ("[MidiAdapter] Device connected: " + device.name);
            }
    }
    else
    {
        // By name first: the device may come back under another identifier.
        const auto index = MidiDeviceMatch::findRemembered (inputs, config.deviceName, config.deviceIdentifier);
        const auto present = index >= 0;
        const auto current = present ? inputs[(size_t) index] : MidiDevicePort::Device {};
        if (present)
            config.deviceName = current.name;
        // Compared by the current identifier. If the remembered device was open as "24:0" and is
        // now found by name as "28:0", this is false, so the old input is closed and the new one
        // opened below.
        const auto open = present && openInputs.contains (current.identifier);

        if (present && ! open)
        {
            closeInputs();
            openInput (current);
            if (openInputs.contains (current.identifier))
            {
                // Stored only after a successful open.
                config.deviceIdentifier = current.identifier;
                CorvaneLog::log ("[MidiAdapter] Device reconnected: " + config.deviceName);
            }
        }
        else if (! present && ! openInputs.isEmpty())
        {
            closeInputs();
            CorvaneLog::log ("[MidiAdapter] Device lost: " + config.deviceName);
        }
    }

    // Opens only when closed, since openLedOutput would close and clear a running output on each
    // poll.
    if (wantsApcLeds() && ! isLedOutputOpen())
        openLedOutput (apcOutputName);
    else if (! wantsApcLeds() && isLedOutputOpen())
        closeLedOutput();
}

//==============================================================================
void MidiInputAdapter::openInput (const MidiDevicePort::Device& device)
{
    // openInputs holds only what the port accepted; closeInputs relies on it to know what to
    // disable.
    if (services.port->enableInput (device.identifier, inputCallback()))
        openInputs.add (device.identifier);
}

void MidiInputAdapter::closeInput (const juce::String& identifier)
{
    services.port->disableInput (identifier);
    openInputs.removeString (identifier);
}

void MidiInputAdapter::closeInputs()
{
    for (const auto& identifier : openInputs)
        services.port->disableInput (identifier);
    openInputs.clear();
}

void MidiInputAdapter::disableInput()
{
    pendingSelect = false;

    // Remembered by name when known, as a device choice looks it up.
    if (config.deviceIdentifier.isNotEmpty())
    {
        const auto& key = config.deviceName.isNotEmpty() ? config.deviceName : config.deviceIdentifier;
        // Must come before the identifier and name are cleared below, as the key refers to one of
        // them.
        config.devicePresets[key] = config.preset;
    }

    closeInputs();
    config.deviceIdentifier.clear();
    config.deviceName.clear();
    // Needed besides the empty identifier, which alone would make the next poll open all inputs.
    config.inputDisabled = true;
    if (learnMode.load())
        setLearnMode (false);
    // The lights are let go before the claim is given up.
    closeLedOutput();
    postOwnershipRelease();
    CorvaneLog::log ("[MidiAdapter] Input disabled (no device)");
}

//==============================================================================
bool MidiInputAdapter::wantsApcLeds() const
{
    // A preset based on the APC one lights the pads too.
    return ! config.inputDisabled && (config.preset == apcPresetId || config.basedOn == apcPresetId);
}

void MidiInputAdapter::updateLedOutput()
{
    if (wantsApcLeds() && ownsInput)
        openLedOutput (apcOutputName);
    else
        closeLedOutput();
}

void MidiInputAdapter::openLedOutput (const juce::String& nameFragment)
{
    // Only the instance that owns controller input drives the lights.
    if (ownsInput)
        ledOutput->open (nameFragment);  // closes (clears) a previous output first
    else
        closeLedOutput();
    // Follows whether the output really opened, not whether it was asked to.
    updateLedTimer();
}

void MidiInputAdapter::closeLedOutput()
{
    ledOutput->close();
    updateLedTimer();
}

bool MidiInputAdapter::isLedOutputOpen() const
{
    return ledOutput->isOpen();
}

// The pads follow the stack whether or not any view is open.
void MidiInputAdapter::updateLedTimer()
{
    if (isLedOutputOpen() && wantsApcLeds() && ! destroyedFlag->load())
    {
        // Starting a running JUCE timer resets its countdown, so repeated calls could keep putting
        // the refresh off.
        if (! ledTimer.isTimerRunning())
            ledTimer.startTimer (ledRefreshIntervalMs);
    }
    else
    {
        ledTimer.stopTimer();
    }
}

void MidiInputAdapter::refreshPadLeds()
{
    if (! isLedOutputOpen() || ! wantsApcLeds())
        return;

    std::vector<PadLedBinding> bindings;
    for (const auto& [key, mapping] : getMappings())
    {
        // Pads are addressed by note, so controller mappings and notes outside 0 to 127 are
        // skipped. The channel is not carried over: the same note mapped on two channels gives two
        // bindings.
        if (key.kind != MappingKey::Note || key.noteOrCc < 0 || key.noteOrCc > 127)
            continue;
        PadLedBinding binding;
        binding.note = key.noteOrCc;
        binding.action = mapping.action == Mapping::Cell     ? PadLedBinding::Action::cell
                         : mapping.action == Mapping::Column ? PadLedBinding::Action::column
                                                             : PadLedBinding::Action::other;
        binding.row = mapping.row;
        binding.column = mapping.col;
        bindings.push_back (binding);
    }

    // Without a snapshot source the refresh still runs, on a default grid.
    const auto grid = targets.getStackGridSnapshot ? targets.getStackGridSnapshot() : PadGridSnapshot {};
    ledOutput->refresh (bindings, grid);
}

int MidiInputAdapter::padColourForRow (int row)
{
    return PadLedProtocol::padColourForRow (row);
}
} // namespace corvane::controller
