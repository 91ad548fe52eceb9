#include "analysis/drums/DrumNotes.h"

#include "analysis/read/MidiNumbers.h"
#include "analysis/roles/TrackNoteStats.h"
#include "foundation/music/RoleWords.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <vector>

bool DrumNotes::contains (const juce::MidiMessage& message) const noexcept
{
    return message.isNoteOnOrOff() && containsNoteOnChannel (message.getChannel());
}

bool DrumNotes::containsNoteOnChannel (int noteChannel) const noexcept
{
    switch (kind)
    {
        case Kind::oneChannel: return noteChannel == channel;
        case Kind::everyNote:  return true;
        case Kind::none:       break;
    }
    return false;
}

bool nameNamesOnlyDrums (const juce::String& fileName)
{
    const auto name = fileName.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false);
    const auto stem = name.upToLastOccurrenceOf (".", false, false);
    bool drumWord = false;
    for (const auto& word : splitNameWords (stem.isNotEmpty() ? stem : name))
    {
        if (melodicNameKeywords().contains (word))
            return false;
        drumWord = drumWord || drumNameKeywords().contains (word);
    }
    return drumWord;
}

namespace
{
constexpr int lowestKitNote = 35;
constexpr int highestKitNote = 81;
constexpr size_t mostKitNotes = 10;

/** The notes of a part that its name alone may call a kit. */
bool couldBeKitNotes (const std::bitset<128>& notes)
{
    if (notes.none() || notes.count() > mostKitNotes)
        return false;
    for (size_t n = 0; n < notes.size(); ++n)
        if (notes[n] && ((int) n < lowestKitNote || (int) n > highestKitNote))
            return false;
    return true;
}

/** What one walk over a file's notes finds: the channels its notes lie on,
    and which sequence holds each channel's notes alone. */
struct NoteChannels
{
    std::array<bool, 17> used {};
    std::array<int, 17> sequenceOf {};      // index of the one sequence with notes on the channel, -1 for several
    std::vector<bool> sequenceHasOneChannel;
    std::bitset<128> distinctNotes;
    int count = 0;

    void add (const juce::MidiMessageSequence& sequence, int index)
    {
        int onlyChannel = 0;
        bool oneChannel = true;
        for (const auto* holder : sequence)
        {
            const auto& m = holder->message;
            if (! m.isNoteOnOrOff())
                continue;
            const int channel = m.getChannel();
            if (! used[(size_t) channel])
            {
                used[(size_t) channel] = true;
                sequenceOf[(size_t) channel] = index;
                ++count;
            }
            else if (sequenceOf[(size_t) channel] != index)
            {
                sequenceOf[(size_t) channel] = -1;
            }
            oneChannel = oneChannel && (onlyChannel == 0 || onlyChannel == channel);
            onlyChannel = channel;
            if (m.isNoteOn())
                distinctNotes.set ((size_t) (m.getNoteNumber() & 0x7F));
        }
        sequenceHasOneChannel.push_back (oneChannel);
    }
};

/** The note events of one channel from the given sequences, in time order. */
juce::MidiMessageSequence notesOnChannel (const std::vector<const juce::MidiMessageSequence*>& sequences, int channel)
{
    std::vector<const juce::MidiMessage*> notes;
    for (const auto* sequence : sequences)
        for (const auto* holder : *sequence)
            if (holder->message.isNoteOnOrOff() && holder->message.getChannel() == channel)
                notes.push_back (&holder->message);
    // A NaN time (a broken file) sorts as 0, keeping the order strict.
    const auto timeOf = [] (const juce::MidiMessage* m)
    {
        const auto t = m->getTimeStamp();
        return std::isnan (t) ? 0.0 : t;
    };
    if (sequences.size() > 1)
        std::stable_sort (notes.begin(), notes.end(), [&timeOf] (const auto* a, const auto* b) { return timeOf (a) < timeOf (b); });

    juce::MidiMessageSequence part;
    for (const auto* m : notes)
        part.addEvent (*m);
    return part;
}

/** The rule of the header over a file's sequences (its tracks, or one merged
    sequence). A channel whose notes one sequence holds alone is judged on
    that sequence as it is; only others are copied out. */
DrumNotes findDrumNotesIn (const std::vector<const juce::MidiMessageSequence*>& sequences, int ticksPerQuarter,
                           const juce::String& fileName)
{
    NoteChannels channels;
    for (size_t i = 0; i < sequences.size(); ++i)
        channels.add (*sequences[i], (int) i);

    if (channels.count == 0)
        return DrumNotes::none();
    if (channels.used[(size_t) corvane::midi::drumChannel])
        return DrumNotes::onChannel (corvane::midi::drumChannel, channels.count == 1);

    // The role rules read times with a tempo; ticks read as seconds at this
    // tempo give every note its length in beats.
    const double ticksAsSecondsTempo = 60.0 / (ticksPerQuarter > 0 ? ticksPerQuarter : 480);
    const auto playsAsDrums = [&] (int channel)
    {
        const auto index = channels.sequenceOf[(size_t) channel];
        if (index >= 0 && channels.sequenceHasOneChannel[(size_t) index])
            return trackPlaysAsDrums (*sequences[(size_t) index], ticksAsSecondsTempo);
        return trackPlaysAsDrums (notesOnChannel (sequences, channel), ticksAsSecondsTempo);
    };

    if (channels.count == 1)
    {
        int channel = 1;
        while (! channels.used[(size_t) channel])
            ++channel;
        const bool drums = playsAsDrums (channel) || (nameNamesOnlyDrums (fileName) && couldBeKitNotes (channels.distinctNotes));
        return drums ? DrumNotes::allNotes() : DrumNotes::none();
    }

    int drumChannel = 0;
    for (int channel = 1; channel <= 16; ++channel)
    {
        if (! channels.used[(size_t) channel] || ! playsAsDrums (channel))
            continue;
        if (drumChannel != 0)
            return DrumNotes::none(); // two parts play as drums: neither is the file's drum part
        drumChannel = channel;
    }
    return drumChannel != 0 ? DrumNotes::onChannel (drumChannel, false) : DrumNotes::none();
}
} // namespace

DrumNotes findDrumNotes (const juce::MidiMessageSequence& sequence, int ticksPerQuarter, const juce::String& fileName)
{
    return findDrumNotesIn ({ &sequence }, ticksPerQuarter, fileName);
}

DrumNotes findDrumNotes (const juce::MidiFile& file, const juce::String& fileName)
{
    std::vector<const juce::MidiMessageSequence*> tracks;
    for (int t = 0; t < file.getNumTracks(); ++t)
        tracks.push_back (file.getTrack (t));
    const int timeFormat = file.getTimeFormat();
    return findDrumNotesIn (tracks, timeFormat > 0 ? timeFormat : 480, fileName);
}
