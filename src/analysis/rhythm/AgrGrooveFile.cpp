#include "analysis/rhythm/AgrGrooveFile.h"

#include "foundation/music/NoteOffPairing.h"
#include "platform/files/RegularFile.h"

#include "analysis/rhythm/GrooveExtraction.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace detail
{
namespace
{
constexpr juce::uint8 agrMagic[] = { 0xAB, 0x1E, 0x56, 0x78 };
constexpr char noteTag[] = "\x0d" "MidiNoteEvent";   // length byte and text, 14 bytes
constexpr size_t noteTagSize = 14;
constexpr size_t recordSize = 25;
constexpr juce::uint32 maxNotes = 100000;

/** Little-endian readers; the caller has checked the bounds. */
juce::uint32 readU32 (const juce::uint8* p) noexcept
{
    return (juce::uint32) p[0] | ((juce::uint32) p[1] << 8) | ((juce::uint32) p[2] << 16) | ((juce::uint32) p[3] << 24);
}

double readF64 (const juce::uint8* p) noexcept
{
    juce::uint64 bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | p[i];
    double value;
    std::memcpy (&value, &bits, sizeof value);
    return value;
}

float readF32 (const juce::uint8* p) noexcept
{
    const auto bits = readU32 (p);
    float value;
    std::memcpy (&value, &bits, sizeof value);
    return value;
}

/** Written so that NaN fails every range. */
bool within (double value, double low, double high) noexcept { return value >= low && value <= high; }

/** The notes of the block whose tag is at `tag`, or false when the block does
    not pass every check. */
bool readBlockAt (const juce::uint8* data, size_t size, size_t tag, std::vector<AgrNote>& notes)
{
    if (tag < 6)
        return false;

    const auto count = readU32 (data + tag - 6);
    if (count < 1 || count > maxNotes)
        return false;

    const auto first = tag + noteTagSize;
    if ((juce::uint64) count * recordSize > (juce::uint64) (size - first))
        return false;

    const auto firstDuration = readF64 (data + first + 8);
    if (! (firstDuration > 0.0 && firstDuration <= 100.0))
        return false;

    std::vector<AgrNote> found;
    bool anyEnabled = false;
    for (juce::uint32 i = 0; i < count; ++i)
    {
        const auto* r = data + first + (size_t) i * recordSize;
        const AgrNote n { readF64 (r), readF64 (r + 8), readF32 (r + 16) };

        // Disabled notes must make sense too: a block with nonsense in it is
        // not a note block, whatever its flags say.
        if (! within (n.start, -0.01, 256.0) || ! within (n.duration, 0.0, 256.0) || ! within (n.velocity, 0.0, 127.5))
            return false;

        if (r[24] != 0)
        {
            anyEnabled = true;
            found.push_back (n);
        }
    }

    if (! anyEnabled)
        return false;

    notes = std::move (found);
    return true;
}
} // namespace
} // namespace detail

bool readAgrGrooveFile (const juce::MemoryBlock& bytes, std::vector<AgrNote>& notes)
{
    using namespace detail;

    notes.clear();
    const auto* data = static_cast<const juce::uint8*> (bytes.getData());
    const auto size = bytes.getSize();
    if (size < noteTagSize || std::memcmp (data, agrMagic, sizeof agrMagic) != 0)
        return false;

    const auto* tagBegin = reinterpret_cast<const juce::uint8*> (noteTag);
    for (const auto* at = data; ; ++at)
    {
        at = std::search (at, data + size, tagBegin, tagBegin + noteTagSize);
        if (at == data + size)
            return false;
        if (readBlockAt (data, size, (size_t) (at - data), notes))
            return true;
    }
}

GrooveTemplate agrNotesToSequence (const juce::File& file, GrooveGrid grid, int ppq)
{
    GrooveTemplate none;
    none.base = 1;

    juce::MemoryBlock bytes;
    // Only regular files (or links to them) are read: a FIFO would block the
    // open and a device would be read until memory runs out.
    if (! corvane::platform::RegularFile::isRegularFileOfAtMost (file, maxAgrFileBytes) || ! file.loadFileAsData (bytes))
        return none;

    std::vector<AgrNote> notes;
    if (! readAgrGrooveFile (bytes, notes))
        return none;

    juce::MidiMessageSequence sequence;
    for (auto& n : notes)
    {
        const auto velocity = (juce::uint8) juce::jlimit (1, 127, (int) std::lround (n.velocity));
        const auto on = n.start * ppq;
        const auto off = std::max ((std::max (n.duration, 0.0) + n.start) * ppq, on + 1.0);
        sequence.addEvent (juce::MidiMessage::noteOn (1, 60, velocity).withTimeStamp (on));
        sequence.addEvent (juce::MidiMessage::noteOff (1, 60, (juce::uint8) 0).withTimeStamp (off));
    }
    sequence.sort();
    corvane::matchNoteOffPairs (sequence);

    return extractGrooveFromSequence (sequence, grid, ppq, 4);
}
