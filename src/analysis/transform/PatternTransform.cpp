#include "analysis/transform/PatternTransform.h"

#include "analysis/read/NoteOverview.h"

#include <algorithm>
#include <map>

bool anyTransformStepSwitchedOn (const TransformChain& chain)
{
    return chain.semitones != 0 || chain.keyShift.enabled || chain.chordFit.enabled
        || chain.groove.enabled || chain.drumMap.enabled;
}

NotePattern applyTransformChainToPattern (const NotePattern& source,
                                          const std::function<TransformChain (int group)>& chainFor)
{
    constexpr double tpq = patternTransformTicksPerBeat;

    // std::map keeps the groups in ascending order.
    std::map<int, std::vector<const NotePattern::Note*>> groups;
    for (const auto& note : source.notes)
        groups[note.track].push_back (&note);

    NotePattern result;
    result.lengthBeats = source.lengthBeats;
    result.contentEndBeats = source.contentEndBeats;
    result.beatsPerBar = source.beatsPerBar;

    auto take = [&result] (const NotePattern::Note& note)
    {
        result.notes.push_back (note);
        result.lowestNote = std::min (result.lowestNote, note.noteNumber);
        result.highestNote = std::max (result.highestNote, note.noteNumber);
    };

    // A group is one part of the file: whether a shift moves its drums is
    // the whole picture's question (a file of drums alone), not the part's.
    const bool everyNoteIsDrums = std::all_of (source.notes.begin(), source.notes.end(),
                                               [] (const auto& note) { return note.channel == 10; });

    for (const auto& [group, notes] : groups)
    {
        auto chain = chainFor ? chainFor (group) : TransformChain {};
        if (! chain.transposeDrumsSet)
        {
            chain.transposeDrums = everyNoteIsDrums;
            chain.transposeDrumsSet = true;
        }
        if (! anyTransformStepSwitchedOn (chain))
        {
            for (const auto* note : notes)
                take (*note);
            continue;
        }

        // Each note plays on its own channel where the pattern knows it: the
        // chain leaves channel-10 notes alone, and a group is a part or a
        // track, which may hold drums beside pitched notes.
        const int groupChannel = ((group % 16) + 16) % 16 + 1;
        juce::MidiMessageSequence sequence;
        for (const auto* note : notes)
        {
            const int channel = note->channel >= 1 && note->channel <= 16 ? (int) note->channel : groupChannel;
            const auto key = note->noteNumber & 0x7F;
            const auto velocity = (juce::uint8) juce::jlimit (1, 127, (int) note->velocity);
            sequence.addEvent (juce::MidiMessage::noteOn (channel, key, velocity).withTimeStamp (note->startBeat * tpq));
            sequence.addEvent (juce::MidiMessage::noteOff (channel, key, (juce::uint8) 0)
                                   .withTimeStamp ((note->startBeat + note->lengthBeats) * tpq));
        }
        sequence.updateMatchedPairs();
        applyTransformChain (sequence, chain, patternTransformTicksPerBeat);

        for (auto note : buildNoteOverview (sequence, patternTransformTicksPerBeat).notes)
        {
            note.track = group;
            take (note);
        }
    }

    std::stable_sort (result.notes.begin(), result.notes.end(),
                      [] (const auto& a, const auto& b) { return a.startBeat < b.startBeat; });
    return result;
}
