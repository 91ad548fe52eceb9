#include "tools/split/SplitPartAnalysis.h"

#include "analysis/read/RobustMidiLoader.h"
#include "foundation/WorkCount.h"
#include "foundation/music/NoteOffPairing.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <utility>

namespace
{
constexpr int drumChannel = 10;
constexpr int maxVoices = 5;
// A band's events move to a channel of its own; channel 10 is the drum
// kit's, where pitched notes would sound as drum sounds, so there are 15.
constexpr int maxBands = 15;

/** The channel of voice or band `index` (from 0): 1 to 9, then 11 to 16. */
int channelOfVoice (int index) noexcept
{
    return index + 1 < drumChannel ? index + 1 : index + 2;
}

/** A part's events as they are handed out: every message goes in after the
    ones at or before its time, so the sequence stays sorted by time with
    equal times in the order given, as the sequence's own stable sort would
    leave them. Every split hands them out in the source's order, which is
    time order: adding one is then an append, where one out of order would
    move every later event. finish() matches the note pairs. */
class PartEvents
{
public:
    void add (const juce::MidiMessage& message)
    {
        // Counted as the work it is: one step, plus one for every event a
        // message out of time order has to pass.
        int later = 0;
        for (int i = sequence.getNumEvents(); i > 0 && sequence.getEventTime (i - 1) > message.getTimeStamp(); --i)
            ++later;
        corvane::WorkCount::add (1u + (std::uint64_t) later);
        sequence.addEvent (message);
    }

    juce::MidiMessageSequence finish()
    {
        corvane::matchNoteOffPairs (sequence);
        return std::move (sequence);
    }

private:
    juce::MidiMessageSequence sequence;
};

void countNote (SplitPart& part, int note)
{
    ++part.noteCount;
    part.lowestNote = juce::jmin (part.lowestNote, note);
    part.highestNote = juce::jmax (part.highestNote, note);
}

juce::MidiMessage onChannel (juce::MidiMessage message, int channel)
{
    jassert (channel >= 1 && channel <= 16);
    if (message.getChannel() > 0)
        message.setChannel (channel);
    return message;
}

juce::String voiceName (int index, int count)
{
    static const char* const names[maxVoices][maxVoices] {
        { "All" },
        { "Lowest", "Highest" },
        { "Lowest", "Middle", "Highest" },
        { "Lowest", "Lower", "Higher", "Highest" },
        { "Lowest", "Lower", "Middle", "Higher", "Highest" },
    };
    if (count > maxVoices)
        return "Voice " + juce::String (index + 1);
    return names[count - 1][index];
}

/** `count` empty voices or bands of `source`, each on its channel. */
std::vector<SplitPart> makeVoices (const SplitPart& source, int count)
{
    std::vector<SplitPart> voices ((size_t) count);
    for (int i = 0; i < count; ++i)
    {
        auto& voice = voices[(size_t) i];
        voice.channel = voice.sourceChannel = channelOfVoice (i);
        voice.trackIndex = source.trackIndex;
        voice.program = source.program;
        voice.name = voiceName (i, count);
    }
    return voices;
}

/** The voices that sound, their events finished, lowest first. */
std::vector<SplitPart> keepSounding (std::vector<SplitPart> voices, std::vector<PartEvents>& events)
{
    std::vector<SplitPart> result;
    for (size_t i = 0; i < voices.size(); ++i)
    {
        if (voices[i].noteCount <= 0)
            continue;
        voices[i].events = events[i].finish();
        result.push_back (std::move (voices[i]));
    }
    return result;
}
} // namespace

std::vector<SplitPart> collectChannelParts (const juce::MidiFile& file, juce::MidiMessageSequence& globalEventsOut,
                                            int& ticksPerQuarterOut)
{
    const auto timeFormat = (int) file.getTimeFormat();
    ticksPerQuarterOut = timeFormat > 0 ? timeFormat : 480;
    globalEventsOut.clear();

    int totalEvents = 0;
    for (int t = 0; t < file.getNumTracks(); ++t)
        if (const auto* track = file.getTrack (t))
            totalEvents += track->getNumEvents();

    std::vector<juce::MidiMessage> globalEvents;
    globalEvents.reserve ((size_t) totalEvents);

    struct Collected
    {
        SplitPart part;
        PartEvents events;
    };
    std::map<std::pair<int, int>, Collected> parts;   // (track, channel)

    for (int t = 0; t < file.getNumTracks(); ++t)
    {
        const auto* track = file.getTrack (t);
        if (track == nullptr)
            continue;
        for (const auto* holder : *track)
        {
            const auto& m = holder->message;
            if (isGlobalMidiEvent (m))
            {
                globalEvents.push_back (m);
                continue;
            }
            if (! isChannelMessage (m))
                continue;

            auto [it, created] = parts.try_emplace (std::make_pair (t, m.getChannel()));
            auto& part = it->second.part;
            if (created)
            {
                part.channel = part.sourceChannel = m.getChannel();
                part.trackIndex = t;
            }
            if (m.isProgramChange() && part.program < 0)
                part.program = m.getProgramChangeNumber();
            if (m.isNoteOn())
                countNote (part, m.getNoteNumber());
            it->second.events.add (m);
        }
    }

    std::stable_sort (globalEvents.begin(), globalEvents.end(),
                      [] (const juce::MidiMessage& a, const juce::MidiMessage& b)
                      { return a.getTimeStamp() < b.getTimeStamp(); });
    for (const auto& m : globalEvents)
        globalEventsOut.addEvent (m);
    globalEventsOut.sort();

    std::map<int, int> tracksPerChannel;
    for (const auto& [key, collected] : parts)
        if (collected.part.noteCount > 0)
            ++tracksPerChannel[key.second];

    std::vector<SplitPart> result;
    for (auto& [key, collected] : parts)
    {
        auto& part = collected.part;
        if (part.noteCount <= 0)
            continue;
        part.events = collected.events.finish();
        part.trackName = firstTrackName (file.getTrack (key.first));
        part.name = partDisplayName (part.channel, part.program, {});
        if (tracksPerChannel[key.second] > 1)
            part.name << " (Track " << (part.trackIndex + 1) << ")";
        result.push_back (std::move (part));
    }
    return result;   // the map's order: track, then channel
}

std::vector<SplitPart> splitDrumLanes (const SplitPart& source, const SplitNoteNamer& namer)
{
    std::map<int, SplitPart> lanes;
    for (const auto* holder : source.events)
    {
        const auto& m = holder->message;
        if (! m.isNoteOnOrOff())
            continue;
        const int note = m.getNoteNumber();
        auto [it, created] = lanes.try_emplace (note);
        auto& lane = it->second;
        if (created)
        {
            lane.channel = note;
            lane.lowestNote = lane.highestNote = note;
            lane.trackIndex = source.trackIndex;
        }
        if (m.isNoteOn())
            ++lane.noteCount;
    }

    // Only sounding lanes get events; the others are dropped.
    std::map<int, PartEvents> events;
    for (const auto& [note, lane] : lanes)
        if (lane.noteCount > 0)
            events[note];

    for (const auto* holder : source.events)
    {
        const auto& m = holder->message;
        if (m.isNoteOnOrOff())
        {
            const auto it = events.find (m.getNoteNumber());
            if (it != events.end())
                it->second.add (m);
        }
        else
        {
            for (auto& [note, laneEvents] : events)
                laneEvents.add (m);
        }
    }

    std::vector<SplitPart> result;
    for (auto& [note, laneEvents] : events)
    {
        auto& lane = lanes[note];
        lane.events = laneEvents.finish();
        const auto resolved = namer ? namer (note) : juce::String();
        lane.name = resolved.isNotEmpty() ? resolved : noteNameWithOctave (note);
        result.push_back (std::move (lane));
    }
    return result;
}

std::vector<SplitPart> splitByPitchRanges (const SplitPart& source, const std::vector<int>& boundaries)
{
    // A channel above 16 does not exist: JUCE would fold it into the status
    // byte and turn a note-off into a note-on or a pitch wheel into a system
    // message. Boundaries past the fourteenth are therefore not used.
    const int count = juce::jmin ((int) boundaries.size(), maxBands - 1) + 1;
    auto bands = makeVoices (source, count);
    std::vector<PartEvents> events ((size_t) count);

    for (const auto* holder : source.events)
    {
        const auto& m = holder->message;
        if (! m.isNoteOnOrOff())
        {
            for (int b = 0; b < count; ++b)
                events[(size_t) b].add (onChannel (m, bands[(size_t) b].channel));
            continue;
        }
        const int note = m.getNoteNumber();
        int band = count - 1;
        for (int b = 0; b < count - 1; ++b)
        {
            if (boundaries[(size_t) b] >= note)
            {
                band = b;
                break;
            }
        }
        events[(size_t) band].add (onChannel (m, bands[(size_t) band].channel));
        if (m.isNoteOn())
            countNote (bands[(size_t) band], note);
    }
    return keepSounding (std::move (bands), events);
}

std::vector<SplitPart> splitByVoice (const SplitPart& source, int voiceCount, int direction, int ticksPerQuarter)
{
    voiceCount = juce::jlimit (1, maxVoices, voiceCount);
    auto voices = makeVoices (source, voiceCount);
    std::vector<PartEvents> events ((size_t) voiceCount);

    struct Onset
    {
        double time;
        int note;
        int index;
    };
    std::vector<Onset> onsets;
    for (int i = 0; i < source.events.getNumEvents(); ++i)
    {
        const auto& m = source.events.getEventPointer (i)->message;
        if (m.isNoteOn())
            onsets.push_back ({ m.getTimeStamp(), m.getNoteNumber(), i });
    }

    // Each note's voice first; then one pass over the source in its own
    // order, so every voice receives its events in time order (cheap to
    // add) and a controller or program change keeps its place before a note
    // of the same tick.
    std::vector<int> voiceOfEvent ((size_t) source.events.getNumEvents(), -1);
    std::unordered_map<const juce::MidiMessageSequence::MidiEventHolder*, int> indexOfEvent;
    indexOfEvent.reserve ((size_t) source.events.getNumEvents());
    for (int i = 0; i < source.events.getNumEvents(); ++i)
        indexOfEvent.emplace (source.events.getEventPointer (i), i);

    // A chord is every note that starts within a sixty-fourth note of the
    // chord's first note.
    const double chordWindow = ticksPerQuarter * 0.0625;
    for (size_t first = 0; first < onsets.size();)
    {
        size_t end = first + 1;
        while (end < onsets.size() && ! (onsets[end].time - onsets[first].time > chordWindow))
            ++end;

        std::stable_sort (onsets.begin() + (std::ptrdiff_t) first, onsets.begin() + (std::ptrdiff_t) end,
                          [] (const Onset& a, const Onset& b) { return a.note < b.note; });
        const int size = (int) (end - first);
        for (int k = 0; k < size; ++k)
        {
            const auto& onset = onsets[first + (size_t) k];
            const int voice = direction == 0 ? juce::jmin (k, voiceCount - 1)
                                             : (size - k <= voiceCount ? voiceCount - (size - k) : 0);
            voiceOfEvent[(size_t) onset.index] = voice;
            // A note-off without a note-on of its own stays at -1: no voice
            // gets it. A link to an event outside the sequence gives none.
            if (const auto* noteOff = source.events.getEventPointer (onset.index)->noteOffObject)
                if (const auto found = indexOfEvent.find (noteOff); found != indexOfEvent.end())
                    voiceOfEvent[(size_t) found->second] = voice;
            countNote (voices[(size_t) voice], onset.note);
        }
        first = end;
    }

    for (int i = 0; i < source.events.getNumEvents(); ++i)
    {
        const auto& m = source.events.getEventPointer (i)->message;
        if (! m.isNoteOnOrOff())
        {
            for (int v = 0; v < voiceCount; ++v)
                events[(size_t) v].add (onChannel (m, voices[(size_t) v].channel));
        }
        else if (const int voice = voiceOfEvent[(size_t) i]; voice >= 0)
        {
            events[(size_t) voice].add (onChannel (m, voices[(size_t) voice].channel));
        }
    }
    return keepSounding (std::move (voices), events);
}

juce::String partDisplayName (int channel, int program, const juce::String& customName)
{
    if (program >= 0 && program <= 127)
        return juce::MidiMessage::getGMInstrumentName (program);
    if (customName.isNotEmpty())
        return customName;
    if (channel == drumChannel)
        return "Drums";
    return "Ch " + juce::String (channel);
}

juce::String noteNameWithOctave (int note)
{
    if (note < 0 || note > 127)
        return juce::String (note);
    static const char* const names[12] { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    return juce::String (names[note % 12]) + juce::String (note / 12 - 2);
}

juce::String noteRangeText (int lowestNote, int highestNote)
{
    if (highestNote < lowestNote)
        return "-";
    return noteNameWithOctave (lowestNote) + "-" + noteNameWithOctave (highestNote);
}

bool isChannelMessage (const juce::MidiMessage& message)
{
    return message.isNoteOnOrOff() || message.isController() || message.isProgramChange() || message.isPitchWheel()
        || message.isAftertouch() || message.isChannelPressure();
}

bool isGlobalMidiEvent (const juce::MidiMessage& message)
{
    if (message.isSysEx())
        return true;
    if (! message.isMetaEvent())
        return false;
    switch (message.getMetaEventType())
    {
        case 0x01: case 0x02: case 0x06: case 0x07: case 0x2F: case 0x51: case 0x58: case 0x59:
            return true;
        default:
            return false;
    }
}

juce::String firstTrackName (const juce::MidiMessageSequence* track)
{
    if (track == nullptr)
        return {};
    for (const auto* holder : *track)
    {
        const auto& m = holder->message;
        if (! m.isTrackNameEvent())
            continue;
        auto name = stringFromBytesUtf8OrLatin1 (m);
        if (name.isNotEmpty())
            return name;
    }
    return {};
}
