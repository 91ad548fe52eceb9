#include "analysis/read/NoteList.h"

#include "analysis/read/MidiMetaEvents.h"
#include "foundation/music/NoteOffPairing.h"
#include "analysis/read/MidiNumbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

using corvane::midi::drumChannel;

namespace
{
/** Truncates a time to whole ticks, saturating at the 32-bit range (damaged
    files can hold times no tick counter could reach). */
std::int32_t toTick (double time)
{
    if (! (time == time))
        return 0;
    if (time >= (double) std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (time <= (double) std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return (std::int32_t) time;
}

std::int32_t saturate (std::int64_t v)
{
    return (std::int32_t) std::clamp<std::int64_t> (v, std::numeric_limits<std::int32_t>::min(),
                                                    std::numeric_limits<std::int32_t>::max());
}

bool isNoteRelease (const juce::MidiMessage& m)
{
    return m.isNoteOff();
}

size_t noteKey (const juce::MidiMessage& m)
{
    return (size_t) (m.getChannel() - 1) * 256 + (size_t) m.getNoteNumber();
}

/** The first bar line at or after `target`. Bars start at tick 0 and last
    4 x Q ticks; a time signature at or before a bar line sets the bar length
    from there, and one that falls inside a bar cuts that bar short. */
std::int64_t barLineAtOrAfter (std::int64_t target, const std::vector<TimeSignaturePoint>& signatures, int q)
{
    std::int64_t line = 0;
    std::int64_t bar = 4 * (std::int64_t) q;
    size_t next = 0;

    for (;;)
    {
        for (; next < signatures.size() && signatures[next].tick <= line; ++next)
        {
            const auto& s = signatures[next];
            if (s.numerator > 0 && s.denominator > 0)
                bar = std::max<std::int64_t> (1, (std::int64_t) s.numerator * q * 4 / s.denominator);
        }

        if (line >= target)
            return line;

        // Whole bars up to the target, unless a time signature comes first.
        const std::int64_t barsToTarget = (target - line + bar - 1) / bar;
        const std::int64_t candidate = line + barsToTarget * bar;

        if (next >= signatures.size() || candidate <= signatures[next].tick)
            return candidate;

        // Walk to the signature: land on it exactly, or cut the bar there.
        line = signatures[next].tick;
    }
}
} // namespace

NoteList extractNoteList (const juce::MidiMessageSequence& sequence, int ticksPerQuarter)
{
    NoteList list;
    list.ticksPerQuarter = ticksPerQuarter;

    const int numEvents = sequence.getNumEvents();
    if (numEvents == 0)
        return list;

    double latest = -std::numeric_limits<double>::infinity();
    for (const auto* holder : sequence)
        latest = std::max (latest, holder->message.getTimeStamp());
    list.lengthTicks = toTick (latest);

    // The end of each note-on: the first later release of its channel and
    // note, found by one backward pass instead of a forward scan per note.
    std::vector<int> endIndex ((size_t) numEvents, -1);
    {
        std::vector<int> nextRelease (16 * 256, -1);
        for (int i = numEvents; --i >= 0;)
        {
            const auto& m = sequence.getEventPointer (i)->message;
            if (m.isNoteOn())
                endIndex[(size_t) i] = nextRelease[noteKey (m)];
            else if (isNoteRelease (m))
                nextRelease[noteKey (m)] = i;
        }
    }

    std::vector<size_t> openNotes;

    for (int i = 0; i < numEvents; ++i)
    {
        const auto& m = sequence.getEventPointer (i)->message;
        const std::int32_t tick = toTick (m.getTimeStamp());

        if (m.isNoteOn())
        {
            NoteEvent note { m.getNoteNumber(), tick, 1, m.getVelocity(), m.getChannel() - 1 };

            if (const int end = endIndex[(size_t) i]; end >= 0)
                note.durationTicks = std::max (1, toTick (sequence.getEventPointer (end)->message.getTimeStamp()
                                                          - m.getTimeStamp()));
            else
                openNotes.push_back (list.notes.size());

            list.notes.push_back (note);
            list.hasDrums = list.hasDrums || m.getChannel() == drumChannel;
            continue;
        }

        if (corvane::midimeta::isTempoEvent (m))
        {
            const double seconds = corvane::midimeta::tempoSecondsPerQuarter (m);
            list.tempos.push_back ({ tick, seconds > 0.0 ? 60.0 / seconds : 120.0 });
            continue;
        }

        corvane::midimeta::TimeSignature signature;
        if (corvane::midimeta::readTimeSignature (m, signature))
        {
            list.timeSignatures.push_back ({ tick, signature.numerator, signature.denominator });
            continue;
        }

        if (m.isController())
            list.controllers.push_back ({ tick, m.getChannel() - 1, m.getControllerNumber(), m.getControllerValue() });
    }

    if (! openNotes.empty())
    {
        if (ticksPerQuarter <= 0)
        {
            for (auto index : openNotes)
                list.notes[index].durationTicks = 1;
        }
        else
        {
            // An open note ends at the first bar line at or after the later of
            // the source's end and its own start + 1; there are only two such
            // targets, since no note starts after the end.
            const std::int64_t length = list.lengthTicks;
            const auto endForEarlier = barLineAtOrAfter (length, list.timeSignatures, ticksPerQuarter);
            const auto endForLast = barLineAtOrAfter (length + 1, list.timeSignatures, ticksPerQuarter);

            for (auto index : openNotes)
            {
                auto& note = list.notes[index];
                const std::int64_t start = note.startTick;
                const std::int64_t target = std::max (length, start + 1);
                const std::int64_t end = target == length ? endForEarlier
                                       : target == length + 1 ? endForLast
                                                              : barLineAtOrAfter (target, list.timeSignatures, ticksPerQuarter);
                note.durationTicks = saturate (std::max<std::int64_t> (1, std::min<std::int64_t> (end - start, ticksPerQuarter)));
            }
        }
    }

    // Stable, so that equal starts keep their event order and seeded
    // generators give the same output with every standard library.
    std::stable_sort (list.notes.begin(), list.notes.end(),
                      [] (const NoteEvent& a, const NoteEvent& b) { return a.startTick < b.startTick; });
    return list;
}

juce::MidiMessageSequence buildSequenceFromNotes (const NoteList& list)
{
    std::vector<juce::MidiMessage> events;
    events.reserve (list.notes.size() * 2 + list.tempos.size() + list.timeSignatures.size() + list.controllers.size());

    std::int64_t latest = list.lengthTicks;

    for (const auto& n : list.notes)
    {
        const std::int64_t length = n.durationTicks < 1 ? 1 : n.durationTicks;
        const std::int64_t end = (std::int64_t) n.startTick + length;
        events.push_back (juce::MidiMessage::noteOn (n.channel + 1, n.note, (juce::uint8) juce::jlimit (0, 127, n.velocity))
                              .withTimeStamp (n.startTick));
        events.push_back (juce::MidiMessage::noteOff (n.channel + 1, n.note, (juce::uint8) 0).withTimeStamp ((double) end));
        latest = std::max (latest, end);
    }

    for (const auto& t : list.tempos)
    {
        // Three bytes hold the value; a tempo no file could carry is clamped.
        const double micros = 6.0e7 / t.bpm;
        const int value = (micros >= 1.0 && micros <= 16777215.0) ? (int) micros : (micros > 1.0 ? 16777215 : 1);
        events.push_back (juce::MidiMessage::tempoMetaEvent (value).withTimeStamp (t.tick));
        latest = std::max<std::int64_t> (latest, t.tick);
    }

    for (const auto& s : list.timeSignatures)
    {
        // The event stores the denominator as a power of two, which JUCE
        // finds by doubling an int: beyond 2^30 that overflows and never ends.
        const int denominator = juce::jlimit (1, 1 << 30, s.denominator);
        events.push_back (juce::MidiMessage::timeSignatureMetaEvent (s.numerator, denominator).withTimeStamp (s.tick));
        latest = std::max<std::int64_t> (latest, s.tick);
    }

    for (const auto& c : list.controllers)
    {
        events.push_back (juce::MidiMessage::controllerEvent (c.channel + 1, c.controller, c.value).withTimeStamp (c.tick));
        latest = std::max<std::int64_t> (latest, c.tick);
    }

    // Sorted here and appended in order: equal times keep the order above,
    // as adding one by one and sorting would, without the quadratic inserts.
    std::stable_sort (events.begin(), events.end(),
                      [] (const juce::MidiMessage& a, const juce::MidiMessage& b) { return a.getTimeStamp() < b.getTimeStamp(); });

    juce::MidiMessageSequence sequence;
    for (auto& e : events)
        sequence.addEvent (std::move (e));

    corvane::matchNoteOffPairs (sequence);

    sequence.addEvent (juce::MidiMessage::endOfTrack().withTimeStamp ((double) latest));
    sequence.sort();
    return sequence;
}
