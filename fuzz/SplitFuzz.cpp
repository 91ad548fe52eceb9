// Fuzz target for the Split tool's engine: the bytes are a MIDI file on disk,
// read as the tool reads it and cut into channel parts, drum lanes, voices
// and pitch bands. Besides crashes, sanitizer reports and hangs, a part whose
// note range leaves 0..127, or that holds a data byte above 127, is reported
// as a crash.

#include "FuzzSupport.h"

#include "analysis/read/RobustMidiLoader.h"
#include "tools/split/SplitPartAnalysis.h"

#include <cstdint>

namespace
{
using namespace corvane::fuzz;

void check (const std::vector<SplitPart>& parts)
{
    for (const auto& part : parts)
    {
        if (part.lowestNote < 0 || part.highestNote > 127)
            mismatch ("a part's note range outside 0..127",
                      juce::String (part.lowestNote) + ".." + juce::String (part.highestNote));
        for (const auto* holder : part.events)
        {
            const auto* raw = holder->message.getRawData();
            if (raw[0] >= 0x80 && raw[0] < 0xf0)
                for (int i = 1; i < holder->message.getRawDataSize(); ++i)
                    if (raw[i] > 0x7f)
                        mismatch ("a data byte above 127 in a part", holder->message.getDescription());
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    const auto file = privateHome().getChildFile ("split.mid");
    file.replaceWithData (data, size);
    juce::MidiFile midi;
    if (! loadMidiFileWithRecovery (file, midi, true).ok)
        return 0;

    juce::MidiMessageSequence global;
    int ticksPerQuarter = 480;
    const auto parts = collectChannelParts (midi, global, ticksPerQuarter);
    check (parts);
    if (parts.empty())
        return 0;
    const auto& first = parts.front();
    check (splitDrumLanes (first, [] (int) { return juce::String(); }));
    check (splitByVoice (first, 1 + (int) (size % 5), (int) (size % 2), ticksPerQuarter));
    check (splitByPitchRanges (first, { 40, 60, 80 }));
    return 0;
}
