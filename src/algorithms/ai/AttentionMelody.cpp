/*
 * Carries a melody from source file to network and back to a file. The reader flattens the tracks
 * into one event per step, and generation feeds those steps one at a time, rebuilding the features
 * from the growing history before each model call. Sampled classes become events at once, because
 * two of them copy from that history and the next input depends on the result. The writer then
 * turns the events into note pairs for AiMidiFiles.
 */
#include "algorithms/ai/AttentionMelody.h"

#include "algorithms/ai/AiMidiFiles.h"
#include "algorithms/ai/LogitSampling.h"
#include "analysis/read/MidiNumbers.h"

#include <algorithm>
#include <array>
#include <cfenv>
#include <cmath>

namespace
{
// The range spans three whole octaves, so steps of 12 cannot jump over it: 30 becomes 54 and 90
// becomes 78. The pitch class is kept.
int foldIntoMelodyRange (int pitch)
{
    while (pitch < 48)
        pitch += 12;
    while (pitch > 83)
        pitch -= 12;
    return pitch;
}

bool inMajorKey (int pitchClass, int key)
{
    static constexpr std::array<bool, 12> major{ true,  false, true,  false, true,  true,
                                                 false, true,  false, true,  false, true };
    // The added 12 keeps the index from going negative. Pitch class 0 in key 7 gives -7, then 5,
    // which is a scale tone.
    return major[(size_t) (((pitchClass - key) % 12 + 12) % 12)];
}

// Each pitch votes for the major keys that contain it, repeats included, and each key with the top
// score is marked. A single 60 therefore marks seven keys.
void setKeyEstimate (std::vector<float>& features, int offset, const std::vector<int>& pitches)
{
    std::array<int, 12> scores{};
    for (int pitch : pitches)
        for (int key = 0; key < 12; ++key)
            if (inMajorKey (pitch % 12, key))
                ++scores[(size_t) key];
    const int best = *std::max_element (scores.begin(), scores.end());
    // Without notes all scores tie at 0, and going on would mark all twelve keys.
    if (best <= 0)
        return;
    for (int key = 0; key < 12; ++key)
        if (scores[(size_t) key] == best)
            features[(size_t) (offset + key)] = 1.0f;
}
} // namespace

std::vector<int> readAttentionPrimer (const juce::File& source)
{
    const auto midi = AiMidiFiles::read (source);
    // Ticks per sixteenth note: 480 per quarter gives 120.
    const double step = AiMidiFiles::ticksPerQuarterOf (midi) * 0.25;

    std::vector<AttentionPrimerNote> notes;
    for (int t = 0; t < midi.getNumTracks(); ++t)
    {
        std::array<int, 128> startTick, velocity;
        // -1 means that no note is open on the key. The table starts anew for each track, so an
        // off in one track cannot close a note of another.
        startTick.fill (-1);
        velocity.fill (0);
        const auto* track = midi.getTrack (t);
        for (int i = 0; i < track->getNumEvents(); ++i)
        {
            const auto& m = track->getEventPointer (i)->message;
            const int tick = corvane::midi::truncatedTick (m.getTimeStamp());
            if (m.isNoteOn())
            {
                startTick[(size_t) m.getNoteNumber()] = tick;
                velocity[(size_t) m.getNoteNumber()] = m.getVelocity();
            }
            else if (m.isNoteOff() && startTick[(size_t) m.getNoteNumber()] >= 0)
            {
                const auto key = (size_t) m.getNoteNumber();
                // A note that ends on its own start tick still gets one tick, so the end computed
                // below lies after its start.
                notes.push_back ({ (int) key, startTick[key], std::max (1, tick - startTick[key]), velocity[key] });
                startTick[key] = -1;
            }
        }
    }

    if (notes.empty())
        return { -2 };

    double end = 0.0;
    for (auto& note : notes)
    {
        note.pitch = foldIntoMelodyRange (note.pitch);
        end = std::max (end, (double) note.startTick + note.durationTicks);
    }
    // Notes are later written into the grid in this order and the last one on a step stays. At
    // equal start ticks that is the lowest pitch after folding.
    std::stable_sort (notes.begin(), notes.end(),
                      [] (const auto& a, const auto& b)
                      { return a.startTick != b.startTick ? a.startTick < b.startTick : a.pitch > b.pitch; });

    const double length = step > 0.0 ? std::ceil (end / step) : 0.0;
    // Checked before the allocation, whose size follows from the source.
    AiMidiFiles::checkPrimerLength (length);
    // Only starts are entered below. Note ends count towards the length but leave no -1, so in the
    // primer a note lasts until the next one.
    std::vector<int> primer ((size_t) std::max (0.0, length), -2);
    if (primer.empty())
        return { -2 };

    // Ties to the even step: the default rounding mode of nearbyint.
    for (const auto& note : notes)
    {
        const double index = std::nearbyint (note.startTick / step);
        // Rounding can reach one step past the end: with 120 ticks per step, a last note from 110
        // to 115 gives length 1 but index 1, and is left out.
        if (index >= 0.0 && index < (double) primer.size())
            primer[(size_t) index] = note.pitch;
    }
    return primer;
}

std::vector<float> makeAttentionInput (const std::vector<int>& melody, int position)
{
    std::vector<float> features (74, 0.0f);
    int current = -1;
    bool attack = false;
    int direction = 0;
    int lastNoteOn = -1;
    std::vector<int> recent, allNoteOns;

    // Replays the melody from its beginning, since the direction and the key estimates depend on
    // earlier notes, not just on the current step.
    for (int i = 0; i <= position && i < (int) melody.size(); ++i)
    {
        const int event = melody[(size_t) i];
        if (event >= 0)
        {
            current = event;
            attack = true;
            // A repeated pitch leaves the direction as it was; it stays 0 until two different
            // pitches have been heard.
            if (lastNoteOn >= 0 && event != lastNoteOn)
                direction = event > lastNoteOn ? 1 : -1;
            lastNoteOn = event;
            // Keeps the last three distinct pitches, latest last. After 60, 62, 64, 60 it holds
            // 62, 64, 60, and a following 65 pushes out 62.
            recent.erase (std::remove (recent.begin(), recent.end(), event), recent.end());
            recent.push_back (event);
            if (recent.size() > 3)
                recent.erase (recent.begin());
            allNoteOns.push_back (event);
        }
        else if (event == -1)
        {
            current = -1;
        }
        else
        {
            attack = false;
        }
    }

    // Entries 0 to 35 mark the sounding pitch, with 36 set beside them; silence sets 37 instead.
    if (current >= 48 && current <= 83)
    {
        features[(size_t) (current - 48)] = 1.0f;
        features[36] = 1.0f;
    }
    else
    {
        features[37] = 1.0f;
    }
    features[38] = attack ? 1.0f : 0.0f;
    features[39] = (float) direction;

    const auto at = [&melody] (int i) { return melody[(size_t) i]; };
    // Marks a step that repeats the event 16 steps earlier, and below, 32 steps earlier. The
    // bounds keep both lookups inside the melody.
    if (position >= 16 && position < (int) melody.size() && at (position) == at (position - 16))
        features[40] = 1.0f;
    if (position >= 32 && position < (int) melody.size() && at (position) == at (position - 32))
        features[41] = 1.0f;

    const int n = position + 1;
    // The step number counted from 1, as seven bits of 1 or -1, lowest first: position 4 gives 5,
    // so 1, -1, 1 and then -1 four times. It wraps after 128 steps.
    for (int b = 0; b < 7; ++b)
        features[(size_t) (42 + b)] = ((n >> b) & 1) != 0 ? 1.0f : -1.0f;
    features[49] = n % 16 == 0 ? 1.0f : 0.0f;

    // The two estimates fill entries 50 to 61 and 62 to 73, which completes the 74.
    setKeyEstimate (features, 50, allNoteOns);
    setKeyEstimate (features, 62, recent);
    return features;
}

int attentionClassToEvent (int classIndex, const std::vector<int>& history)
{
    if (classIndex == 39 || classIndex == 38)
    {
        const std::size_t distance = classIndex == 39 ? 32 : 16;
        // The distance counts back from the step about to be added, so history must not hold it
        // yet. With 20 events, class 38 copies history[4], while class 39 reaches too far back and
        // gives -2.
        return history.size() < distance ? -2 : history[history.size() - distance];
    }
    if (classIndex == 37)
        return -1;
    if (classIndex == 36)
        return -2;
    return 48 + classIndex;
}

std::vector<int> generateAttentionEvents (AttentionRnnModel& model, const std::vector<int>& primer, int stepCount,
                                          double temperature, std::mt19937& generator)
{
    // One model serves several variants; without the reset, the state of the last one would leak
    // into this one.
    model.resetState();
    std::vector<int> history;
    std::vector<float> logits ((size_t) AttentionRnnModel::classCount, 0.0f);

    const std::vector<int> start = primer.empty() ? std::vector<int>{ -2 } : primer;
    for (int event : start)
    {
        // The event goes in before the features are made, as they describe the melody up to its
        // last entry. Only the logits after the final primer step are sampled.
        history.push_back (event);
        logits = model.step (makeAttentionInput (history, (int) history.size() - 1));
    }

    int next = attentionClassToEvent (
        sampleFromLogits (logits.data(), AttentionRnnModel::classCount, temperature, generator), history);

    std::vector<int> output;
    output.reserve ((size_t) std::max (stepCount, 0));
    for (int i = 0; i < stepCount; ++i)
    {
        output.push_back (next);
        history.push_back (next);
        logits = model.step (makeAttentionInput (history, (int) history.size() - 1));
        // The draw after the last step is not returned but still advances the generator, which
        // affects later draws from it.
        next = attentionClassToEvent (
            sampleFromLogits (logits.data(), AttentionRnnModel::classCount, temperature, generator), history);
    }
    return output;
}

// At 480 ticks per quarter, the events 60, -2, -1 become an on at tick 0 and an off at tick 240.
std::vector<AttentionNoteEvent> attentionEventsToNotes (const std::vector<int>& events, int ticksPerQuarter)
{
    const int stepTicks = ticksPerQuarter / 4;
    std::vector<AttentionNoteEvent> notes;
    int sounding = -1;
    for (std::size_t i = 0; i < events.size(); ++i)
    {
        const int tick = stepTicks * (int) i;
        const int event = events[i];
        if (event >= 0)
        {
            if (sounding >= 0)
                notes.push_back ({ tick, false, sounding, 0 });
            notes.push_back ({ tick, true, event, 80 });
            sounding = event;
        }
        else if (event == -1)
        {
            if (sounding >= 0)
                notes.push_back ({ tick, false, sounding, 0 });
            sounding = -1;
        }
    }
    // A note still sounding ends with the last step, so that each on has its off.
    if (sounding >= 0)
        notes.push_back ({ stepTicks * (int) events.size(), false, sounding, 0 });

    std::stable_sort (notes.begin(), notes.end(),
                      [] (const auto& a, const auto& b)
                      {
                          if (a.tick != b.tick)
                              return a.tick < b.tick;
                          return ! a.isNoteOn && b.isNoteOn;
                      });
    return notes;
}

void writeAttentionMidi (const std::vector<int>& events, const juce::File& target, int ticksPerQuarter)
{
    std::vector<AiMidiFiles::Event> out;
    for (const auto& note : attentionEventsToNotes (events, ticksPerQuarter))
        out.push_back ({ 0, note.tick,
                         note.isNoteOn ? AiMidiFiles::noteOn (0, note.pitch, note.tick)
                                       : AiMidiFiles::noteOff (0, note.pitch, note.tick) });
    AiMidiFiles::write (out, 1, 0, target, ticksPerQuarter);
}
