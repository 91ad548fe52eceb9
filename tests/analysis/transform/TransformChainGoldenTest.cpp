// The transform chain's whole result on a generated song, pinned as a digest
// of every event (time bits, bytes, note-off link) taken from the chain
// before its sorting and copying were made cheaper (and pinned again when
// the drum map stopped touching the pitched channels). The song has the cases
// where order is fragile: events of equal time on several channels, drums
// between melodic notes, a key struck again before its release (the pairing
// inserts a note-off), releases as note-ons of velocity 0, and groove moves
// that put events out of order.

#include "analysis/transform/TransformChain.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

namespace
{
juce::MidiMessageSequence generatedSong()
{
    juce::Random random (47);
    juce::MidiMessageSequence song;
    for (int step = 0; step < 600; ++step)
    {
        const double tick = step * 60.0;
        for (int channel : { 1, 2, 10 })
        {
            if (random.nextInt (3) == 0)
                continue;
            const int note = channel == 10 ? 35 + random.nextInt (12) : 48 + random.nextInt (24);
            const double length = 30.0 * (1 + random.nextInt (8));
            song.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) (1 + random.nextInt (126))), tick);
            if (random.nextInt (4) == 0)
                song.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) 0), tick + length);
            else
                song.addEvent (juce::MidiMessage::noteOff (channel, note), tick + length);
        }
        if (step % 16 == 0)
            song.addEvent (juce::MidiMessage::controllerEvent (2, 7, random.nextInt (128)), tick);
    }
    song.updateMatchedPairs();
    return song;
}

juce::uint64 digestOf (const juce::MidiMessageSequence& sequence)
{
    juce::uint64 h = 14695981039346656037ull;
    auto add = [&h] (const void* data, size_t size)
    {
        for (size_t i = 0; i < size; ++i)
            h = (h ^ static_cast<const juce::uint8*> (data)[i]) * 1099511628211ull;
    };
    for (int i = 0; i < sequence.getNumEvents(); ++i)
    {
        const auto* holder = sequence.getEventPointer (i);
        const auto time = holder->message.getTimeStamp();
        add (&time, sizeof (time));
        add (holder->message.getRawData(), (size_t) holder->message.getRawDataSize());
        const int link = holder->noteOffObject != nullptr ? sequence.getIndexOf (holder->noteOffObject) : -1;
        add (&link, sizeof (link));
    }
    return h;
}
/** Time and bytes of every event off channel 10, in order. */
std::vector<std::pair<double, std::vector<juce::uint8>>> pitchedEventsOf (const juce::MidiMessageSequence& sequence)
{
    std::vector<std::pair<double, std::vector<juce::uint8>>> events;
    for (const auto* holder : sequence)
    {
        const auto& m = holder->message;
        if (m.getChannel() == 10)
            continue;
        events.push_back ({ m.getTimeStamp(), { m.getRawData(), m.getRawData() + m.getRawDataSize() } });
    }
    return events;
}
} // namespace

TEST (TransformChainGolden, GeneratedSongGivesThePinnedEvents)
{
    TransformChain chain;
    chain.semitones = 2;
    chain.keyShift.enabled = true;
    chain.keyShift.algorithm = 1;
    chain.keyShift.targetRoot = 9;
    chain.keyShift.scaleIntervals = { 0, 2, 3, 5, 7, 8, 10 };
    chain.groove.enabled = true;
    chain.groove.swing = 30;
    chain.groove.quantize = 50;
    chain.groove.random = 40;
    chain.groove.seed = 7;
    chain.drumMap.enabled = true;

    struct Case { const char* what; int algorithm; DrumMapLookup lookup; juce::String foreign; juce::uint64 digest; };
    const Case cases[] = {
        { "one target per drum, foreign notes moved", 1, { { 36, { 35 } }, { 38, { 40 } }, { 42, { 44 } } }, "constrain", 15838272044509858830ull },
        { "a drum doubled, foreign notes dropped", 1, { { 36, { 35, 36 } }, { 38, { 40 } }, { 42, { -1 } } }, "filter", 10031158837787653864ull },
        // Transposed up to the top key, where clamped notes collide, then moved.
        { "key transposed, then foreign notes moved", 0, { { 36, { 35 } } }, "constrain", 15678111714988050770ull },
    };
    for (const auto& c : cases)
    {
        auto sequence = generatedSong();
        auto step = chain;
        step.keyShift.algorithm = c.algorithm;
        step.drumMap.lookup = c.lookup;
        step.keyShift.foreignNotesMode = c.foreign;
        step.keyShift.transposeScaleMode = c.foreign;
        if (c.algorithm == 0)
        {
            step.semitones = 40;
            step.keyShift.sourceRoot = 3;
        }
        applyTransformChain (sequence, step, 480);
        EXPECT_EQ (digestOf (sequence), c.digest) << c.what << " (" << sequence.getNumEvents() << " events)";

        // The drum map plays on the kit alone: channels 1 and 2 come out as
        // the chain leaves them without it.
        auto unmapped = generatedSong();
        auto withoutMap = step;
        withoutMap.drumMap.enabled = false;
        applyTransformChain (unmapped, withoutMap, 480);
        EXPECT_EQ (pitchedEventsOf (sequence), pitchedEventsOf (unmapped)) << c.what;
    }
}
