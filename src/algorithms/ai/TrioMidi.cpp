/*
 * Translates between MIDI files and the step grid of the trio model. On the way in, note-on and
 * note-off pairs become step notes, these are sorted by channel and program into piano, bass and
 * drums, and each step becomes a row with one class set per part. On the way out, event lists are
 * turned back into note pairs and written with track names and programs. Piano and bass hold one
 * note at a time in both directions, while drums may have several notes on a step.
 */
#include "algorithms/ai/TrioMidi.h"

#include "algorithms/ai/AiMidiFiles.h"
#include "algorithms/ai/ChordImprovMelody.h"
#include "algorithms/ai/DrumKitPattern.h"
#include "analysis/read/MidiNumbers.h"

#include <algorithm>
#include <array>

namespace
{
/** One part's notes as (pitch, start, end) from its events. */
void addTrioPart (const std::vector<int>& events, int track, int channelIndex, int stepTicks,
                  std::vector<AiMidiFiles::Event>& out, int& counter)
{
    // At most one note is open, and -1 means none. Event 0 lets it ring, 1 ends it, and 2 or more
    // ends it and starts another: events 41, 0, 1 give pitch 60 from step 0 to step 2.
    int sounding = -1, start = 0;
    const auto close = [&] (int end)
    {
        out.push_back ({ track, start * stepTicks, AiMidiFiles::noteOn (channelIndex, sounding, 0) });
        out.push_back ({ track, end * stepTicks, AiMidiFiles::noteOff (channelIndex, sounding, 0) });
        ++counter;
    };
    for (int i = 0; i < trioSteps && i < (int) events.size(); ++i)
    {
        const int event = events[(size_t) i];
        if (event >= 1 && sounding >= 0)
        {
            close (i);
            sounding = -1;
        }
        if (event >= 2)
        {
            sounding = event + 19;
            start = i;
        }
    }
    // A note still open after the last event is held to the end of the grid, step 64, even when
    // the list is shorter.
    if (sounding >= 0)
        close (trioSteps);
}
} // namespace

std::vector<float> readTrioSource (const juce::File& source)
{
    const auto midi = AiMidiFiles::read (source);
    // Ticks per sixteenth note: 480 per quarter give 120.
    const double s = AiMidiFiles::ticksPerQuarterOf (midi) * 0.25;

    std::vector<TrioNote> notes;
    for (int t = 0; t < midi.getNumTracks(); ++t)
    {
        // Programs are tracked per channel and start afresh for each track, so a channel without a
        // program change in its own track counts as program 0, which is piano.
        std::array<int, 16> programs{};
        std::array<std::array<int, 128>, 16> onTick;
        for (auto& channel : onTick)
            channel.fill (-1);

        const auto* track = midi.getTrack (t);
        for (int i = 0; i < track->getNumEvents(); ++i)
        {
            const auto& m = track->getEventPointer (i)->message;
            // JUCE reports channel 0 for messages without a channel, such as meta events; the
            // subtraction below would turn that into an index far out of range.
            if (m.getChannel() < 1)
                continue;
            const auto channel = (size_t) (m.getChannel() - 1);
            if (m.isProgramChange())
                programs[channel] = m.getProgramChangeNumber();
            else if (m.isNoteOn())
                onTick[channel][(size_t) m.getNoteNumber()] = corvane::midi::truncatedTick (m.getTimeStamp());
            else if (m.isNoteOff() && onTick[channel][(size_t) m.getNoteNumber()] >= 0)
            {
                // A reference, so that setting it to -1 below closes the note and a second
                // note-off is ignored. A repeated note-on before the off replaces the start tick,
                // and a note never switched off is not added. The program is the one in force when
                // the note ends.
                auto& on = onTick[channel][(size_t) m.getNoteNumber()];
                const auto stepNote = stepNoteFromTicks (m.getNoteNumber(), on, corvane::midi::truncatedTick (m.getTimeStamp()), s);
                notes.push_back (
                    { stepNote.pitch, stepNote.startStep, stepNote.endStep, programs[channel], channel == 9 });
                on = -1;
            }
        }
    }
    return buildTrioSequence (notes);
}

std::vector<float> buildTrioSequence (const std::vector<TrioNote>& notes)
{
    // Notes of programs 40 and above enter none of the three parts.
    std::vector<TrioNote> piano, bass;
    std::vector<std::vector<int>> drums ((size_t) trioSteps);
    for (const auto& note : notes)
    {
        if (note.isDrum)
        {
            if (note.startStep >= 0 && note.startStep < trioSteps)
                drums[(size_t) note.startStep].push_back (note.pitch);
        }
        else if (note.program >= 0 && note.program <= 31)
            piano.push_back (note);
        else if (note.program >= 32 && note.program <= 39)
            bass.push_back (note);
    }

    const auto pianoEvents = trioPartEvents (piano, trioSteps);
    const auto bassEvents = trioPartEvents (bass, trioSteps);
    std::vector<float> sequence ((size_t) (trioSteps * trioRowSize), 0.0f);
    for (int k = 0; k < trioSteps; ++k)
    {
        auto* row = sequence.data() + (size_t) (k * trioRowSize);
        // Each part sets one class in its own section of the row. A piano pitch 60 starting at
        // this step is event 41 and sets column 41; the same event in the bass sets column 131.
        row[pianoEvents[(size_t) k]] = 1.0f;
        row[90 + bassEvents[(size_t) k]] = 1.0f;
        row[180 + drumLaneMask (drums[(size_t) k])] = 1.0f;
    }
    return sequence;
}

std::vector<int> trioPartEvents (std::vector<TrioNote> notes, int stepCount)
{
    std::vector<int> events ((size_t) std::max (stepCount, 0), 0);
    // Going by start step lets a new note overwrite the off of an earlier note ending on the same
    // step: 60 over steps 0 to 4, then 64 from step 4, leaves 45 at step 4, not 1. Among notes
    // starting together, the last in input order wins, which the stable sort keeps predictable.
    std::stable_sort (notes.begin(), notes.end(),
                      [] (const TrioNote& a, const TrioNote& b) { return a.startStep < b.startStep; });
    for (const auto& note : notes)
    {
        if (note.pitch < 21 || note.pitch > 108)
            continue;
        if (note.startStep >= 0 && note.startStep < stepCount)
            events[(size_t) note.startStep] = note.pitch - 19;
        // Written after the onset, so endStep must lie beyond startStep or the 1 would replace the
        // note itself. An end at or past stepCount leaves no off event.
        if (note.endStep >= 0 && note.endStep < stepCount)
            events[(size_t) note.endStep] = 1;
    }
    return events;
}

int writeTrioMidi (const std::vector<std::vector<int>>& parts, const juce::File& target, int ticksPerQuarter)
{
    const int stepTicks = ticksPerQuarter / 4;
    std::vector<AiMidiFiles::Event> out;
    const char* names[] = { "Meta", "Piano", "Bass", "Drums" };
    for (int track = 0; track < 4; ++track)
        out.push_back ({ track, 0, juce::MidiMessage::textMetaEvent (3, names[track]) });
    // JUCE counts channels from 1 here, while the note helpers take 0 for the same channel.
    // Programs 0 and 32 fall into the piano and bass ranges that buildTrioSequence tests.
    out.push_back ({ 1, 0, juce::MidiMessage::programChange (1, 0) });
    out.push_back ({ 2, 0, juce::MidiMessage::programChange (2, 32) });

    int counter = 0;
    // Stands in for a part that `parts` does not contain; its track then has a name but no notes.
    static const std::vector<int> silence ((size_t) trioSteps, 0);
    addTrioPart (parts.size() > 0 ? parts[0] : silence, 1, 0, stepTicks, out, counter);
    addTrioPart (parts.size() > 1 ? parts[1] : silence, 2, 1, stepTicks, out, counter);

    const auto& drums = parts.size() > 2 ? parts[2] : silence;
    for (int f = 0; f < trioSteps && f < (int) drums.size(); ++f)
        for (int note : drumLaneNotes (drums[(size_t) f]))
        {
            // Every drum note lasts exactly one step. With several notes on a step, the first
            // one's off is added before the second one's on, so the list is not in time order.
            out.push_back ({ 3, f * stepTicks, AiMidiFiles::noteOn (9, note, 0) });
            out.push_back ({ 3, (f + 1) * stepTicks, AiMidiFiles::noteOff (9, note, 0) });
            ++counter;
        }

    AiMidiFiles::write (out, 4, 1, target, ticksPerQuarter);
    return counter;
}
