#include "analysis/drums/DrumMapApplication.h"

#include "foundation/music/TimeOrder.h"

#include <algorithm>

int pitchClassDrumNote (int note)
{
    static const int drumOctave[12] = { 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 35 };
    const auto pc = note % 12;
    return drumOctave[pc < 0 ? pc + 12 : pc];
}

int detectDrumOctaveOffset (const juce::MidiMessageSequence& sequence)
{
    return detectDrumOctaveOffset (sequence, DrumNotes::allNotes());
}

int detectDrumOctaveOffset (const juce::MidiMessageSequence& sequence, const DrumNotes& drums)
{
    std::vector<int> notes;
    for (const auto* holder : sequence)
        if (holder->message.isNoteOn() && drums.contains (holder->message))
            notes.push_back (holder->message.getNoteNumber());

    if (notes.empty())
        return 0;

    const auto high = std::count_if (notes.begin(), notes.end(), [] (int n) { return n >= 60; });
    if ((float) high / (float) notes.size() < 0.7f)
        return 0;

    const auto middle = notes.begin() + (std::ptrdiff_t) (notes.size() / 2);
    std::nth_element (notes.begin(), middle, notes.end());
    const auto octaves = (*middle - 41) / 12;
    return octaves > 0 ? 12 * octaves : 0;
}

int resolveMappedSource (int note, const DrumMapLookup& lookup, int octaveOffset, bool octaveEquivalence)
{
    auto isKey = [&lookup] (int n) { return lookup.count (n) != 0; };

    if (isKey (note))
        return note;

    if (octaveOffset > 0)
    {
        const auto shifted = (int) juce::jlimit<juce::int64> (0, 127, (juce::int64) note - octaveOffset);
        if (isKey (shifted))
            return shifted;
        if (octaveEquivalence && isKey (pitchClassDrumNote (shifted)))
            return pitchClassDrumNote (shifted);
    }
    else if (octaveEquivalence && isKey (pitchClassDrumNote (note)))
    {
        return pitchClassDrumNote (note);
    }
    return -1;
}

namespace
{
using Entry = DrumMapLookup::const_iterator;

/** What one event plays, for a mapping applied to a sequence's drum notes. */
struct Mapping
{
    const DrumMapLookup& lookup;
    int octaveOffset;
    bool octaveEquivalence;
    const DrumNotes& drums;
};

Entry entryFor (const juce::MidiMessage& m, const Mapping& mapping)
{
    const auto& lookup = mapping.lookup;
    const auto source = mapping.drums.contains (m)
                          ? resolveMappedSource (m.getNoteNumber(), lookup, mapping.octaveOffset, mapping.octaveEquivalence)
                          : -1;
    // -1 means "plays no key". Rows with an invalid source note can put a
    // key of -1 into a lookup; it must catch neither other events nor
    // unmapped notes.
    return source >= 0 ? lookup.find (source) : lookup.end();
}

bool isTarget (int note) noexcept { return note >= 0 && note <= 127; }

/** Whether every mapped note has exactly one valid target: then each event
    stays one event and the sequence can be rewritten where it is. */
bool mapsOneToOne (const juce::MidiMessageSequence& sequence, const Mapping& mapping)
{
    for (const auto* holder : sequence)
    {
        const auto entry = entryFor (holder->message, mapping);
        if (entry != mapping.lookup.end() && std::count_if (entry->second.begin(), entry->second.end(), isTarget) != 1)
            return false;
    }
    return true;
}

juce::MidiMessage mappedTo (const juce::MidiMessage& m, int target)
{
    const auto velocity = (juce::uint8) m.getVelocity();
    auto mapped = m.isNoteOn() ? juce::MidiMessage::noteOn (m.getChannel(), target, velocity)
                               : juce::MidiMessage::noteOff (m.getChannel(), target, velocity);
    mapped.setTimeStamp (m.getTimeStamp());
    return mapped;
}
} // namespace

void applyDrumMapToFile (juce::MidiMessageSequence& sequence, const DrumMapLookup& lookup, int octaveOffset,
                         bool octaveEquivalence)
{
    applyDrumMapToFile (sequence, lookup, octaveOffset, octaveEquivalence, DrumNotes::allNotes());
}

void applyDrumMapToFile (juce::MidiMessageSequence& sequence, const DrumMapLookup& lookup, int octaveOffset,
                         bool octaveEquivalence, const DrumNotes& drums)
{
    if (drums.kind == DrumNotes::Kind::none)
        return;
    const Mapping mapping { lookup, octaveOffset, octaveEquivalence, drums };
    if (! corvane::hasNanTime (sequence) && mapsOneToOne (sequence, mapping))
    {
        // Rewritten where it is: the same events in the same order as a
        // rebuilt sequence (its holders unlinked, as new ones would be),
        // without a new holder for every event.
        for (auto* holder : sequence)
        {
            holder->noteOffObject = nullptr;
            const auto entry = entryFor (holder->message, mapping);
            if (entry != lookup.end())
                holder->message = mappedTo (holder->message, *std::find_if (entry->second.begin(), entry->second.end(), isTarget));
        }
        corvane::sortByTime (sequence);
        return;
    }

    juce::MidiMessageSequence result;

    for (const auto* holder : sequence)
    {
        const auto& m = holder->message;
        const auto entry = entryFor (m, mapping);
        if (entry == lookup.end())
        {
            result.addEvent (m);
            continue;
        }

        for (auto target : entry->second)
            if (isTarget (target))
                result.addEvent (mappedTo (m, target));
    }

    // addEvent already places each event behind those of equal time; the
    // stable sort only matters for a source that was out of order.
    corvane::sortByTime (result);
    sequence.swapWith (result);
}

int applyDrumMapToDrumNotes (juce::MidiMessageSequence& sequence, const DrumMapLookup& lookup, bool octaveEquivalence,
                             const DrumNotes& drums)
{
    const auto offset = octaveEquivalence ? detectDrumOctaveOffset (sequence, drums) : 0;
    if (! lookup.empty())
        applyDrumMapToFile (sequence, lookup, offset, octaveEquivalence, drums);
    return offset;
}
