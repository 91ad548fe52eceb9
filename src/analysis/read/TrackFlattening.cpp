#include "analysis/read/TrackFlattening.h"

#include "foundation/music/NoteOffPairing.h"

#include <algorithm>
#include <vector>

namespace detail
{
namespace
{
bool keepsEvent (const juce::MidiMessage& m, FlattenMode mode)
{
    if (m.isNoteOnOrOff() || m.isAftertouch() || m.isChannelPressure() || m.isPitchWheel())
        return true;

    const bool withProgramsAndBanks = mode == FlattenMode::withProgramsAndBanks;
    if (m.isController())
    {
        const auto number = m.getControllerNumber();
        return (number != 0 && number != 32) || withProgramsAndBanks;
    }
    return m.isProgramChange() && withProgramsAndBanks;
}
} // namespace
} // namespace detail

juce::MidiMessageSequence flattenTracks (const juce::MidiFile& file, FlattenMode mode, int& ticksPerQuarter,
                                         const juce::String& fileName)
{
    ticksPerQuarter = file.getTimeFormat();
    if (ticksPerQuarter <= 0)
    {
        juce::Logger::writeToLog ("MidiStackBuilder: SMPTE time format not supported: " + fileName);
        return {};
    }

    size_t total = 0;
    for (int t = 0; t < file.getNumTracks(); ++t)
        total += (size_t) file.getTrack (t)->getNumEvents();

    std::vector<const juce::MidiMessage*> kept;
    kept.reserve (total);
    for (int t = 0; t < file.getNumTracks(); ++t)
        for (auto* holder : *file.getTrack (t))
            if (detail::keepsEvent (holder->message, mode))
                kept.push_back (&holder->message);

    std::stable_sort (kept.begin(), kept.end(), [] (const juce::MidiMessage* a, const juce::MidiMessage* b)
                      { return a->getTimeStamp() < b->getTimeStamp(); });

    juce::MidiMessageSequence result;
    for (auto* m : kept)
        result.addEvent (*m);
    result.sort();
    corvane::matchNoteOffPairs (result);
    return result;
}
