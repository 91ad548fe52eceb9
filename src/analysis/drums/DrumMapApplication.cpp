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
    std::vector<int> notes;
    for (const auto* holder : sequence)
        if (holder->message.isNoteOn())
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

void applyDrumMapToFile (juce::MidiMessageSequence& sequence, const DrumMapLookup& lookup, int octaveOffset,
                         bool octaveEquivalence)
{
    juce::MidiMessageSequence result;

    for (const auto* holder : sequence)
    {
        const auto& m = holder->message;
        const auto source = m.isNoteOnOrOff() ? resolveMappedSource (m.getNoteNumber(), lookup, octaveOffset, octaveEquivalence) : -1;
        // -1 means "plays no key". Rows with an invalid source note can put a
        // key of -1 into a lookup; it must catch neither other events nor
        // unmapped notes.
        const auto entry = source >= 0 ? lookup.find (source) : lookup.end();
        if (entry == lookup.end())
        {
            result.addEvent (m);
            continue;
        }

        const auto velocity = (juce::uint8) m.getVelocity();
        for (auto target : entry->second)
        {
            if (target < 0 || target > 127)
                continue;
            auto mapped = m.isNoteOn() ? juce::MidiMessage::noteOn (m.getChannel(), target, velocity)
                                       : juce::MidiMessage::noteOff (m.getChannel(), target, velocity);
            mapped.setTimeStamp (m.getTimeStamp());
            result.addEvent (mapped);
        }
    }

    // addEvent already places each event behind those of equal time; the
    // stable sort only matters for a source that was out of order.
    corvane::sortByTime (result);
    sequence.swapWith (result);
}
