/*
 * Copies the input event by event into a new sequence, keeping, moving or dropping each one, and
 * leaves the input itself unchanged.
 */
#include "analysis/transform/Rechannel.h"

#include "foundation/music/NoteOffPairing.h"

juce::MidiMessageSequence rechannelSequence (const juce::MidiMessageSequence& events, int channel)
{
    const int target = juce::jlimit (1, 16, channel);
    juce::MidiMessageSequence result;
    for (auto* holder : events)
    {
        const auto& message = holder->message;
        if (message.isMetaEvent() || message.isSysEx())
        {
            result.addEvent (message);
            continue;
        }
        if (message.isProgramChange()
            || (message.isController() && (message.getControllerNumber() == 0 || message.getControllerNumber() == 32)))
            continue;
        // Channel 0 marks system messages such as MIDI clock, which have no channel to move.
        if (message.getChannel() < 1)
            continue;
        auto moved = message;
        moved.setChannel (target);
        result.addEvent (moved);
    }
    result.sort();
    // The added copies carry no note-off links, so pairing has to run on the finished, sorted
    // result.
    corvane::matchNoteOffPairs (result);
    return result;
}
