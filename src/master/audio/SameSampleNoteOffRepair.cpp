// SameSampleNoteOffRepair: the second note-off after a note-off that shares
// its sample with another note's start. The buffer is walked one sample
// position at a time; the notes started there are marked in a bit set, each
// note-off is judged against it, and the marks are taken away again.

#include "master/audio/SameSampleNoteOffRepair.h"

#include <cstring>

namespace
{
/** Decodes only note messages, which never need heap space to decode. */
bool decodeNote (const juce::MidiMessageMetadata& event, juce::MidiMessage& m) noexcept
{
    if (event.numBytes < 1 || (event.data[0] & 0xe0) != 0x80)
        return false;
    m = event.getMessage();
    return true;
}

/** Appends one event to a buffer whose events all lie at or before its
    sample, in MidiBuffer's layout (sample, size, bytes): what addEvent would
    store, without addEvent's walk from the front of the buffer. */
void appendEvent (juce::MidiBuffer& buffer, const juce::uint8* bytes, int numBytes, int sample) noexcept
{
    const auto size = (juce::uint16) numBytes;
    juce::uint8 header[sizeof (juce::int32) + sizeof (juce::uint16)];
    std::memcpy (header, &sample, sizeof (juce::int32));
    std::memcpy (header + sizeof (juce::int32), &size, sizeof (juce::uint16));
    buffer.data.addArray (static_cast<const juce::uint8*> (header), (int) sizeof (header));
    buffer.data.addArray (bytes, numBytes);
}

void appendNoteOff (juce::MidiBuffer& buffer, const juce::MidiMessage& off, int sample) noexcept
{
    const auto m = juce::MidiMessage::noteOff (off.getChannel(), off.getNoteNumber(), (juce::uint8) 0);
    appendEvent (buffer, m.getRawData(), m.getRawDataSize(), sample);
}
} // namespace

SameSampleNoteOffRepair::Iterator SameSampleNoteOffRepair::endOfRun (Iterator it, Iterator end) const noexcept
{
    const int sample = (*it).samplePosition;
    while (it != end && (*it).samplePosition == sample)
    {
        ++visits;
        ++it;
    }
    return it;
}

void SameSampleNoteOffRepair::markStarts (Iterator begin, Iterator end, bool set) noexcept
{
    juce::MidiMessage m;
    for (auto it = begin; it != end; ++it)
    {
        ++visits;
        if (! decodeNote (*it, m) || ! m.isNoteOn())
            continue;
        const auto ch = (size_t) m.getChannel() - 1;
        const auto note = m.getNoteNumber();
        auto& word = started[ch][(size_t) note >> 6];
        const auto bit = std::uint64_t { 1 } << (note & 63);
        if (set && (word & bit) == 0)
        {
            word |= bit;
            ++startedCount[ch];
        }
        else if (! set && (word & bit) != 0)
        {
            word &= ~bit;
            --startedCount[ch];
        }
    }
}

bool SameSampleNoteOffRepair::needsExtra (const juce::MidiMessageMetadata& event) const noexcept
{
    ++visits;
    juce::MidiMessage m;
    if (! decodeNote (event, m) || ! m.isNoteOff (true))
        return false;
    const auto ch = (size_t) m.getChannel() - 1;
    const auto note = m.getNoteNumber();
    const bool sameOn = (started[ch][(size_t) note >> 6] >> (note & 63) & 1) != 0;
    return ! sameOn && startedCount[ch] > 0;
}

bool SameSampleNoteOffRepair::apply (juce::MidiBuffer& out, juce::MidiBuffer& scratch, int n) noexcept
{
    const auto end = out.cend();
    bool needsRepair = false;
    for (auto run = out.cbegin(); run != end && ! needsRepair;)
    {
        const auto runEnd = endOfRun (run, end);
        markStarts (run, runEnd, true);
        for (auto it = run; it != runEnd && ! needsRepair; ++it)
            needsRepair = needsExtra (*it);
        markStarts (run, runEnd, false);
        run = runEnd;
    }
    if (! needsRepair)
        return false;

    // An extra note-off goes to the next sample, ahead of the events already
    // there; on the block's last sample right after its note-off; and from a
    // sample beyond the block back to the last sample, after its events.
    scratch.clear();
    const int last = juce::jmax (0, n - 1);
    juce::MidiMessage m;
    auto copyRuns = [&] (Iterator from, bool beyondBlock)
    {
        auto run = from;
        while (run != end && ((*run).samplePosition > last) == beyondBlock)
        {
            const auto runEnd = endOfRun (run, end);
            const int sample = (*run).samplePosition;
            markStarts (run, runEnd, true);
            for (auto it = run; it != runEnd; ++it)
            {
                const auto event = *it;
                appendEvent (scratch, event.data, event.numBytes, event.samplePosition);
                if (sample == last && needsExtra (event) && decodeNote (event, m))
                    appendNoteOff (scratch, m, last);
            }
            if (sample < last)
                for (auto it = run; it != runEnd; ++it)
                    if (needsExtra (*it) && decodeNote (*it, m))
                        appendNoteOff (scratch, m, sample + 1);
            markStarts (run, runEnd, false);
            run = runEnd;
        }
        return run;
    };
    const auto beyond = copyRuns (out.cbegin(), false);
    for (auto run = beyond; run != end;)
    {
        const auto runEnd = endOfRun (run, end);
        markStarts (run, runEnd, true);
        for (auto it = run; it != runEnd; ++it)
            if (needsExtra (*it) && decodeNote (*it, m))
                appendNoteOff (scratch, m, last);
        markStarts (run, runEnd, false);
        run = runEnd;
    }
    copyRuns (beyond, true);
    std::swap (out, scratch);
    return true;
}
