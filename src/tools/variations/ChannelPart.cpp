/*
 * Deals the messages of all tracks out to at most sixteen parts by channel in one pass, then
 * finishes each part. A part comes into being at its channel's first message, even a controller,
 * so it may hold no notes. Meta events are gathered apart on the way and merged in only after the
 * last track, when the set is complete.
 */
#include "tools/variations/ChannelPart.h"

#include "foundation/music/NoteOffPairing.h"
#include "platform/ExternalText.h"

#include <array>
#include <optional>

namespace
{
// Named apart from the split tool's public isChannelMessage: once a file of
// this module includes the split's header, a unity batch would see both and
// an unqualified call would be ambiguous.
bool belongsToChannelPart (const juce::MidiMessage& m)
{
    return m.isNoteOnOrOff() || m.isController() || m.isProgramChange() || m.isPitchWheel()
        || m.isAftertouch() || m.isChannelPressure();
}

// Track names are UTF-8 in most files, but older ones carry Latin-1 bytes.
juce::String decodeMetaText (const juce::MidiMessage& m)
{
    // The clamp keeps a negative length from turning into a huge size_t.
    return corvane::platform::ExternalText::fromBytes (m.getMetaEventData(), (size_t) juce::jmax (0, m.getMetaEventLength()));
}

juce::String firstTrackName (const juce::MidiMessageSequence& track)
{
    for (const auto* holder : track)
    {
        const auto& m = holder->message;
        if (m.isTrackNameEvent())
        {
            auto name = decodeMetaText (m);
            if (name.isNotEmpty())
                return name;
        }
    }
    return {};
}
} // namespace

std::vector<ChannelPart> splitByChannel (const juce::MidiFile& file)
{
    std::array<std::optional<ChannelPart>, 16> parts;
    juce::MidiMessageSequence metaEvents;

    for (int t = 0; t < file.getNumTracks(); ++t)
    {
        const auto* track = file.getTrack (t);
        if (track == nullptr)
            continue;

        for (const auto* holder : *track)
        {
            const auto& m = holder->message;
            if (m.isMetaEvent())
            {
                metaEvents.addEvent (m);
                continue;
            }
            if (! belongsToChannelPart (m))
                continue;

            // The test above leaves only channel messages, so the index is 0 to 15; getChannel
            // gives 0 for other messages, which would wrap to an index far outside the array.
            auto& slot = parts[(size_t) (m.getChannel() - 1)];
            if (! slot.has_value())
            {
                slot.emplace();
                slot->channel = m.getChannel();
                slot->name = firstTrackName (*track);
            }

            auto& part = *slot;
            // The first program change wins: with 5 and then 20, program stays 5 while both
            // messages go into the events.
            if (m.isProgramChange() && part.program < 0)
                part.program = m.getProgramChangeNumber();

            if (m.isNoteOn())
            {
                ++part.noteCount;
                part.lowestNote = juce::jmin (part.lowestNote, m.getNoteNumber());
                part.highestNote = juce::jmax (part.highestNote, m.getNoteNumber());
            }

            part.events.addEvent (m);
        }
    }

    std::vector<ChannelPart> result;
    for (auto& slot : parts)
    {
        if (! slot.has_value())
            continue;

        slot->events.addSequence (metaEvents, 0.0);
        // Time order has to be settled before the matching, since a note-off belongs to a note-on
        // ahead of it.
        slot->events.sort();
        corvane::matchNoteOffPairs (slot->events);
        result.push_back (std::move (*slot));
    }
    return result;
}
