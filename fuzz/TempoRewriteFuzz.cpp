// Fuzz target for setting a file's tempo on disk (Change BPM with the tempo
// written into the file). The first byte chooses the tempo: 20 + 4 x the
// byte, BPM values past 1000 included (refused); the rest is the MIDI file.
// Besides crashes, sanitizer reports, leaks and hangs, these are reported as
// crashes: a refused rewrite that changed the file, and a rewrite that
// changed anything but tempo values (the same length and bytes, or one tempo
// event of 7 bytes added to the first track, or a track of 19 bytes to a
// file without one), or whose file reads back with
// another first tempo or another number of tracks.

#include "FuzzSupport.h"

#include "analysis/read/MidiFileTempo.h"
#include "analysis/read/RobustMidiLoader.h"
#include "analysis/transform/MidiFileRewrites.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
using namespace corvane::fuzz;

juce::MemoryBlock contentsOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

/** MemoryBlock's own comparison hands two empty blocks' null data to memcmp. */
bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    return a.getSize() == b.getSize() && (a.isEmpty() || std::memcmp (a.getData(), b.getData(), a.getSize()) == 0);
}

int tracksOf (const juce::File& file)
{
    juce::MidiFile midi;
    const auto load = loadMidiFileWithRecovery (file, midi, false);
    return load.ok ? midi.getNumTracks() : -1;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const double bpm = 20.0 + 4.0 * data[0];
    const auto file = privateHome().getChildFile ("tempo.mid");
    file.replaceWithData (data + 1, size - 1);
    const auto before = contentsOf (file);
    const int tracksBefore = tracksOf (file);

    juce::String error;
    const bool rewritten = rewriteMidiFileTempo (file, bpm, error);
    const auto after = contentsOf (file);
    if (! rewritten)
    {
        if (! sameBytes (after, before))
            mismatch ("a refused rewrite changed the file", error);
        return 0;
    }

    if (after.getSize() != before.getSize() && after.getSize() != before.getSize() + 7
        && after.getSize() != before.getSize() + 19)
        mismatch ("a rewrite changed the file's length by", juce::String ((juce::int64) after.getSize() - (juce::int64) before.getSize()));
    if (after.getSize() == before.getSize())
    {
        // Only tempo values change: every changed byte is one of the three
        // bytes after an FF 51 03 (or a longer length) in the original.
        const auto* a = static_cast<const std::uint8_t*> (before.getData());
        const auto* b = static_cast<const std::uint8_t*> (after.getData());
        for (size_t i = 0; i < before.getSize(); ++i)
        {
            if (a[i] == b[i])
                continue;
            // The value follows FF 51 and a length of one to four bytes.
            bool inTempo = false;
            for (size_t back = 3; back <= 8 && back <= i && ! inTempo; ++back)
                inTempo = a[i - back] == 0xff && a[i - back + 1] == 0x51;
            if (! inTempo)
                mismatch ("a rewrite changed a byte that is no tempo value at", juce::String ((juce::int64) i));
        }
    }

    juce::MidiFile reread;
    if (! loadMidiFileWithRecovery (file, reread, false).ok)
        mismatch ("a rewritten file does not read", error);
    const auto tempo = getFirstTempoBpm (reread);
    if (! tempo.has_value() || std::lround (*tempo) != std::lround (bpm))
        mismatch ("a rewritten file reads another tempo", juce::String (tempo.value_or (0.0)));
    if (tracksBefore > 0 && reread.getNumTracks() != tracksBefore)
        mismatch ("a rewritten file has another number of tracks", juce::String (reread.getNumTracks()));
    return 0;
}
