/*
 * Rewrites a clip's event list so that it plays on a chosen channel, with a chosen program or with
 * default settings. The methods that drop or add events build a new list and move it over
 * `events`, so references into the old list do not survive them. channelsWithProgramChanges reads
 * the list as it stands, so its answer can differ once routeToChannel or applyProgram has run.
 */
#include "audition/AuditionClip.h"

#include "audition/AuditionClipFile.h"

#include <algorithm>
#include <array>
#include <limits>

namespace
{
bool isProgramOrBank (const juce::MidiMessage& m)
{
    return m.isProgramChange()
           || (m.isController() && (m.getControllerNumber() == 0 || m.getControllerNumber() == 32));
}

// At equal times, programs and controllers rank before notes, so a note starts with its settings
// already in place.
int orderRank (const juce::MidiMessage& m)
{
    return (m.isProgramChange() || m.isController()) ? 0 : 1;
}
} // namespace

void AuditionClip::routeToChannel (int channel)
{
    channel = juce::jlimit (1, 16, channel);
    std::vector<Event> kept;
    kept.reserve (events.size());
    for (auto& e : events)
    {
        // Channel 0 means a message without a channel, such as a meta event; setting one would
        // corrupt it, so it passes unchanged.
        if (e.message.getChannel() == 0)
        {
            kept.push_back (std::move (e));
            continue;
        }
        if (isProgramOrBank (e.message))
            continue;
        e.message.setChannel (channel);
        kept.push_back (std::move (e));
    }
    events = std::move (kept);
}

// Replaces the programs and bank selects of every channel but 10 with one program change at time 0
// for each channel that has notes. With notes on channels 1 and 10 and newProgram 33, only channel
// 1 gets the change. A number outside 0..127 leaves the clip as it is.
void AuditionClip::applyProgram (int newProgram)
{
    if (newProgram < 0 || newProgram > 127)
        return;
    std::vector<Event> kept;
    kept.reserve (events.size());
    bool marked[17] = {};
    for (auto& e : events)
    {
        const int ch = e.message.getChannel();
        if (ch != 0 && ch != 10)
        {
            if (isProgramOrBank (e.message))
                continue;
            if (e.message.isNoteOnOrOff())
                marked[ch] = true;
        }
        kept.push_back (std::move (e));
    }
    std::vector<Event> result;
    result.reserve (kept.size() + 16);
    for (int ch = 1; ch <= 16; ++ch)
        if (marked[ch])
            result.push_back ({ 0.0, juce::MidiMessage::programChange (ch, newProgram) });
    for (auto& e : kept)
        result.push_back (std::move (e));
    events = std::move (result);
}

juce::uint32 AuditionClip::channelsWithProgramChanges() const
{
    juce::uint32 channels = 0;
    // Bit n stands for channel n and bit 0 stays clear: program changes on channels 1 and 10 give
    // 2 + 1024 = 1026. startFromGeneralMidiDefaults tests its mask with the same layout.
    for (const auto& e : events)
        if (const int ch = e.message.getChannel(); ch >= 1 && e.message.isProgramChange())
            channels |= juce::uint32 { 1 } << ch;
    return channels;
}

void AuditionClip::startFromGeneralMidiDefaults (int melodicProgram, int volume, juce::uint32 programChannels)
{
    volume = juce::jlimit (0, 127, volume);
    constexpr double never = std::numeric_limits<double>::infinity();
    std::array<double, 17> firstNote;
    firstNote.fill (never);
    for (const auto& e : events)
    {
        const int ch = e.message.getChannel();
        // Takes the first note-on in list order, so the events must already be sorted by time.
        if (ch >= 1 && e.message.isNoteOn() && firstNote[(size_t) ch] == never)
            firstNote[(size_t) ch] = e.time;
    }

    // What the clip sets itself before its first note on a channel.
    std::array<bool, 17> setsVolume {}, setsPan {}, setsProgram {};
    for (const auto& e : events)
    {
        const int ch = e.message.getChannel();
        // A setting at the very time of the first note still counts as the clip's own. With that
        // note at 1.0, a volume at 1.0 suppresses the default, while one at 1.5 does not.
        if (ch < 1 || e.time > firstNote[(size_t) ch])
            continue;
        const auto& m = e.message;
        setsProgram[(size_t) ch] = setsProgram[(size_t) ch] || m.isProgramChange();
        setsVolume[(size_t) ch] = setsVolume[(size_t) ch] || (m.isController() && m.getControllerNumber() == 7);
        setsPan[(size_t) ch] = setsPan[(size_t) ch] || (m.isController() && m.getControllerNumber() == 10);
    }

    std::vector<Event> result;
    result.reserve (events.size() + 16 * 4);
    for (int ch = 1; ch <= 16; ++ch)
    {
        const auto c = (size_t) ch;
        if (firstNote[c] == never)
            continue;
        // Controller 121 resets the channel's controllers, so it goes ahead of the defaults and of
        // the clip's own events.
        result.push_back ({ 0.0, juce::MidiMessage::controllerEvent (ch, 121, 0) });
        // Channel 10 gets program 0 whatever melodicProgram is, but a melodicProgram outside
        // 0..127 adds no program on any channel.
        if (! setsProgram[c] && melodicProgram >= 0 && melodicProgram <= 127 && (programChannels >> ch & 1) != 0)
            result.push_back ({ 0.0, juce::MidiMessage::programChange (ch, ch == 10 ? 0 : melodicProgram) });
        if (! setsVolume[c])
            result.push_back ({ 0.0, juce::MidiMessage::controllerEvent (ch, 7, volume) });
        if (! setsPan[c])
            result.push_back ({ 0.0, juce::MidiMessage::controllerEvent (ch, 10, 64) });
    }
    // No channel has a note-on, so the clip stays as it is.
    if (result.empty())
        return;
    for (auto& e : events)
        result.push_back (std::move (e));
    // Clip times never go below 0, so the clip stays in order.
    events = std::move (result);
}

// Stability matters: bank select and program change share a rank, so at one time they keep the
// order they were added in.
void AuditionClip::sortEvents()
{
    std::stable_sort (events.begin(), events.end(), [] (const Event& a, const Event& b)
    {
        if (a.time != b.time)
            return a.time < b.time;
        return orderRank (a.message) < orderRank (b.message);
    });
}

bool AuditionClip::writeToFile (const juce::File& file) const
{
    return writeAuditionClipFile (*this, file);
}
