#include "tools/variations/TrackRoles.h"

#include "foundation/music/GeneralMidiPrograms.h"
#include "platform/LocaleIndependentText.h"
#include "tools/variations/DrumNoteAnalysis.h"

namespace
{
/** A handful of notes within an octave reads as a drum rack played on some
    other channel, but a part that names a pitched instrument is played for
    its pitches, however narrow: a fretless bass walking B0 to B1 is a bass. */
bool playsLikeDrumRack (const ChannelPart& part)
{
    return ! isPitchedGeneralMidiProgram (part.program)
        && isDrumLikeTrack (part.events, part.channel, part.lowestNote, part.highestNote);
}

bool isDrumLike (const ChannelPart& part)
{
    return part.channel == 10 || playsLikeDrumRack (part);
}

/** A part whose highest note is G2 or lower plays a bass line. */
bool liesInBassRegister (int highestNote)
{
    return highestNote >= 1 && highestNote <= 55;
}

bool containsAny (const juce::String& text, std::initializer_list<const char*> fragments)
{
    for (auto* f : fragments)
        if (text.contains (f))
            return true;
    return false;
}
} // namespace

int maxPolyphony (const juce::MidiMessageSequence& events)
{
    int sounding = 0;
    int maximum = 0;
    for (const auto* holder : events)
    {
        const auto& m = holder->message;
        if (m.isNoteOn())
            maximum = juce::jmax (maximum, ++sounding);
        else if (m.isNoteOff())
            sounding = juce::jmax (0, sounding - 1);
    }
    return maximum;
}

int detectDrumTrackKind (const std::vector<ChannelPart>& parts)
{
    if (parts.empty())
        return 0;

    if (parts.size() > 1)
    {
        for (const auto& part : parts)
            if (part.channel != 10)
                return 0;
        return 1;
    }

    const auto& only = parts.front();
    if (isDrumLike (only))
        return 1;
    return maxPolyphony (only.events) >= 3 ? 2 : 0;
}

int classifyTrackRole (const ChannelPart& part)
{
    if (part.channel == 10)
        return 0;
    if (part.program >= 32 && part.program <= 39)
        return 1;

    const auto name = corvane::platform::LocaleIndependentText::toLowerCase (part.name);
    if (containsAny (name, { "drum", "kick", "perc" }))
        return 0;
    if (name.contains ("bass"))
        return 1;
    if (containsAny (name, { "pad", "piano", "keys", "chord", "string", "organ" }))
        return 2;
    if (containsAny (name, { "lead", "melody", "vocal", "flute", "sax" }))
        return 3;

    // The range says drums only where the program and the name said nothing.
    if (playsLikeDrumRack (part))
        return 0;
    if (liesInBassRegister (part.highestNote))
        return 1;
    return maxPolyphony (part.events) >= 3 ? 2 : 3;
}

std::vector<int> classifyVoiceRoles (int sourceRole, const std::vector<int>& highestNotes)
{
    constexpr int drums = 0, bass = 1, harmony = 2, melody = 3;
    const auto count = highestNotes.size();
    if (count <= 1 || sourceRole == drums || sourceRole == bass)
        return std::vector<int> (count, sourceRole);

    std::vector<int> roles (count, harmony);
    roles.front() = melody;
    if (liesInBassRegister (highestNotes.back()))
        roles.back() = bass;
    return roles;
}

FileTrackSummary summariseTracks (const std::vector<ChannelPart>& parts)
{
    FileTrackSummary summary;
    summary.drumKind = detectDrumTrackKind (parts);
    summary.tracks.reserve (parts.size());
    for (const auto& part : parts)
        summary.tracks.push_back ({ part.name, part.channel, part.noteCount, part.program });
    return summary;
}
