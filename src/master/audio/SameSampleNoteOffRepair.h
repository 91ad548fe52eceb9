#pragma once

// Some hosts order a note-on before a note-off at the same sample; where a
// row's buffer has a note-off at a sample that also starts another note on
// its channel (and does not restart the same note), a second note-off one
// sample later keeps the old note from hanging.

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>

class SameSampleNoteOffRepair
{
public:
    /** Rebuilds rowBuffer with the extra note-offs, using scratch as work
        space (the two buffers are swapped); leaves both untouched and returns
        false when no note-off needs one. Every event is read a fixed number
        of times, however many share a sample; allocates only when scratch
        has too little room; takes no locks. */
    bool apply (juce::MidiBuffer& rowBuffer, juce::MidiBuffer& scratch, int numSamples) noexcept;

    /** The events looked at by every apply so far (the tests hold it to a
        fixed number per event); a plain count, safe on the audio thread. */
    std::uint64_t eventsVisited() const noexcept { return visits; }

private:
    using Iterator = juce::MidiBufferIterator;

    Iterator endOfRun (Iterator it, Iterator end) const noexcept;
    void markStarts (Iterator begin, Iterator end, bool set) noexcept;
    bool needsExtra (const juce::MidiMessageMetadata& event) const noexcept;

    // The notes started (velocity above 0) within the sample being looked
    // at, per channel, and how many distinct notes that is per channel.
    std::array<std::array<std::uint64_t, 2>, 16> started {};
    std::array<std::uint8_t, 16> startedCount {};
    mutable std::uint64_t visits = 0;
};
