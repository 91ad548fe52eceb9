/*
 * Turns remote commands into calls on the control target and their outcomes into results. The
 * table built in make holds small lambdas that forward to the free functions here or straight to
 * the target, and the target may add its own entries last. Engine, range and readiness checks come
 * before the call that acts. Nothing is kept between calls except the pointer to the target, which
 * the lambdas share.
 */
#include "remote/RemoteDispatchers.h"

#include "remote/RemoteStateSnapshot.h"

namespace RemoteDispatchers
{
namespace
{
// One comparison covers both ends: -1 converts to the largest unsigned value and fails the test
// just as 4 does, so only 0 to 3 pass.
bool isCellIndex (int value) { return (unsigned int) value <= 3u; }

const char* const noStackEngine = "MidiStack engine unavailable";
} // namespace

RemoteAuditionResult midiTrigger (RemoteControlTarget& target, int note, int channel, int velocity, bool noteOn)
{
    if (! target.hasMidiInputAdapter())
        return RemoteAuditionResult::failure ("MIDI adapter unavailable");

    // A note or velocity outside MIDI's range would otherwise be cut to its
    // low eight bits and arrive as some other note.
    if (note < 0 || note > 127)
        return RemoteAuditionResult::failure ("note out of range (0-127)");
    // Checked for note-offs too, although their velocity is not sent on.
    if (velocity < 0 || velocity > 127)
        return RemoteAuditionResult::failure ("velocity out of range (0-127)");

    // Unlike note and velocity, a channel outside 1 to 16 is not refused but moved to the nearest
    // end: 0 becomes 1 and 20 becomes 16.
    const int clampedChannel = juce::jlimit (1, 16, channel);
    // The low four bits carry the channel counted from 0. Channel 10 gives 0x99 for a note-on and
    // 0x89 for a note-off; without the clamp above, a larger channel would spill into the command
    // bits.
    const auto status = (juce::uint8) ((noteOn ? 0x90 : 0x80) | (clampedChannel - 1));
    const auto message = juce::MidiMessage (status, (juce::uint8) note, (juce::uint8) (noteOn ? velocity : 0), 0.0);
    target.handleIncomingMidiMessage (message);
    return RemoteAuditionResult::success();
}

RemoteAuditionResult stackLaunch (RemoteControlTarget& target, const juce::String& scope, int row, int col)
{
    if (! target.hasStackEngine())
        return RemoteAuditionResult::failure (noStackEngine);

    // A launch nobody hears is a failure: the rows would show playheads that
    // never move.
    if (scope != "stop")
        if (const auto silent = target.whyStackLaunchWouldBeSilent(); silent.isNotEmpty())
            return RemoteAuditionResult::failure (silent);

    // Each scope checks only the indexes it uses: "column" ignores row, while "all" and "stop"
    // ignore both, so callers may pass anything there.
    if (scope == "cell")
    {
        if (! isCellIndex (row) || ! isCellIndex (col))
            return RemoteAuditionResult::failure ("row/col out of range");
        target.playStackCell (row, col);
    }
    else if (scope == "column")
    {
        if (! isCellIndex (col))
            return RemoteAuditionResult::failure ("col out of range");
        target.playStackColumn (col);
    }
    else if (scope == "all")
        target.playStackAll();
    else if (scope == "stop")
        target.stopStack();
    else
        return RemoteAuditionResult::failure ("unknown scope");
    return RemoteAuditionResult::success();
}

RemoteAuditionResult stackClear (RemoteControlTarget& target, const juce::String& scope, int row, int col)
{
    // Clearing needs the engine but, unlike launching, does not ask whether sound would be heard,
    // so cells can be cleared while no audio device runs.
    if (! target.hasStackEngine())
        return RemoteAuditionResult::failure (noStackEngine);

    if (scope == "cell")
    {
        if (! isCellIndex (row) || ! isCellIndex (col))
            return RemoteAuditionResult::failure ("row/col out of range");
        target.clearStackCell (row, col);
    }
    else if (scope == "row")
    {
        if (! isCellIndex (row))
            return RemoteAuditionResult::failure ("row out of range");
        target.clearStackRow (row);
    }
    else if (scope == "column")
    {
        if (! isCellIndex (col))
            return RemoteAuditionResult::failure ("col out of range");
        target.clearStackColumn (col);
    }
    else if (scope == "all")
        target.clearAllStackCells();
    else
        return RemoteAuditionResult::failure ("unknown scope");
    return RemoteAuditionResult::success();
}

RemoteAuditionResult setReceiver (RemoteControlTarget& target, const juce::String& uuid)
{
    // Asked before the selection, so a choice is not made while the saved state is still on its
    // way; the not-ready flag makes the server ask again instead of failing at once.
    if (const auto why = target.whyNotReadyYet (RemoteControlTarget::Readiness::choice); why.isNotEmpty())
        return RemoteAuditionResult::notReadyYet (why);
    // With an empty uuid the target's return value is ignored and the command succeeds. For any
    // other uuid, false from the target becomes the failure below.
    if (uuid.isEmpty())
    {
        target.selectAuditionReceiver (uuid);
        return RemoteAuditionResult::success();
    }
    return target.selectAuditionReceiver (uuid) ? RemoteAuditionResult::success()
                                                : RemoteAuditionResult::failure ("receiver not live");
}

RemoteAuditionResult stackChordFit (RemoteControlTarget& target, bool enabled, std::optional<int> anchorRow)
{
    if (! target.hasStackEngine())
        return RemoteAuditionResult::failure (noStackEngine);

    // Read before either setter runs, since the order below depends on whether this command is
    // what switches the fit on.
    const bool wasEnabled = target.isStackChordFitEnabled();
    // Switching on with an anchor: the anchor first, so the first render
    // already uses it.
    if (anchorRow && enabled && ! wasEnabled)
    {
        target.setStackKeyFitAnchor (*anchorRow);
        target.setStackChordFitEnabled (enabled);
    }
    else
    {
        // Covers switching off, a fit that is already on and a call without an anchor. With the
        // fit on and anchor 2 given, the flag is set again first and then the anchor moves to 2;
        // without an anchor the target's present choice stays.
        target.setStackChordFitEnabled (enabled);
        if (anchorRow)
            target.setStackKeyFitAnchor (*anchorRow);
    }
    return RemoteAuditionResult::success();
}

LoopbackCommandServer::Dispatchers make (RemoteControlTarget& target)
{
    auto* t = &target;
    LoopbackCommandServer::Dispatchers d;
    // The readiness check stands here because the snapshot builder has none of its own and would
    // report whatever the target holds at that moment.
    d.getState = [t] {
        if (const auto why = t->whyNotReadyYet (RemoteControlTarget::Readiness::state); why.isNotEmpty())
            return RemoteAuditionResult::notReadyYet (why);
        return RemoteStateSnapshot::build (*t);
    };
    d.midiTrigger = [t] (int note, int channel, int velocity, bool noteOn) {
        return midiTrigger (*t, note, channel, velocity, noteOn);
    };
    d.stackLaunch = [t] (const juce::String& scope, int row, int col) { return stackLaunch (*t, scope, row, col); };
    d.stackClear = [t] (const juce::String& scope, int row, int col) { return stackClear (*t, scope, row, col); };
    d.setReceiver = [t] (const juce::String& uuid) { return setReceiver (*t, uuid); };
    // Stop and seek have no readiness check and report success as soon as the target call returns.
    d.auditionStop = [t] {
        t->stopPlayback();
        return RemoteAuditionResult::success();
    };
    d.auditionSeek = [t] (double pos) {
        t->seekAudition (pos);
        return RemoteAuditionResult::success();
    };
    d.stackChordFit = [t] (bool enabled, std::optional<int> anchorRow) {
        return stackChordFit (*t, enabled, anchorRow);
    };
    // Comes after the entries above are filled: the target receives the same table by reference,
    // so whatever it assigns stands, even over an entry set here.
    t->installCommandHandlers (d);
    return d;
}
} // namespace RemoteDispatchers
