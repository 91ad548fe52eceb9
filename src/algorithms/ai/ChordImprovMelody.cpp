/*
 * Converts between notes on a step grid and the network's event numbers, in both directions,
 * around a sampling loop. A source becomes StepNotes, then one event per step, which prime the
 * model; sampled events become StepNotes again and are written as on and off pairs. The offset of
 * 46 between event and pitch must agree in both conversions.
 */
#include "algorithms/ai/ChordImprovMelody.h"

#include "algorithms/ai/AiMidiFiles.h"
#include "algorithms/ai/LogitSampling.h"
#include "analysis/read/MidiNumbers.h"

#include <algorithm>
#include <array>
#include <cmath>

int foldPitchIntoMelodyRange (int pitch)
{
    while (pitch < 48)
        pitch += 12;
    while (pitch > 83)
        pitch -= 12;
    return pitch;
}

StepNote stepNoteFromTicks (int pitch, int onTick, int offTick, double stepTicks)
{
    StepNote note;
    note.pitch = pitch;
    // lround takes halves away from zero: with 120 ticks per step, tick 60 goes to step 1.
    note.startStep = std::max (0, (int) std::lround (onTick / stepTicks));
    // A short note still fills one step; otherwise its off would fall on its own start and erase
    // it from the event line.
    note.endStep = std::max (note.startStep + 1, (int) std::lround (offTick / stepTicks));
    return note;
}

std::vector<float> makeChordImprovInput (int event)
{
    std::vector<float> input ((size_t) ChordImprovModel::inputCount, 0.0f);
    // These entries are the same at each step; the melody event alone varies, in entries 37 to 74.
    // Pitch 60 is event 14 and sets entry 51.
    for (int i : { 1, 13, 17, 20, 25 })
        input[(size_t) i] = 1.0f;
    if (event >= 0 && event <= 37)
        input[(size_t) (37 + event)] = 1.0f;
    return input;
}

std::vector<int> readMelodyPrimer (const juce::File& source)
{
    const auto midi = AiMidiFiles::read (source);
    const double s = AiMidiFiles::ticksPerQuarterOf (midi) * 0.25;

    std::vector<StepNote> notes;
    for (int t = 0; t < midi.getNumTracks(); ++t)
    {
        // Open notes are tracked by their unfolded key, so that two keys an octave apart do not
        // close each other; folding happens when the note is stored.
        std::array<int, 128> onTick;
        onTick.fill (-1);
        const auto* track = midi.getTrack (t);
        for (int i = 0; i < track->getNumEvents(); ++i)
        {
            const auto& m = track->getEventPointer (i)->message;
            const auto key = (size_t) m.getNoteNumber();
            if (m.isNoteOn())
                onTick[key] = corvane::midi::truncatedTick (m.getTimeStamp());
            else if (m.isNoteOff() && onTick[key] >= 0)
            {
                notes.push_back (
                    stepNoteFromTicks (foldPitchIntoMelodyRange ((int) key), onTick[key], corvane::midi::truncatedTick (m.getTimeStamp()), s));
                onTick[key] = -1;
            }
        }
    }

    if (notes.empty())
        return { 0 };

    // The line ends where the last note ends, so its final note-off falls outside and is not
    // entered.
    int length = 0;
    for (const auto& note : notes)
        length = std::max (length, note.endStep);
    AiMidiFiles::checkPrimerLength (length);
    return melodyNotesToEvents (std::move (notes), length);
}

std::vector<int> melodyNotesToEvents (std::vector<StepNote> notes, int length)
{
    std::vector<int> events ((size_t) std::max (length, 0), 0);
    // Later starts are written last and win their step. At equal starts the stable sort keeps the
    // reading order, and the last note read stays.
    std::stable_sort (notes.begin(), notes.end(),
                      [] (const StepNote& a, const StepNote& b) { return a.startStep < b.startStep; });
    for (const auto& note : notes)
    {
        if (note.startStep >= 0 && note.startStep < length)
            events[(size_t) note.startStep] = note.pitch - 46;
        // A following note that starts here overwrites this off. Pitch 60 on steps 0 to 4, then 62
        // on 4 to 8, gives 14 at step 0 and 16 at step 4.
        if (note.endStep >= 0 && note.endStep < length)
            events[(size_t) note.endStep] = 1;
    }
    return events;
}

std::vector<int> generateChordImprovEvents (ChordImprovModel& model, const std::vector<int>& primer, int stepCount,
                                            double temperature, std::mt19937& generator)
{
    model.resetState();
    std::vector<float> logits ((size_t) ChordImprovModel::classCount, 0.0f);
    // The primer from readMelodyPrimer holds at least one event, so the first draw rests on logits
    // from the model.
    for (int event : primer)
        logits = model.step (makeChordImprovInput (event));

    int next = sampleFromLogits (logits.data(), ChordImprovModel::classCount, temperature, generator);
    std::vector<int> result;
    result.reserve ((size_t) std::max (stepCount, 0));
    for (int i = 0; i < stepCount; ++i)
    {
        result.push_back (next);
        // The sampled event is the next input, so each step depends on those before it.
        logits = model.step (makeChordImprovInput (next));
        next = sampleFromLogits (logits.data(), ChordImprovModel::classCount, temperature, generator);
    }
    return result;
}

std::vector<StepNote> melodyEventsToNotes (const std::vector<int>& events, int length)
{
    std::vector<StepNote> notes;
    bool sounding = false;
    StepNote current;
    for (int i = 0; i < length && i < (int) events.size(); ++i)
    {
        const int event = events[(size_t) i];
        // An off and a new note both end the sounding note at this step; event 0 changes nothing,
        // and an off during silence has no effect.
        if (event >= 2 || event == 1)
        {
            if (sounding)
            {
                current.endStep = i;
                notes.push_back (current);
                sounding = false;
            }
            if (event >= 2)
            {
                current = { event + 46, i, i };
                sounding = true;
            }
        }
    }
    if (sounding)
    {
        // A note without an off lasts to the end of the line.
        current.endStep = length;
        notes.push_back (current);
    }
    return notes;
}

void writeChordImprovMidi (const std::vector<int>& events, const juce::File& target, int ticksPerQuarter)
{
    const int stepTicks = ticksPerQuarter / 4;
    std::vector<AiMidiFiles::Event> out;
    for (const auto& note : melodyEventsToNotes (events, (int) events.size()))
    {
        // The message's own tick can be 0 because AiMidiFiles::write stamps it from the entry.
        out.push_back ({ 0, note.startStep * stepTicks, AiMidiFiles::noteOn (0, note.pitch, 0) });
        out.push_back ({ 0, note.endStep * stepTicks, AiMidiFiles::noteOff (0, note.pitch, 0) });
    }
    AiMidiFiles::write (out, 1, 0, target, ticksPerQuarter);
}
