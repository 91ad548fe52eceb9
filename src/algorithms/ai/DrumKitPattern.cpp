/*
 * Represents each drum step as a bit set of lanes, the form in which the network takes and returns
 * it. The primer reader keeps plain note numbers per step, and generation reduces them to lane
 * sets just before each model call. Sampled classes are lane sets already; they are fed back
 * unchanged and expanded to one note per lane when written.
 */
#include "algorithms/ai/DrumKitPattern.h"

#include "algorithms/ai/AiMidiFiles.h"
#include "algorithms/ai/ChordImprovMelody.h"
#include "algorithms/ai/LogitSampling.h"
#include "foundation/music/GmDrumLanes.h"
#include "analysis/read/MidiNumbers.h"

#include <algorithm>
#include <cmath>

const std::array<int, 128>& buildDrumLaneIndex()
{
    static const std::array<int, 128> index = []
    {
        std::array<int, 128> lanes;
        // -1 marks notes that belong to no lane; drumLaneMask skips them.
        lanes.fill (-1);
        const auto& sets = corvane::gmDrumLaneNoteSets();
        for (int lane = 0; lane < corvane::numGmDrumLanes; ++lane)
            for (int note : sets[(size_t) lane])
                lanes[(size_t) note] = lane;
        return lanes;
    }();
    return index;
}

namespace
{
// Built at start-up, so no generate call pays for it or races on it.
[[maybe_unused]] const auto& drumLaneIndexAtStartUp = buildDrumLaneIndex();
} // namespace

// Notes of the same lane share one bit, so duplicates do not add up: notes in lanes 0 and 2 give 1
// + 4 = 5. Numbers outside 0 to 127 are ignored.
int drumLaneMask (const std::vector<int>& notes)
{
    const auto& index = buildDrumLaneIndex();
    int mask = 0;
    for (int note : notes)
        if (note >= 0 && note < 128 && index[(size_t) note] >= 0)
            mask |= 1 << index[(size_t) note];
    return mask;
}

std::vector<int> drumLaneNotes (int laneSet)
{
    std::vector<int> notes;
    const auto& sets = corvane::gmDrumLaneNoteSets();
    for (int lane = 0; lane < corvane::numGmDrumLanes; ++lane)
        if ((laneSet & (1 << lane)) != 0)
            notes.push_back (sets[(size_t) lane].front());
    return notes;
}

std::vector<float> makeDrumKitInput (int laneSet, int position)
{
    std::vector<float> input ((size_t) DrumKitRnnModel::inputCount, 0.0f);
    // A lane set outside 0 to 511 marks nothing; it would otherwise run into the counter entries
    // or past the vector.
    if (laneSet >= 0 && laneSet < 512)
        input[(size_t) laneSet] = 1.0f;
    const int counter = position + 1;
    // Six bits of the step number counted from 1, so the pattern repeats every 64 steps. Position
    // 63 gives 64, whose low six bits are all clear, so all six entries are -1.
    for (int b = 0; b < 6; ++b)
        input[(size_t) (512 + b)] = ((counter >> b) & 1) != 0 ? 1.0f : -1.0f;
    return input;
}

std::vector<std::vector<int>> readDrumPrimer (const juce::File& source)
{
    const auto midi = AiMidiFiles::read (source);
    const double s = AiMidiFiles::ticksPerQuarterOf (midi) * 0.25;

    std::vector<StepNote> notes;
    double largestTick = 0.0;
    for (int t = 0; t < midi.getNumTracks(); ++t)
    {
        std::array<int, 128> onTick;
        onTick.fill (-1);
        const auto* track = midi.getTrack (t);
        for (int i = 0; i < track->getNumEvents(); ++i)
        {
            const auto& m = track->getEventPointer (i)->message;
            // Every event counts here, not just notes, so silence before a late meta event
            // lengthens the primer.
            largestTick = std::max (largestTick, m.getTimeStamp());
            const auto key = (size_t) m.getNoteNumber();
            if (m.isNoteOn())
                onTick[key] = corvane::midi::truncatedTick (m.getTimeStamp());
            else if (m.isNoteOff() && onTick[key] >= 0)
            {
                notes.push_back (stepNoteFromTicks ((int) key, onTick[key], corvane::midi::truncatedTick (m.getTimeStamp()), s));
                onTick[key] = -1;
            }
        }
    }

    double frames = s > 0.0 ? std::ceil (largestTick / s) : 0.0;
    // Even an empty source gives one step, so the model runs at least once before the first draw.
    if (frames < 2.0)
        frames = 1.0;
    // Has to come before the cast, as a far-off tick could exceed the int range.
    AiMidiFiles::checkPrimerLength (frames);

    int stepCount = (int) frames;
    // Rounding can push a note past the frames: with 120 ticks per step, a note from 100 to 110 is
    // one frame but gets start 1 and end 2. The length grows to hold it and is checked again.
    for (const auto& note : notes)
        stepCount = std::max (stepCount, note.endStep);
    AiMidiFiles::checkPrimerLength (stepCount);

    std::vector<std::vector<int>> steps ((size_t) stepCount);
    // Only the start step receives the note; its duration is dropped.
    for (const auto& note : notes)
        if (note.startStep >= 0 && note.startStep < stepCount)
            steps[(size_t) note.startStep].push_back (note.pitch);
    return steps;
}

std::vector<int> generateDrumKitEvents (DrumKitRnnModel& model, const std::vector<std::vector<int>>& primer,
                                        int stepCount, double temperature, std::mt19937& generator)
{
    model.resetState();
    std::vector<float> logits ((size_t) DrumKitRnnModel::classCount, 0.0f);
    const int primerSteps = (int) primer.size();
    for (int i = 0; i < primerSteps; ++i)
        logits = model.step (makeDrumKitInput (drumLaneMask (primer[(size_t) i]), i));

    int next = sampleFromLogits (logits.data(), DrumKitRnnModel::classCount, temperature, generator);
    std::vector<int> result;
    result.reserve ((size_t) std::max (stepCount, 0));
    for (int i = 0; i < stepCount; ++i)
    {
        result.push_back (next);
        // Positions run on from the primer, so the counter inputs do not jump where generation
        // begins.
        logits = model.step (makeDrumKitInput (next, primerSteps + i));
        next = sampleFromLogits (logits.data(), DrumKitRnnModel::classCount, temperature, generator);
    }
    return result;
}

void writeDrumKitMidi (const std::vector<int>& laneSets, const juce::File& target, int ticksPerQuarter)
{
    const int stepTicks = ticksPerQuarter / 4;
    std::vector<AiMidiFiles::Event> out;
    for (std::size_t c = 0; c < laneSets.size(); ++c)
        for (int note : drumLaneNotes (laneSets[c]))
        {
            out.push_back ({ 0, (int) c * stepTicks, AiMidiFiles::noteOn (0, note, 0) });
            // Each hit lasts one step. Its off shares a tick with a hit on the next step, and the
            // ordering in AiMidiFiles::write puts the off first.
            out.push_back ({ 0, ((int) c + 1) * stepTicks, AiMidiFiles::noteOff (0, note, 0) });
        }
    AiMidiFiles::write (out, 1, 0, target, ticksPerQuarter);
}
