#include "foundation/music/GrooveJitter.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace
{
constexpr juce::uint64 goldenRatioIncrement = 0x9E3779B97F4A7C15ull;

// Identity of a note for counting duplicates: equal channel, key and a start
// that compares equal (so 0.0 and -0.0 are one start).
struct NoteKey
{
    int channel;
    int noteNumber;
    juce::uint64 startBits;

    bool operator== (const NoteKey& other) const noexcept
    {
        return channel == other.channel && noteNumber == other.noteNumber && startBits == other.startBits;
    }
};

struct NoteKeyHash
{
    size_t operator() (const NoteKey& k) const noexcept
    {
        juce::uint64 state = (juce::uint64) k.channel;
        hashCombine64 (state, (juce::uint64) k.noteNumber);
        return (size_t) hashCombine64 (state, k.startBits);
    }
};
} // namespace

juce::uint64 doubleBits (double x) noexcept
{
    juce::uint64 bits;
    static_assert (sizeof (bits) == sizeof (x));
    std::memcpy (&bits, &x, sizeof (bits));
    return bits;
}

juce::uint64 splitMix64 (juce::uint64 x) noexcept
{
    auto z = x + goldenRatioIncrement;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

juce::uint64 hashCombine64 (juce::uint64& state, juce::uint64 value) noexcept
{
    const auto t = state ^ (value + goldenRatioIncrement + (state << 6) + (state >> 2));
    state = splitMix64 (t);
    return state;
}

double hashToSignedUnit (juce::uint64 h) noexcept
{
    const auto top53 = (double) (h >> 11);
    return top53 / 9007199254740991.0 * 2.0 - 1.0;
}

int positiveModulo (int a, int b) noexcept
{
    jassert (b > 0);
    if (b <= 0)
        return 0;
    const int r = a % b;
    return r < 0 ? r + b : r;
}

namespace
{
/** The note a note-on starts, with its paired note-off (none: a length of 0). */
GrooveNote grooveNoteOf (juce::MidiMessageSequence::MidiEventHolder* holder)
{
    GrooveNote note;
    note.noteOn = holder;
    note.noteOff = holder->noteOffObject;
    note.start = holder->message.getTimeStamp();
    note.end = note.noteOff != nullptr ? note.noteOff->message.getTimeStamp() : note.start;
    note.channel = holder->message.getChannel();
    note.noteNumber = holder->message.getNoteNumber();
    return note;
}

/** Whether the note-ons' starts never fall and none is NaN: then notes that
    share a start follow each other, and duplicates are counted per start. */
bool noteStartsInOrder (const juce::MidiMessageSequence& sequence)
{
    double previous = -std::numeric_limits<double>::infinity();
    for (const auto* holder : sequence)
    {
        if (! holder->message.isNoteOn())
            continue;
        const auto start = holder->message.getTimeStamp();
        if (std::isnan (start) || start < previous)
            return false;
        previous = start;
    }
    return true;
}

/** The notes of an ordered sequence, each start's duplicates counted in a
    table of channel and key that is cleared when the start changes. */
std::vector<GrooveNote> collectOrderedGrooveNotes (const juce::MidiMessageSequence& sequence)
{
    std::vector<GrooveNote> notes;
    std::vector<int> counts (17 * 256, 0);
    std::vector<size_t> used;
    double runStart = 0.0;

    for (auto* holder : sequence)
    {
        if (! holder->message.isNoteOn())
            continue;

        auto note = grooveNoteOf (holder);

        if (notes.empty() || note.start != runStart)
        {
            for (auto index : used)
                counts[index] = 0;
            used.clear();
            runStart = note.start;
        }
        const auto index = (size_t) note.channel * 256 + (size_t) note.noteNumber;
        if (counts[index] == 0)
            used.push_back (index);
        note.duplicateIndex = counts[index]++;

        notes.push_back (note);
    }
    return notes;
}
} // namespace

std::vector<GrooveNote> collectGrooveNotes (const juce::MidiMessageSequence& sequence)
{
    if (noteStartsInOrder (sequence))
        return collectOrderedGrooveNotes (sequence);

    std::vector<GrooveNote> notes;
    // Counted through a map rather than by rescanning the notes collected so
    // far, which would make long sequences quadratic.
    std::unordered_map<NoteKey, int, NoteKeyHash> seen;

    for (int i = 0; i < sequence.getNumEvents(); ++i)
    {
        auto* holder = sequence.getEventPointer (i);
        if (holder == nullptr || ! holder->message.isNoteOn())
            continue;

        auto note = grooveNoteOf (holder);

        // NaN equals nothing, not even itself, so it never has duplicates.
        if (! std::isnan (note.start))
        {
            const auto startBits = note.start == 0.0 ? doubleBits (0.0) : doubleBits (note.start);
            note.duplicateIndex = seen[NoteKey { note.channel, note.noteNumber, startBits }]++;
        }

        notes.push_back (note);
    }
    return notes;
}
