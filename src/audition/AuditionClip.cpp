#include "audition/AuditionClip.h"

#include "audition/AuditionClipFile.h"

#include <algorithm>

namespace
{
bool isProgramOrBank (const juce::MidiMessage& m)
{
    return m.isProgramChange()
           || (m.isController() && (m.getControllerNumber() == 0 || m.getControllerNumber() == 32));
}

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
